#pragma once
// One coding session as the Sessions list, the search, the chat and the pet hold it: a row of the
// helper's session list read once into an immutable value, with the texts the list shows for it.
// What the pet makes of a row lives beside it (pet_session_order.h, pet_session_lines.h).

#include <QCalendar>
#include <QDateTime>
#include <QList>
#include <QLocale>
#include <QSet>
#include <QString>
#include <QTimeZone>
#include <optional>

#include "models/json/json_value.h"
#include "models/sessions/pet_provider.h"

enum class SessionClock;

class ClaudeSession {
public:
    // The row of a session row object; nothing when the value is no object or its "id" is not a
    // non-empty string. Mistyped members take their defaults and never refuse the row.
    static std::optional<ClaudeSession> decode(const JSONValue& value);

    QString id;         // provider + ":" + sessionId: the row's identity in the whole app
    QString sessionId;  // the agent's own id, never empty
    QString provider = QStringLiteral("claude");
    QString name;
    QString workspace;
    QString state = QStringLiteral("stale");
    QString waitingFor;
    bool alive = false;
    QString createdAt;
    QString updatedAt;
    bool pinned = false;
    QString discussionSummary;
    QString origin;
    QString jobLabel;
    QString jobScript;
    QString agentState;
    QString stateSource;
    QString stateSince;
    QString waitingKind;
    QString waitingDetail;
    QString failure;
    QString lastReply;
    qint64 queuedTurns = 0;

    bool isScheduledJob() const { return origin == QLatin1String("job"); }
    // The one title of the session wherever it is named (its row, its detail, a search hit, the
    // pet): the job label of a scheduled job, else the name as plain words (markdown made plain,
    // `markdown_plain_text::titleLine`), else the workspace, else the session id.
    QString title() const;
    // What a name gives a title: the name as plain words; a name that is markup alone stays as
    // written; nothing for an empty name. The helper names the session (past a coding tool's own
    // preamble, never by an encoded folder), so every view shows its name and workspace as given.
    static std::optional<QString> titleOfName(const QString& name);
    QString waitingKindLabel() const;
    QString stateLabel() const;
    bool showsStateChip() const { return !stateLabel().isEmpty(); }
    QString providerLabel() const;
    std::optional<QDateTime> updatedDate() const;
    std::optional<QDateTime> createdDate() const;

    // The time alone on the same day as now in the zone, else the abbreviated month and the day.
    static QString shortSessionDate(const QDateTime& instant, const QDateTime& now,
                                    const QTimeZone& zone = QTimeZone::systemTimeZone(),
                                    const QLocale& locale = QLocale());
    // "Updated " and the short date of updatedDate whatever the clock; nothing when undated.
    std::optional<QString> clockHint(SessionClock clock, const QDateTime& now,
                                     const QTimeZone& zone = QTimeZone::systemTimeZone(),
                                     const QLocale& locale = QLocale()) const;
    // Trimmed, non-empty titles that two or more rows share (exact comparison).
    static QSet<QString> ambiguousTitles(const QList<ClaudeSession>& rows);

    // Whether two agent ids of one provider may name one session: one begins with the other,
    // ignoring case (the helper names some sessions by the first eight characters of their id).
    // An empty id names no session: as a prefix of every id it would match them all.
    static bool idsMayNameOneSession(const QString& provider, const QString& sessionId, const QString& otherProvider,
                                     const QString& otherSessionId);
    // The one row of `rows` that is this session: the row of the same provider and id, else the
    // only row whose id begins with this one's or is the beginning of it; nothing when none is, or
    // when several are and none is exactly this one.
    std::optional<qsizetype> indexIn(const QList<ClaudeSession>& rows) const;

    // The one order by last activity of the app's session lists, most recent first: rows whose
    // updatedAt parses by their instants, then rows whose text does not parse by the texts, then
    // rows without updatedAt. Server stamps come with offsets and fractions beside the helper's
    // "Z" form, so the texts alone would misrank them. Stable.
    static void sortByRecentActivity(QList<ClaudeSession>& rows);
    // The same order over another stamp of the row (createdAt for the list's "opened" clock).
    static void sortByStampDescending(QList<ClaudeSession>& rows, QString ClaudeSession::*stamp);

    // A keep-warm session, the server's readiness check: named "ready", or opening with the
    // check's own words (trimmed, any case).
    static bool isKeepWarmSessionTitle(const QString& title);
    bool isKeepWarm() const { return isKeepWarmSessionTitle(name); }
    bool isPetWorking() const { return state == QLatin1String("running"); }
    // Waiting for the person or failed.
    static bool needsAPerson(const ClaudeSession& row);
    PetProvider::Mark petProviderMark() const { return PetProvider::mark(provider); }
    // provider + ":" + sessionId, the key of the session's chat binding, drafts and prompt ledger
    // (`id` holds the same for a decoded row).
    QString providerSessionKey() const { return provider + QLatin1Char(':') + sessionId; }
};
