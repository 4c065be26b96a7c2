// The session row's and the job-run row's decisions.
#include "activity/sessions/session_row_rules.h"

#include <QHash>

// Decides the text and colours of a session row and a job-run row as plain values, without making
// widgets. The titles shared by several sessions are worked out over the whole screen first; the
// result reaches sessionRowItems through its context, where it switches on the "Opened" note.
// Optional fields stay absent when there is nothing to show, so the view can leave their widgets
// out.
std::optional<KivColor> sessionStateTint(const QString& state) {
    if (state == QLatin1String("waiting")) return KivPalette::amber;
    if (state == QLatin1String("running")) return KivColor(KivRgba{0.22, 0.57, 0.39});
    // Ink on the light card; on the dark card ink would vanish, so the queued count reads in cream.
    if (state == QLatin1String("recent")) return KivColor(KivPalette::ink.light(), KivPalette::cream.light());
    return std::nullopt;
}

QString sessionProviderBadgeText(const ClaudeSession& session) { return session.providerLabel().toUpper(); }

QString sessionProviderAccessibleName(const ClaudeSession& session) {
    if (session.provider == QLatin1String("codex")) return QStringLiteral("ChatGPT");
    return session.providerLabel();
}

QSet<QString> ambiguousSessionTitles(const QList<ClaudeSession>& visible, const QList<SessionSearchHit>& hits) {
    QList<ClaudeSession> distinct;
    QSet<QString> seen;
    // Keeps the first copy of each id. Without this, a session that is both listed and among the
    // hits would count as two with the same title and be marked ambiguous.
    const auto take = [&](const ClaudeSession& session) {
        if (seen.contains(session.id)) return;
        seen.insert(session.id);
        distinct.append(session);
    };
    for (const ClaudeSession& session : visible) take(session);
    for (const SessionSearchHit& hit : hits) take(hit.session);
    return ClaudeSession::ambiguousTitles(distinct);
}

SessionRowItems sessionRowItems(const ClaudeSession& session, const QString& snippet,
                                const std::optional<QString>& matchLabel, const SessionRowContext& context) {
    SessionRowItems items;
    items.title = session.title();
    items.snippet = snippet;
    items.matchLabel = matchLabel;
    items.badge = sessionProviderBadgeText(session);
    items.pinned = session.pinned;
    if (session.showsStateChip()) items.stateChip = session.stateLabel();
    items.clockHint = session.clockHint(context.clock, context.now, context.zone, context.locale);
    // The set holds trimmed titles, so the lookup trims too; otherwise "Fix build " would miss
    // "Fix build". A session without a created date gets no note even when its title is shared.
    if (context.ambiguousTitles.contains(items.title.trimmed())) {
        if (const auto created = session.createdDate()) {
            const QString date = ClaudeSession::shortSessionDate(*created, context.now, context.zone, context.locale);
            items.openedNote = QStringLiteral("Opened ") + date;
            items.openedTooltip =
                QStringLiteral("Another session on screen has the same name. This one was opened ") + date +
                QLatin1Char('.');
        }
    }
    // A job's script comes before its workspace. A workspace that equals the title is left out,
    // since it would repeat the line above.
    if (session.isScheduledJob() && !session.jobScript.isEmpty()) {
        items.detail = session.jobScript;
        items.detailIsScript = true;
    } else if (!session.workspace.isEmpty() && session.workspace != items.title) {
        items.detail = session.workspace;
    }
    if (!session.waitingFor.isEmpty()) items.waiting = session.waitingFor;
    return items;
}

JobRunRowItems jobRunRowItems(const ScheduledJobRun& run, const QTimeZone& zone, const QLocale& locale) {
    JobRunRowItems items;
    items.label = run.label;
    if (!run.script.isEmpty()) items.script = run.script;
    items.finishedTime = locale.toString(run.finishedAt.toTimeZone(zone).time(), QLocale::ShortFormat);
    // Stays absent when the run gives no duration, so the row shows the finish time alone.
    if (const auto seconds = run.duration()) items.duration = ScheduledJobRun::durationLabel(*seconds);
    return items;
}
