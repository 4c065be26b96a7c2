// The session detail pane's, the job facts', the ACTIVITY block's and the composer's decisions.
#include "activity/sessions/session_detail_rules.h"

#include <cmath>

#include "activity/sessions/session_row_rules.h"
#include "models/text/markdown_plain_text.h"
#include "models/pet/scheduled_job_run.h"

// Turns plain facts about a session into looks that the widgets draw; the functions read their
// arguments and keep no state between calls. The pane asks for the header, body and footer first,
// and a scheduled job takes its own path there: job facts in the body, no footer and no composer.
// The live block, the composer and the queue rows each have a separate decision, linked by the
// shared colour names that sessionActivityColor maps to the palette. Fields that a decision leaves
// alone keep the defaults from the header, so an early return is also an answer.
SessionDetailLook sessionDetailLook(const SessionDetailFacts& facts) {
    using Body = SessionDetailLook::Body;
    SessionDetailLook look;
    // False without a row, so a pane that has no row yet follows the ordinary session branches
    // below.
    const bool job = facts.row && facts.row->isScheduledJob();
    if (facts.row) {
        look.mark = facts.row->providerLabel().toUpper();
        look.markTint = kivProviderTint(facts.row->provider);
    }
    // The session's one title, as its row and the pet name it; the detail's own title (a generic
    // "Claude session" when the transcript gives none) only stands in without a row.
    if (facts.row)
        look.title = facts.row->title();
    else if (facts.detail && !facts.detail->title.trimmed().isEmpty())
        look.title = markdown_plain_text::titleLine(facts.detail->title);
    else
        look.title = QStringLiteral("Session");
    if (job)
        look.subtitle = QStringLiteral("Scheduled job · started by KIV");
    else if (facts.detail)
        look.subtitle = facts.detail->subtitle();
    else
        look.subtitle = QStringLiteral("Read-only · local transcript");
    if (facts.detail && !facts.detail->cwd.isEmpty()) look.cwd = facts.detail->cwd;

    // The order decides what wins. A job shows its facts whatever else is set, and loading or an
    // error counts only while there is no detail, so a reload or a failed refresh leaves the turns
    // already shown in place. With no row, detail, error or loading the body stays at nothing.
    if (job) {
        look.body = Body::jobFacts;
    } else if (facts.loading && !facts.detail) {
        look.body = Body::loading;
    } else if (facts.error && !facts.detail) {
        look.body = Body::error;
        look.errorText = *facts.error;
        // Without a row the error text stands alone, with no retry beside it.
        look.showsRetry = facts.row.has_value();
    } else if (facts.detail) {
        look.body = Body::transcript;
        // With 40 turns held out of 120 the note begins "Showing the last 40 of 120 turns."
        if (facts.detail->truncated)
            look.truncatedNote = QStringLiteral("Showing the last %1 of %2 turns. Copy session keeps the original "
                                                "request plus the newest context.")
                                     .arg(facts.detail->turns.size())
                                     .arg(facts.detail->totalTurns);
        look.showsNoProseNote = facts.detail->turns.isEmpty();
    }
    look.showsFooter = facts.row && !job;
    // Copy needs a detail as well as the footer. The next line relies on this: showsCopy being
    // true is what makes reading through facts.detail valid there.
    look.showsCopy = look.showsFooter && facts.detail;
    look.copyEnabled = look.showsCopy && !facts.detail->copyText.isEmpty();
    if (look.showsFooter) look.copyNote = facts.copyNote;
    // True even without a row; sessionComposerLook makes the second check and leaves shown false
    // in that case.
    look.showsComposer = !job;
    return look;
}

