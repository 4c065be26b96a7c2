#pragma once
// What one session row shows, in order, decided from the session, the list's clock and the other
// sessions on screen: its provider tint, badge and accessible name, the state chip's text and
// colour key, the clock hint, the amber "Opened …" note for a title shared with another session,
// the script or workspace and the waiting text. Also a job-run row of today's scheduled jobs.

#include <QColor>
#include <QDateTime>
#include <QList>
#include <QLocale>
#include <QSet>
#include <QString>
#include <QTimeZone>
#include <optional>

#include "design/look/kiv_palette.h"
#include "models/sessions/claude_session.h"
#include "models/sessions/session_search_hit.h"
#include "models/pet/scheduled_job_run.h"

// The chip's colour for a state; absent: the secondary text colour.
std::optional<KivColor> sessionStateTint(const QString& state);
QString sessionProviderBadgeText(const ClaudeSession& session);
// "ChatGPT" for Codex, else the provider label.
QString sessionProviderAccessibleName(const ClaudeSession& session);

// The trimmed titles that two or more distinct sessions carry among the listed sessions and the
// sessions of the search hits (a session in both counts once).
QSet<QString> ambiguousSessionTitles(const QList<ClaudeSession>& visible, const QList<SessionSearchHit>& hits);

struct SessionRowItems {
    QString title;
    QString snippet;
    std::optional<QString> matchLabel;
    QString badge;
    bool pinned = false;
    std::optional<QString> stateChip;
    std::optional<QString> clockHint;
    std::optional<QString> openedNote;
    QString openedTooltip;
    // The job's script (monospaced) or the workspace.
    std::optional<QString> detail;
    bool detailIsScript = false;
    std::optional<QString> waiting;
};
struct SessionRowContext {
    QSet<QString> ambiguousTitles;
    SessionClock clock = SessionClock::updated;
    QDateTime now;
    QTimeZone zone = QTimeZone::systemTimeZone();
    QLocale locale;
};
SessionRowItems sessionRowItems(const ClaudeSession& session, const QString& snippet,
                                const std::optional<QString>& matchLabel, const SessionRowContext& context);

struct JobRunRowItems {
    QString label;
    std::optional<QString> script;
    QString finishedTime;
    std::optional<QString> duration;
    bool operator==(const JobRunRowItems&) const = default;
};
JobRunRowItems jobRunRowItems(const ScheduledJobRun& run, const QTimeZone& zone = QTimeZone::systemTimeZone(),
                              const QLocale& locale = QLocale());
