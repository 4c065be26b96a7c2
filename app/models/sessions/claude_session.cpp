// Reading a session row, the texts the Sessions list shows for it, and the states every list reads
// it by (keep-warm, working, needing the person).
#include "models/sessions/claude_session.h"

#include <algorithm>
#include <numeric>

#include "models/time/internet_date_time.h"
#include "models/time/locale_date_patterns.h"
#include "models/text/markdown_plain_text.h"
#include "models/text/status_texts.h"

namespace {

// The row's keys a session reads. A list of a thousand rows is read on the main thread, so each row
// is walked once and its members sorted out by name instead of looked up field by field.
enum class RowKey { none, id, provider, name, workspace, state, waitingFor, alive, createdAt, updatedAt, pinned,
                    snakeSummary, camelSummary, origin, jobLabel, jobScript, agentState, stateSource, stateSince,
                    waitingKind, waitingDetail, failure, lastReply, queuedTurns };

// Matches the exact, case-sensitive member name and gives none for an unknown one, which decode
// then skips. A new key needs an entry in the enum and in this table, and either a case of its own
// in decode or a line in textField.
RowKey rowKeyOf(const QString& key) {
    struct Named {
        QLatin1StringView name;
        RowKey key;
    };
    static constexpr Named names[] = {
        {QLatin1StringView("id"), RowKey::id},
        {QLatin1StringView("provider"), RowKey::provider},
        {QLatin1StringView("name"), RowKey::name},
        {QLatin1StringView("workspace"), RowKey::workspace},
        {QLatin1StringView("state"), RowKey::state},
        {QLatin1StringView("waitingFor"), RowKey::waitingFor},
        {QLatin1StringView("alive"), RowKey::alive},
        {QLatin1StringView("createdAt"), RowKey::createdAt},
        {QLatin1StringView("updatedAt"), RowKey::updatedAt},
        {QLatin1StringView("pinned"), RowKey::pinned},
        {QLatin1StringView("discussion_summary"), RowKey::snakeSummary},
        {QLatin1StringView("discussionSummary"), RowKey::camelSummary},
        {QLatin1StringView("origin"), RowKey::origin},
        {QLatin1StringView("jobLabel"), RowKey::jobLabel},
        {QLatin1StringView("jobScript"), RowKey::jobScript},
        {QLatin1StringView("agentState"), RowKey::agentState},
        {QLatin1StringView("stateSource"), RowKey::stateSource},
        {QLatin1StringView("stateSince"), RowKey::stateSince},
        {QLatin1StringView("waitingKind"), RowKey::waitingKind},
        {QLatin1StringView("waitingDetail"), RowKey::waitingDetail},
        {QLatin1StringView("failure"), RowKey::failure},
        {QLatin1StringView("lastReply"), RowKey::lastReply},
        {QLatin1StringView("queuedTurns"), RowKey::queuedTurns},
    };
    // Comparing lengths first leaves at most a few full comparisons per member.
    for (const Named& named : names)
        if (named.name.size() == key.size() && named.name == key) return named.key;
    return RowKey::none;
}

// Points into the given session, so the pointer is good only as long as that session. Each key
// that decode leaves to its default branch must have a case here, because decode writes through
// the result without testing it for null.
QString* textField(ClaudeSession& session, RowKey key) {
    switch (key) {
    case RowKey::name: return &session.name;
    case RowKey::workspace: return &session.workspace;
    case RowKey::state: return &session.state;
    case RowKey::waitingFor: return &session.waitingFor;
    case RowKey::createdAt: return &session.createdAt;
    case RowKey::updatedAt: return &session.updatedAt;
    case RowKey::origin: return &session.origin;
    case RowKey::jobLabel: return &session.jobLabel;
    case RowKey::jobScript: return &session.jobScript;
    case RowKey::agentState: return &session.agentState;
    case RowKey::stateSource: return &session.stateSource;
    case RowKey::stateSince: return &session.stateSince;
    case RowKey::waitingKind: return &session.waitingKind;
    case RowKey::waitingDetail: return &session.waitingDetail;
    case RowKey::failure: return &session.failure;
    case RowKey::lastReply: return &session.lastReply;
    default: return nullptr;
    }
}

// The first letter of every word upper case and the rest lower case; words end at white space
// only, so "mcp_like" stays one word.
QString titleCased(const QString& word) {
    QString result = word.toLower();
    bool atWordStart = true;
    for (qsizetype index = 0; index < result.size(); ++index) {
        const QChar character = result.at(index);
        if (character.isSpace()) {
            atWordStart = true;
        } else if (atWordStart) {
            // A digit uses up the word start just as a letter does, so "2fa check" becomes "2fa
            // Check". Punctuation does not, so "(beta" becomes "(Beta".
            if (character.isLetter()) {
                // Surrogate pairs stay as they are; their upper case needs the whole code point.
                if (!character.isSurrogate()) result[index] = character.toUpper();
                atWordStart = false;
            } else if (character.isLetterOrNumber()) {
                atWordStart = false;
            }
        }
    }
    return result;
}

// Trims before parsing, as sortByStampDescending does, so that a stamp with white space around it
// is shown and sorted by the same instant.
std::optional<QDateTime> stampOf(const QString& text) {
    return internet_date_time::parse(QStringView(text).trimmed());
}

// Must stay in lower case: isKeepWarmSessionTitle lowers the title before comparing, and a capital
// here would never match.
const QString readinessCheckOpening = QStringLiteral("this is an automated local readiness check");

}  // namespace