// Entries are added only for what the row holds, so the length varies and callers should go by
// label, not position. A finished job with no created date gets FINISHED but neither STARTED nor
// DURATION.
QList<ScheduledJobFact> scheduledJobFacts(const ClaudeSession& row, const QTimeZone& zone, const QLocale& locale) {
    // The locale's own time with seconds, without the zone name the long format adds.
    QString format = locale.timeFormat(QLocale::ShortFormat);
    // "HH:mm" becomes "HH:mm:ss" and "h:mm AP" becomes "h:mm:ss AP". A format that already has
    // seconds is left alone, or they would appear twice.
    if (!format.contains(QLatin1Char('s'))) format.replace(QStringLiteral("mm"), QStringLiteral("mm:ss"));
    // The instant is moved to the zone before its time of day is taken; the other way round would
    // print the time of the zone it was stored in. The date is dropped, so a run across midnight
    // can show a finish that reads earlier than its start.
    const auto timeOf = [&](const QDateTime& instant) { return locale.toString(instant.toTimeZone(zone).time(), format); };
    QList<ScheduledJobFact> facts{{QStringLiteral("JOB"), row.title()}};
    if (!row.jobScript.isEmpty()) facts.append({QStringLiteral("SCRIPT"), row.jobScript});
    const std::optional<QDateTime> started = row.createdDate();
    if (started) facts.append({QStringLiteral("STARTED"), timeOf(*started)});
    if (row.alive) {
        facts.append({QStringLiteral("STATUS"), QStringLiteral("Running")});
    } else if (const std::optional<QDateTime> finished = row.updatedDate()) {
        facts.append({QStringLiteral("FINISHED"), timeOf(*finished)});
        // Measured between the two instants, not the printed times, so midnight does not disturb
        // it: 23:59:50 to 00:00:10 is 20 seconds. Dividing by 1000.0 keeps the fraction, 1500 ms
        // being 1.5.
        if (started)
            facts.append({QStringLiteral("DURATION"),
                          ScheduledJobRun::durationLabel(double(started->msecsTo(*finished)) / 1000.0)});
    }
    return facts;
}

QString sessionActivityFallbackLine(const QString& reason) {
    // The server answers 404 for a session it does not follow, and an older one for the stream
    // route it lacks; the session's transcript is on this computer all the same (its turns are
    // the ones shown), so the line blames neither the transcript nor the user.
    if (reason == QLatin1String("http_404"))
        return QStringLiteral("The Kiv server does not follow this session live; showing the turns stored in its "
                              "transcript.");
    if (reason == QLatin1String("http_503"))
        return QStringLiteral("The server has no room for another live feed right now; showing the stored turns.");
    if (reason == QLatin1String("reconnecting")) return QStringLiteral("Reconnecting to the live feed…");
    if (reason == QLatin1String("stream_lost"))
        return QStringLiteral(
            "The live feed stopped answering; showing the stored turns. Reopen the session to try again.");
    // A reason not matched above is shown as it came: "http_500" reads "Live feed unavailable
    // (http_500); showing the stored turns."
    return QStringLiteral("Live feed unavailable (") + reason + QStringLiteral("); showing the stored turns.");
}

SessionActivityFace sessionActivityFace(const std::optional<SessionLiveFeed>& feed, qint64 queued, const QDateTime& now) {
    using Kind = SessionActivityFace::Kind;
    SessionActivityFace face;
    // A feed counts as live once it is connected or has a sequence number above zero. A dropped
    // feed at lastSeq 12 therefore keeps its live face and its tools, while one that never
    // delivered anything falls to the single-line faces.
    if (!feed || (!feed->connected && feed->lastSeq <= 0)) {
        if (feed && feed->fallbackReason) {
            face.kind = Kind::fallback;
            face.line = sessionActivityFallbackLine(*feed->fallbackReason);
        } else {
            // The kind is not set here because connecting is its default.
            face.line = QStringLiteral("Connecting to the live feed…");
        }
        return face;
    }
    face.kind = Kind::live;
    // The agent's own state outranks the feed's when both are there. A key that matches none of
    // the cases below leaves the dot muted.
    const QString key = feed->agentState.value_or(feed->state);
    if (key == QLatin1String("running") || key == QLatin1String("working"))
        face.dot = SessionActivityColor::green;
    else if (key == QLatin1String("waiting"))
        face.dot = SessionActivityColor::amber;
    else if (key == QLatin1String("failed"))
        face.dot = SessionActivityColor::danger;
    face.stateWord = feed->stateWord();
    face.stateDetail = feed->stateDetail();
    face.elapsed = feed->elapsed(now);
    face.prompt = feed->prompt;
    for (const SessionLiveToolLine& tool : feed->tools) face.tools << tool.line();
    // The footer's order is the order of these appends: missed, queued, reconnecting. Counts of
    // zero or less add no label.
    if (feed->missed > 0)
        face.footer.append({QStringLiteral("missed ") + QString::number(feed->missed), SessionActivityColor::amber});
    if (queued > 0)
        face.footer.append({queued == 1 ? QStringLiteral("1 queued") : QString::number(queued) + QStringLiteral(" queued"),
                            SessionActivityColor::accent});
    // An absent reason compares unequal to the string, so no separate check is needed.
    if (feed->fallbackReason == QStringLiteral("reconnecting"))
        face.footer.append({QStringLiteral("reconnecting…"), SessionActivityColor::muted});
    return face;
}

