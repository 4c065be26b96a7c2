// Parsing the live stream's event lines and the display text of a tool action.
#include "models/sessions/session_live_event.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTimeZone>
#include <cmath>

#include "models/time/internet_date_time.h"

namespace {

// Integral numbers outside this range lose their exactness as doubles and name no sequence.
constexpr double largestExactSeq = 9007199254740992.0;

// none stands for a key the event has no use for; parse passes over it, so a line may carry extra
// members.
enum class EventKey { none, kind, seq, at, id, state, agentState, stateSource, stateSince, waitingKind, waitingDetail,
                      failure, lastReply, text, verb, target, detail };

// The line's members are walked once and sorted out by name: a stream can bring thousands of
// lines, and sixteen lookups per line cost more than the parse itself.
EventKey keyOf(const QString& key) {
    // The length picks the few names worth comparing, three at most. A new key must go under the
    // case of its own length, as "waiting_detail" does under 14; under another case it would never
    // match.
    switch (key.size()) {
    case 2:
        if (key == QLatin1String("at")) return EventKey::at;
        if (key == QLatin1String("id")) return EventKey::id;
        break;
    case 3:
        if (key == QLatin1String("seq")) return EventKey::seq;
        break;
    case 4:
        if (key == QLatin1String("kind")) return EventKey::kind;
        if (key == QLatin1String("text")) return EventKey::text;
        if (key == QLatin1String("verb")) return EventKey::verb;
        break;
    case 5:
        if (key == QLatin1String("state")) return EventKey::state;
        break;
    case 6:
        if (key == QLatin1String("target")) return EventKey::target;
        if (key == QLatin1String("detail")) return EventKey::detail;
        break;
    case 7:
        if (key == QLatin1String("failure")) return EventKey::failure;
        break;
    case 10:
        if (key == QLatin1String("last_reply")) return EventKey::lastReply;
        break;
    case 11:
        if (key == QLatin1String("agent_state")) return EventKey::agentState;
        if (key == QLatin1String("state_since")) return EventKey::stateSince;
        break;
    case 12:
        if (key == QLatin1String("state_source")) return EventKey::stateSource;
        if (key == QLatin1String("waiting_kind")) return EventKey::waitingKind;
        break;
    case 14:
        if (key == QLatin1String("waiting_detail")) return EventKey::waitingDetail;
        break;
    default:
        break;
    }
    return EventKey::none;
}

// Read in place: a QJsonValue copy of each member would be made for nothing.
std::optional<QString> textOf(const QJsonValueConstRef& value) {
    // A member of another type reads the same as a missing one and does not spoil the line.
    if (!value.isString()) return std::nullopt;
    return value.toString();
}

}  // namespace

std::optional<SessionLiveEvent> SessionLiveEvent::parse(QStringView line, const QDateTime& now) {
    // Both overloads share the one parser below, which works on UTF-8 bytes.
    return parse(line.toUtf8(), now);
}

std::optional<SessionLiveEvent> SessionLiveEvent::parse(const QByteArray& utf8Line, const QDateTime& now) {
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(utf8Line, &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isObject()) return std::nullopt;
    const QJsonObject object = document.object();

    SessionLiveEvent event;
    bool hasKind = false;
    // seq and at are put aside as doubles and judged after the walk, so the order of the members
    // in the line doesn't matter and a bad seq is refused in one place.
    std::optional<double> seqNumber;
    std::optional<double> atNumber;
    for (auto member = object.begin(); member != object.end(); ++member) {
        const QJsonValueConstRef value = member.value();
        switch (keyOf(member.key())) {
        case EventKey::kind:
            // A "kind" that is no text leaves hasKind false, which rejects the line after the
            // walk. An empty text is still a kind.
            hasKind = value.isString();
            if (hasKind) event.kind = value.toString();
            break;
        case EventKey::seq:
            if (value.isDouble()) seqNumber = value.toDouble();
            break;
        case EventKey::at:
            if (value.isDouble()) atNumber = value.toDouble();
            break;
        case EventKey::id: event.id = textOf(value); break;
        case EventKey::state: event.state = textOf(value); break;
        case EventKey::agentState: event.agentState = textOf(value); break;
        case EventKey::stateSource: event.stateSource = textOf(value); break;
        case EventKey::stateSince:
            // A text that is no date-time leaves stateSince empty; the rest of the event is kept.
            if (value.isString()) event.stateSince = parseISO(value.toString());
            break;
        case EventKey::waitingKind: event.waitingKind = textOf(value); break;
        case EventKey::waitingDetail: event.waitingDetail = textOf(value); break;
        case EventKey::failure: event.failure = textOf(value); break;
        case EventKey::lastReply: event.lastReply = textOf(value); break;
        case EventKey::text: event.text = textOf(value); break;
        case EventKey::verb: event.verb = textOf(value); break;
        case EventKey::target: event.target = textOf(value); break;
        case EventKey::detail: event.detail = textOf(value); break;
        case EventKey::none: break;
        }
    }
    if (!hasKind || !seqNumber) return std::nullopt;
    // These tests must come before the cast, since converting a double that doesn't fit a qint64
    // is undefined. 12.0 becomes sequence 12, while 12.5 is refused because trunc gives 12. Zero
    // and negative whole numbers pass.
    if (!std::isfinite(*seqNumber) || std::trunc(*seqNumber) != *seqNumber || std::fabs(*seqNumber) > largestExactSeq)
        return std::nullopt;
    event.seq = static_cast<qint64>(*seqNumber);
    // Milliseconds beyond the dates Qt can hold are taken as not given.
    if (atNumber && std::isfinite(*atNumber) && std::fabs(*atNumber) < 8.0e15)
        event.at = QDateTime::fromMSecsSinceEpoch(std::llround(*atNumber), QTimeZone::utc());
    else
        event.at = now;
    return event;
}

std::optional<QDateTime> SessionLiveEvent::parseISO(const QString& text) {
    return internet_date_time::parse(text);
}

QString SessionLiveToolLine::line() const {
    QString shown;
    // The known verbs are matched in lower case only, and several share one word: "edit" and
    // "write" both read "Edited". Any other verb ends in the last branch, where "notebook" with
    // target "x" reads "Notebook x".
    if (verb == QLatin1String("read"))
        shown = QStringLiteral("Read");
    else if (verb == QLatin1String("edit") || verb == QLatin1String("write"))
        shown = QStringLiteral("Edited");
    else if (verb == QLatin1String("bash") || verb == QLatin1String("run"))
        shown = QStringLiteral("Ran");
    else if (verb == QLatin1String("search") || verb == QLatin1String("grep") || verb == QLatin1String("glob"))
        shown = QStringLiteral("Searched");
    else if (verb == QLatin1String("fetch") || verb == QLatin1String("web"))
        shown = QStringLiteral("Fetched");
    else if (verb == QLatin1String("agent") || verb == QLatin1String("task"))
        shown = QStringLiteral("Delegated");
    else if (!verb.isEmpty())
        shown = verb.at(0).isSurrogate() ? verb : verb.at(0).toUpper() + verb.mid(1);
    // The space is added only with a target, so "edit" alone reads "Edited" without a trailing
    // blank.
    return target.isEmpty() ? shown : shown + QLatin1Char(' ') + target;
}
