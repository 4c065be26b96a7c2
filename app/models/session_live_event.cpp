// Parsing the live stream's event lines and the display text of a tool action.
#include "models/session_live_event.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTimeZone>
#include <cmath>

#include "models/internet_date_time.h"

namespace {

// Turns one line of JSON into a SessionLiveEvent and words a tool action as a short phrase. The
// text overload of parse converts its line to UTF-8 and hands it to the byte overload, which
// refuses it unless it is an object with a string "kind" and a whole-number "seq". The rest is
// optional: textAt leaves a missing or mistyped member without a value, so one bad field does not
// cost the event. The caller's now stands in for a time that is missing or unusable.
std::optional<QString> textAt(const QJsonObject& object, QLatin1StringView key) {
    const QJsonValue value = object.value(key);
    if (!value.isString()) return std::nullopt;
    return value.toString();
}

// Integral numbers outside this range lose their exactness as doubles and name no sequence.
constexpr double largestExactSeq = 9007199254740992.0;

}  // namespace

std::optional<SessionLiveEvent> SessionLiveEvent::parse(QStringView line, const QDateTime& now) {
    return parse(line.toUtf8(), now);
}

std::optional<SessionLiveEvent> SessionLiveEvent::parse(const QByteArray& utf8Line, const QDateTime& now) {
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(utf8Line, &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isObject()) return std::nullopt;
    const QJsonObject object = document.object();

    SessionLiveEvent event;
    const std::optional<QString> kind = textAt(object, QLatin1StringView("kind"));
    if (!kind) return std::nullopt;
    event.kind = *kind;
    const QJsonValue seq = object.value(QLatin1StringView("seq"));
    if (!seq.isDouble()) return std::nullopt;
    const double seqNumber = seq.toDouble();
    // The range is checked before the cast below because casting a double that qint64 cannot hold
    // is undefined. 7.0 passes as 7, while 7.5 refuses the whole line.
    if (!std::isfinite(seqNumber) || std::trunc(seqNumber) != seqNumber || std::fabs(seqNumber) > largestExactSeq)
        return std::nullopt;
    event.seq = static_cast<qint64>(seqNumber);

    // Read as milliseconds since the epoch in UTC, rounded to the nearest one: 1500.6 becomes
    // 1501. A time sent as text is not parsed and falls back to now.
    const QJsonValue at = object.value(QLatin1StringView("at"));
    // Milliseconds beyond the dates Qt can hold are taken as not given.
    if (at.isDouble() && std::isfinite(at.toDouble()) && std::fabs(at.toDouble()) < 8.0e15)
        event.at = QDateTime::fromMSecsSinceEpoch(std::llround(at.toDouble()), QTimeZone::utc());
    else
        event.at = now;

    event.id = textAt(object, QLatin1StringView("id"));
    event.state = textAt(object, QLatin1StringView("state"));
    event.agentState = textAt(object, QLatin1StringView("agent_state"));
    event.stateSource = textAt(object, QLatin1StringView("state_source"));
    // A text that does not parse gives no date here, and the event is still returned.
    if (const std::optional<QString> since = textAt(object, QLatin1StringView("state_since")))
        event.stateSince = parseISO(*since);
    event.waitingKind = textAt(object, QLatin1StringView("waiting_kind"));
    event.waitingDetail = textAt(object, QLatin1StringView("waiting_detail"));
    event.failure = textAt(object, QLatin1StringView("failure"));
    event.lastReply = textAt(object, QLatin1StringView("last_reply"));
    event.text = textAt(object, QLatin1StringView("text"));
    event.verb = textAt(object, QLatin1StringView("verb"));
    event.target = textAt(object, QLatin1StringView("target"));
    event.detail = textAt(object, QLatin1StringView("detail"));
    return event;
}

std::optional<QDateTime> SessionLiveEvent::parseISO(const QString& text) {
    return internet_date_time::parse(text);
}

// Verbs are compared exactly, in lower case, so "grep" with the target "main.cpp" reads "Searched
// main.cpp". An unknown verb is shown with its first letter raised, "deploy" as "Deploy", unless
// it begins with a surrogate, since half a pair has no upper case of its own.
QString SessionLiveToolLine::line() const {
    QString shown;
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
    return target.isEmpty() ? shown : shown + QLatin1Char(' ') + target;
}