std::optional<ClaudeSession> ClaudeSession::decode(const JSONValue& value) {
    const JSONObject* row = value.objectValue();
    if (!row) return std::nullopt;

    ClaudeSession session;
    // Both spellings are held aside until the walk ends, so that the order of the members in the
    // row cannot decide which summary wins.
    std::optional<QString> snakeSummary;
    std::optional<QString> camelSummary;
    // A text member of the wrong type leaves the field's default standing, so a numeric "state"
    // still reads "stale". Mistyped flags and counts are set to false and 0, which are their
    // defaults as well.
    for (auto member = row->cbegin(); member != row->cend(); ++member) {
        const RowKey key = rowKeyOf(member.key());
        if (key == RowKey::none) continue;
        const JSONValue& field = member.value();
        switch (key) {
        case RowKey::alive: session.alive = field.boolValue().value_or(false); break;
        case RowKey::pinned: session.pinned = field.boolValue().value_or(false); break;
        case RowKey::queuedTurns: session.queuedTurns = field.intValue().value_or(0); break;
        case RowKey::snakeSummary: snakeSummary = field.stringValue(); break;
        case RowKey::camelSummary: camelSummary = field.stringValue(); break;
        case RowKey::id: session.sessionId = field.stringValue().value_or(QString()); break;
        // Assigned only when the member holds a string; otherwise the default "claude" stays and
        // becomes part of the id built after the loop.
        case RowKey::provider:
            if (std::optional<QString> provider = field.stringValue()) session.provider = std::move(*provider);
            break;
        default:
            if (std::optional<QString> text = field.stringValue()) *textField(session, key) = std::move(*text);
            break;
        }
    }
    // Tested after the walk because "id" may be any member of the row. The key below has to wait
    // for the same reason, as it needs both the provider and the session id: "codex" and "abc"
    // give "codex:abc".
    if (session.sessionId.isEmpty()) return std::nullopt;
    session.id = session.providerSessionKey();
    // The snake-case key wins whenever it holds a string, even an empty one.
    session.discussionSummary = snakeSummary ? *snakeSummary : camelSummary.value_or(QString());
    return session;
}

// A scheduled job without a label falls through to its name like any other session. The result is
// not empty for a decoded row, since decode refuses a row without an id.
QString ClaudeSession::title() const {
    if (isScheduledJob() && !jobLabel.isEmpty()) return jobLabel;
    if (std::optional<QString> named = titleOfName(name)) return *named;
    if (!workspace.isEmpty()) return workspace;
    return sessionId;
}

std::optional<QString> ClaudeSession::titleOfName(const QString& name) {
    if (name.isEmpty()) return std::nullopt;
    const QString plainName = markdown_plain_text::titleLine(name);
    // A name that is markup alone stays as written rather than vanish.
    return plainName.isEmpty() ? name : plainName;
}

