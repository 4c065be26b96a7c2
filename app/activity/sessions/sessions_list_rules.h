#pragma once
// What the Sessions section shows, decided from the model's list, search and hooks state as plain
// values: the header's status line and stats, the body to draw, the empty text, which sessions the
// list shows and in which order, the hooks banner, the keyword-only hint and the search results'
// state. The views only draw these.

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

#include "activity/activity_cells.h"
#include "models/sessions/claude_session.h"
#include "models/status/server_state_words.h"
#include "models/sessions/session_list_cache.h"
#include "models/sessions/session_search_hit.h"

// The list state the header and the body read.
struct SessionsListFacts {
    bool queryActive = false;
    bool searching = false;
    bool loading = false;
    std::optional<QString> error;
    bool enabled = true;
    SessionClock clock = SessionClock::updated;
    SessionListDropped dropped;
    bool visibleEmpty = true;
};

QString sessionsStatus(const SessionsListFacts& facts);
QString sessionsEmptyCopy(SessionClock clock, const SessionListDropped& dropped);

struct SessionsBody {
    enum class Kind { searchResults, progress, emptyState, list };
    Kind kind = Kind::list;
    // The progress caption or the empty state's text.
    QString text;
    // Today's job runs sit under the rows (never under the pinned clock).
    bool showsJobRuns = false;
    bool operator==(const SessionsBody&) const = default;
};
SessionsBody sessionsBody(const SessionsListFacts& facts, bool jobRunsEmpty);

// Keep-warm probes never show; then the clock's rule: "updated" keeps all, "opened" the alive rows
// and those created (else updated) within seven days of now, "pinned" the pinned ones. Ordered
// newest first by the clock's stamp, parsed instants before unparsed texts, stable.
QList<ClaudeSession> visibleSessions(const QList<ClaudeSession>& rows, SessionClock clock, const QDateTime& now);
// LISTED (the sessions the list shows, never all on disk), WAITING, PINNED over the visible
// sessions; none when there are none.
QList<ActivityStatEntry> sessionsStats(const QList<ClaudeSession>& visible);

struct SessionHooksBanner {
    bool showsLine = false;
    QString message;
    QString buttonTitle;
    // "Update Server" runs the server update; every other button installs the hooks.
    bool updatesServer = false;
    bool buttonFeatured = false;
    bool buttonEnabled = false;
    std::optional<QString> note;
    bool operator==(const SessionHooksBanner&) const = default;
};
struct SessionHooksFacts {
    QString state = QStringLiteral("unreachable");
    bool installing = false;
    std::optional<QString> note;
    bool listEnabled = true;
    bool meetingWorkBlockingRestart = false;
    // What the status knows of a server that does not run, in the bar's words: no route of it can
    // be missing then, so the banner says its state rather than asking for an update.
    std::optional<server_state_words::SectionWords> server = std::nullopt;
};
SessionHooksBanner sessionHooksBanner(const SessionHooksFacts& facts);

// The keyword-only hint for the helper's reason (absent counts as empty).
QString sessionSemanticHint(const std::optional<QString>& reason);

struct SessionsSearchResults {
    enum class Kind { progress, emptyState, hits };
    Kind kind = Kind::hits;
    QString text;
    bool operator==(const SessionsSearchResults&) const = default;
};
SessionsSearchResults sessionsSearchResults(bool searching, bool hitsEmpty, const std::optional<QString>& error);