// The switch has no default, so a compiler with switch warnings on can point out a colour added to
// the enum but not here. Muted breaks out to the final return, which also gives every path a
// value.
KivColor sessionActivityColor(SessionActivityColor color) {
    switch (color) {
    case SessionActivityColor::green: return KivPalette::green;
    case SessionActivityColor::amber: return KivPalette::amber;
    case SessionActivityColor::danger: return KivPalette::danger;
    case SessionActivityColor::accent: return KivPalette::accent;
    case SessionActivityColor::muted: break;
    }
    return KivPalette::muted;
}

// Two early exits come first. No row leaves the composer hidden, and a gate sets nothing but shown
// and gate. The rest then keeps its defaults, with inputEnabled at true, so a caller has to look
// at gate before the other fields.
SessionComposerLook sessionComposerLook(const SessionComposerFacts& facts) {
    SessionComposerLook look;
    if (!facts.row) return look;
    look.shown = true;
    if (facts.gate) {
        look.gate = facts.gate;
        return look;
    }
    look.working = facts.polling;
    look.forkingLine = facts.forking;
    look.showsRefusal = facts.refusal.has_value();
    // A refusal outranks the park hint, so the two are not shown together.
    look.showsParkHint = !facts.refusal && facts.parkHint;
    look.showsRefreshAndContinue = look.showsRefusal && facts.changedRevision;
    look.showsRetry = look.showsRefusal && facts.retryAvailable;
    // Fork can accompany either a refusal or the park hint, while refresh and retry above need a
    // refusal.
    look.showsFork = (look.showsRefusal || look.showsParkHint) && facts.forkAvailable;
    look.forkEnabled = !facts.forkPrompt.isEmpty() && !facts.forking;
    // The hint explains a disabled fork button after a refusal. It goes away as soon as forkPrompt
    // has text or a fork starts.
    look.showsForkHint = look.showsRefusal && facts.forkAvailable && facts.forkPrompt.isEmpty() && !facts.forking;
    look.inputEnabled = !facts.sending && !facts.polling && !facts.forking;
    // The row's own count is enough to show the queue, even when queueListed is false.
    look.showsQueue = facts.queueListed || facts.row->queuedTurns > 0;
    look.sendTitle = facts.editing ? QStringLiteral("Replace") : QStringLiteral("Send");
    // Builds on inputEnabled, so sending, polling or forking blocks it too. A draft of spaces
    // alone trims to empty and cannot be sent.
    look.sendEnabled = look.inputEnabled && !facts.draft.trimmed().isEmpty();
    if (facts.verdict && facts.verdict->caution())
        look.cautionNote = facts.row->provider == QLatin1String("codex")
                               ? QStringLiteral("The Codex app has this thread open. Kiv will ask before the first "
                                                "send, then hands your message to the app's own queue, where it shows.")
                               : QStringLiteral("Another app on this computer has this session open. Kiv will ask before "
                                                "the first send. The reply lands in the transcript; the open desk tab "
                                                "will not show it until you resume.");
    return look;
}

// Counts the waiting turns, not the list. Three turns of which one is being delivered give "2
// follow-ups queued", and a list with none waiting gives plain "Queue".
QString sessionQueueHeader(const QList<QueuedSessionTurn>& turns) {
    qsizetype waiting = 0;
    for (const QueuedSessionTurn& turn : turns)
        if (turn.isWaiting()) ++waiting;
    if (waiting == 0) return QStringLiteral("Queue");
    if (waiting == 1) return QStringLiteral("1 follow-up queued; it lands when this turn ends.");
    return QString::number(waiting) + QStringLiteral(" follow-ups queued; they land in order when this turn ends.");
}

SessionQueueRowLook sessionQueueRowLook(const QueuedSessionTurn& turn, const std::optional<QueuedSessionTurn>& editing) {
    SessionQueueRowLook look;
    look.stateLine = turn.stateLine();
    // Delivering is tested first; a turn that is neither delivering nor waiting falls to amber
    // and, below, to non-primary text.
    look.stateColor = turn.isDelivering() ? SessionActivityColor::green
                      : turn.isWaiting()  ? SessionActivityColor::accent
                                          : SessionActivityColor::amber;
    look.primaryText = turn.isWaiting() || turn.isDelivering();
    // Compared by id, so the row stays highlighted even if the turn's other fields have changed
    // since editing began.
    look.highlighted = editing && editing->clientTurnId == turn.clientTurnId;
    // A turn that cannot be cancelled gets no edit title either, even while it is highlighted.
    if (turn.cancellable()) {
        look.editTitle = look.highlighted ? QStringLiteral("Keep it as it was") : QStringLiteral("Edit");
        look.showsCancel = true;
    }
    return look;
}