// The detail follows "Permission" and kinds not listed here, so "permission" with "Bash" reads
// "Permission: Bash"; for a question, a plan or "mcp_input" it is left out. Without a kind the
// detail stands alone, and when that is empty too, stateLabel shows a bare "Waiting".
QString ClaudeSession::waitingKindLabel() const {
    const QString detail = waitingDetail.trimmed();
    if (waitingKind == QLatin1String("permission"))
        return detail.isEmpty() ? QStringLiteral("Permission") : QStringLiteral("Permission: ") + detail;
    if (waitingKind == QLatin1String("question")) return QStringLiteral("Question");
    if (waitingKind == QLatin1String("plan")) return QStringLiteral("Plan approval");
    if (waitingKind == QLatin1String("mcp_input")) return QStringLiteral("Input");
    if (waitingKind.isEmpty()) return detail;
    const QString kind = titleCased(waitingKind);
    return detail.isEmpty() ? kind : kind + QStringLiteral(": ") + detail;
}

// The state "recent" gives no base text, so without queued turns the label is empty and
// showsStateChip hides the chip. Any state not named here reads "Running", which is wider than
// isPetWorking, where only "running" itself counts.
QString ClaudeSession::stateLabel() const {
    QString base;
    if (state == QLatin1String("waiting")) {
        const QString kind = waitingKindLabel();
        base = kind.isEmpty() ? QStringLiteral("Waiting") : QStringLiteral("Waiting") + status_texts::separator + kind;
    } else if (state == QLatin1String("stale")) {
        base = QStringLiteral("Stale");
    } else if (state == QLatin1String("error")) {
        // The failure code is made readable in a copy, leaving the field as sent: "rate_limit" is
        // shown as "rate limit".
        base = failure.isEmpty() ? QStringLiteral("Failed")
                                 : QStringLiteral("Failed") + status_texts::separator +
                                       QString(failure).replace(QLatin1Char('_'), QLatin1Char(' '));
    } else if (state != QLatin1String("recent")) {
        base = QStringLiteral("Running");
    }
    // A zero or negative count adds nothing. With 2 queued turns a recent session reads "2 queued"
    // alone, and a stale one "Stale", the separator and "2 queued".
    if (queuedTurns <= 0) return base;
    const QString queued = QString::number(queuedTurns) + QStringLiteral(" queued");
    return base.isEmpty() ? queued : base + status_texts::separator + queued;
}

// The job test comes first, so a scheduled job is labelled as one whatever agent ran it. A
// provider not listed here reads "Claude".
QString ClaudeSession::providerLabel() const {
    if (isScheduledJob()) return QStringLiteral("Scheduled job");
    if (provider == QLatin1String("codex")) return QStringLiteral("Codex");
    if (provider == QLatin1String("cursor")) return QStringLiteral("Cursor");
    return QStringLiteral("Claude");
}

std::optional<QDateTime> ClaudeSession::updatedDate() const {
    return stampOf(updatedAt);
}

std::optional<QDateTime> ClaudeSession::createdDate() const {
    return stampOf(createdAt);
}

QString ClaudeSession::shortSessionDate(const QDateTime& instant, const QDateTime& now, const QTimeZone& zone,
                                        const QLocale& locale) {
    // Both instants are moved to the same zone before their days are compared. An instant at 23:30
    // UTC and a now one hour later fall on two days in UTC but on one in a zone two hours ahead,
    // where the time is shown instead of the day.
    const QDateTime local = instant.toTimeZone(zone);
    if (local.date() == now.toTimeZone(zone).date())
        return locale.toString(local.time(), locale.timeFormat(QLocale::ShortFormat));
    return locale.toString(local.date(), locale_date_patterns::monthDay(locale));
}

std::optional<QString> ClaudeSession::clockHint(SessionClock, const QDateTime& now, const QTimeZone& zone,
                                                const QLocale& locale) const {
    const std::optional<QDateTime> updated = updatedDate();
    if (!updated) return std::nullopt;
    return QStringLiteral("Updated ") + shortSessionDate(*updated, now, zone, locale);
}

// Works on title(), so one row's job label and another's workspace count as shared when they read
// the same. Case matters: "Fix", "Fix" and "fix" give only "Fix". Callers must trim a title before
// looking it up in the result.
QSet<QString> ClaudeSession::ambiguousTitles(const QList<ClaudeSession>& rows) {
    QSet<QString> seen;
    QSet<QString> repeated;
    for (const ClaudeSession& row : rows) {
        const QString title = row.title().trimmed();
        if (title.isEmpty()) continue;
        if (seen.contains(title))
            repeated.insert(title);
        else
            seen.insert(title);
    }
    return repeated;
}

// The provider must be equal to the letter, while the ids ignore case: "1A2B" and "1a2b-77" may
// name one session. The relation does not carry over: "ab" fits both "abc" and "abd", which do not
// fit each other, so rows cannot be grouped by it.
bool ClaudeSession::idsMayNameOneSession(const QString& provider, const QString& sessionId,
                                         const QString& otherProvider, const QString& otherSessionId) {
    if (provider != otherProvider || sessionId.isEmpty() || otherSessionId.isEmpty()) return false;
    return sessionId.startsWith(otherSessionId, Qt::CaseInsensitive) ||
           otherSessionId.startsWith(sessionId, Qt::CaseInsensitive);
}

std::optional<qsizetype> ClaudeSession::indexIn(const QList<ClaudeSession>& rows) const {
    std::optional<qsizetype> byPrefix;
    qsizetype prefixMatches = 0;
    for (qsizetype index = 0; index < rows.size(); ++index) {
        const ClaudeSession& row = rows.at(index);
        if (!idsMayNameOneSession(provider, sessionId, row.provider, row.sessionId)) continue;
        // An exact id ends the search even after several prefix matches, which is why those are
        // only counted until the walk is over. Looking for "abcd" among "abcdef" and "abcdxy"
        // finds nothing; with a third row "ABCD" it finds that one.
        if (row.sessionId.compare(sessionId, Qt::CaseInsensitive) == 0) return index;
        byPrefix = index;
        ++prefixMatches;
    }
    if (prefixMatches != 1) return std::nullopt;
    return byPrefix;
}

void ClaudeSession::sortByRecentActivity(QList<ClaudeSession>& rows) {
    sortByStampDescending(rows, &ClaudeSession::updatedAt);
}

void ClaudeSession::sortByStampDescending(QList<ClaudeSession>& rows, QString ClaudeSession::*stamp) {
    // The keys are worked out once per row: parsing inside the comparison would parse each stamp
    // log n times.
    struct ActivityKey {
        // The lower group sorts first. The milliseconds mean something in group 0 only; the zeros
        // stored for the other two are never compared.
        int group;  // 0 parsed, 1 unparsed text, 2 no text
        qint64 milliseconds;
    };
    std::vector<ActivityKey> keys;
    keys.reserve(static_cast<size_t>(rows.size()));
    for (const ClaudeSession& row : rows) {
        if ((row.*stamp).isEmpty()) {
            keys.push_back({2, 0});
        } else if (const auto parsed = internet_date_time::parseMilliseconds(QStringView((row.*stamp)).trimmed())) {
            keys.push_back({0, *parsed});
        } else {
            keys.push_back({1, 0});
        }
    }
    // Positions are sorted rather than rows, so that keys and rows keep matching by index. The
    // rows must stay where they are until the sort is done, because the comparison still reads
    // their texts for group 1.
    std::vector<qsizetype> order(static_cast<size_t>(rows.size()));
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](qsizetype left, qsizetype right) {
        const ActivityKey& a = keys[static_cast<size_t>(left)];
        const ActivityKey& b = keys[static_cast<size_t>(right)];
        if (a.group != b.group) return a.group < b.group;
        // Instants decide here, not texts: 10:00+02:00 is 08:00 UTC and so ranks below 09:00Z,
        // though its text is the greater one.
        if (a.group == 0) return a.milliseconds > b.milliseconds;
        if (a.group == 1) return rows.at(left).*stamp > rows.at(right).*stamp;
        // Two rows without a stamp count as equal, and the stable sort then leaves them in the
        // order they came in.
        return false;
    });
    QList<ClaudeSession> sorted;
    sorted.reserve(rows.size());
    // Each position occurs once in the order, so no row is moved from twice. The emptied list is
    // replaced right after.
    for (qsizetype index : order) sorted.append(std::move(rows[index]));
    rows = std::move(sorted);
}

// "ready" has to be the whole title, so "Ready to merge" is an ordinary session, while the check's
// opening words may be followed by anything. isKeepWarm passes the raw name, not title(), so a job
// label or workspace called "ready" does not count.
bool ClaudeSession::isKeepWarmSessionTitle(const QString& title) {
    const QString key = title.trimmed().toLower();
    return key == QLatin1String("ready") || key.startsWith(readinessCheckOpening);
}

// Looks at the state alone: a failure text or queued turns on a row in another state do not make
// it count.
bool ClaudeSession::needsAPerson(const ClaudeSession& row) {
    return row.state == QLatin1String("waiting") || row.state == QLatin1String("error");
}
