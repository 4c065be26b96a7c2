// Gallery scenes of the Sessions section.
#include "galleries/activity/sessions_pages.h"

#include "activity/activity_window.h"
#include "controller/controller_model.h"
#include "controller/sessions/session_search_state.h"
#include "models/pet/pet_session_rows.h"

namespace {

// Reads the model's own clock, so the ages and durations built on it stay in step with what the
// model takes as the present.
QDateTime galleryNow(ControllerModel& model) { return model.clock().now(); }

QString galleryStamp(const QDateTime& instant) { return instant.toUTC().toString(Qt::ISODate); }

// Builds one list row whose times all hang on the model's clock. The id joins provider and bare
// id, so "docs" from "cursor" becomes "cursor:docs", while sessionId keeps the bare part. The
// search scene depends on that split when it shortens ids.
ClaudeSession gallerySession(ControllerModel& model, const QString& id, const QString& provider, const QString& name,
                             const QString& state, int minutesAgo) {
    ClaudeSession row;
    row.id = provider + QLatin1Char(':') + id;
    row.sessionId = id;
    row.provider = provider;
    row.name = name;
    row.state = state;
    row.workspace = QStringLiteral("~/code/") + id;
    // Derived from the state, so the two cannot disagree: "running" and "waiting" rows are alive,
    // "recent" and "stale" rows are not.
    row.alive = state == QLatin1String("running") || state == QLatin1String("waiting");
    row.updatedAt = galleryStamp(galleryNow(model).addSecs(-60 * minutesAgo));
    // Creation lies a fixed 30 hours before the last update, so it precedes it whatever the age.
    // With minutesAgo 4 the update is 240 s back and the creation 108,240 s back.
    row.createdAt = galleryStamp(galleryNow(model).addSecs(-60 * minutesAgo - 3600 * 30));
    return row;
}

// The order is relied on by position: gallerySessionDetail opens the first row and
// gallerySessionGate the second, so new rows belong at the end. The "docs" and "docs-old" rows
// share a name on purpose and differ in id, provider and state.
QList<ClaudeSession> galleryRows(ControllerModel& model) {
    ClaudeSession running = gallerySession(model, "glasses-app", "claude", "Fix the pairing retry loop", "running", 1);
    ClaudeSession waiting = gallerySession(model, "billing", "codex", "Refactor invoice export", "waiting", 4);
    waiting.waitingKind = QStringLiteral("permission");
    waiting.waitingDetail = QStringLiteral("Bash");
    waiting.waitingFor = QStringLiteral("Approve running the migration");
    waiting.pinned = true;
    ClaudeSession idle = gallerySession(model, "docs", "cursor", "Write the setup guide", "recent", 52);
    ClaudeSession twin = gallerySession(model, "docs-old", "claude", "Write the setup guide", "stale", 60 * 26);
    ClaudeSession markup = gallerySession(model, "markup", "claude", "<b>x</b> stays literal", "recent", 60 * 50);
    markup.queuedTurns = 2;
    return {running, waiting, idle, twin, markup};
}

// Opens a row by writing it to the model and its id to the window state, and notifies last, so
// whatever reacts finds both in agreement. The row need not be in the session list: the job scene
// passes one that is not.
void galleryOpen(ActivityWindow& window, const ClaudeSession& row) {
    window.windowModel().sessionList().openClaudeRow.set(row);
    window.windowState().selectedSessionID = row.id;
    window.windowStateChanged();
}

}  // namespace

// Two finished runs, one with a start time and one without. The first took 95 s and ended 30
// minutes ago; the second ended an hour before that. gallerySessionJob opens the first, so it has
// to stay in front. These times come from the system clock, as there is no model to ask.
QList<ScheduledJobRun> gallerySessionJobRuns() {
    const QDateTime finished = QDateTime::currentDateTime().addSecs(-1800);
    return {{"digest-1", "Nightly digest", "digest.sh", finished.addSecs(-95), finished},
            {"sync-1", "Calendar sync", "", std::nullopt, finished.addSecs(-3600)}};
}

void gallerySessionsList(ActivityWindow& window) {
    ControllerModel& model = window.windowModel();
    model.sessionList().claudeSessionsEnabled.set(true);
    model.sessionList().claudeSessions.set(galleryRows(model));
    model.sessionHooks().sessionHooksState.set(QStringLiteral("missing"));
    window.select(ActivitySection::sessions);
}

// Stages a search in which the same sessions are found twice, once in the listed rows and once by
// the helper under shortened ids, and stores the merged result.
void gallerySessionSearch(ActivityWindow& window) {
    ControllerModel& model = window.windowModel();
    model.sessionList().claudeSessionsEnabled.set(true);
    QList<ClaudeSession> rows = galleryRows(model);
    ClaudeSession plan = gallerySession(model, "3f2a9c1e-77aa-4b1d-9c3e-0a1b2c3d4e5f", "claude",
                                        "**What I want:** a CLAUDE.md file for this repository", "recent", 30);
    ClaudeSession review = gallerySession(model, "0b7e41d2-aaaa-4c1d-8000-000000000001", "claude",
                                          "Please analyze how the Claude search merges its hits", "recent", 90);
    // Added before the list is published, because the same rows serve as the visible list, the
    // keyword source and the lookup for the helper's short ids.
    rows << plan << review;
    model.sessionList().claudeSessions.set(rows);
    window.select(ActivitySection::sessions);
    SessionSearchState& search = model.sessionSearch();
    search.sessionQuery.set(QStringLiteral("claude"));
    const QList<SessionSearchHit> local = SessionSearchHit::keywordHits(QStringLiteral("claude"), rows);
    // The helper names Claude sessions by their first eight characters.
    ClaudeSession shortPlan = plan;
    shortPlan.sessionId = QStringLiteral("3f2a9c1e");
    // The copy still carries the key made from the full-length id, so it is rebuilt once sessionId
    // has been cut.
    shortPlan.id = shortPlan.providerSessionKey();
    ClaudeSession shortReview = review;
    // The same eight characters as the start of the review row's id, but in upper case, so the
    // scene also covers ids that differ in case.
    shortReview.sessionId = QStringLiteral("0B7E41D2");
    shortReview.id = shortReview.providerSessionKey();
    // Left out of rows on purpose: this hit has no listed session to be matched with.
    ClaudeSession other = gallerySession(model, "9c9c9c9c", "claude", "Fix the flaky tray test", "recent", 200);
    const QList<SessionSearchHit> helperHits{
        {shortPlan, QStringLiteral("…history https://example.com/kiv and the Claude settings, then read the parser…"),
         QStringLiteral("keyword"), 2},
        {shortReview, QStringLiteral("…this codebase and write down how the Claude session search merges…"),
         QStringLiteral("both"), 0.2},
        {other, QStringLiteral("…the Claude hooks fail on a loaded machine about once in twenty runs"),
         QStringLiteral("semantic"), 0.1}};
    // The helper's hits pass through withListedSessions first, since their shortened ids do not
    // equal the full ones the local hits carry. Merging them directly would compare two different
    // forms of the same session's id.
    search.sessionSearchHits.set(
        SessionSearchState::mergeSessionHits(local, SessionSearchState::withListedSessions(helperHits, rows)));
}

void gallerySessionDetail(ActivityWindow& window) {
    // Choosing the section closes any open session: it comes first.
    window.select(ActivitySection::sessions);
    ControllerModel& model = window.windowModel();
    const QList<ClaudeSession> rows = galleryRows(model);
    // A copy: the extra queued turns and the marked-up name reach only the opened row, while the
    // list below is filled with the untouched rows.
    ClaudeSession row = rows.first();
    row.queuedTurns = 2;
    row.name = QStringLiteral("**Fix** the pairing retry loop");
    model.sessionList().claudeSessions.set(rows);
    ClaudeSessionDetail detail;
    // The transcript gives no title of its own: the pane is titled by its row.
    detail.title = QStringLiteral("Claude session");
    detail.cwd = QStringLiteral("/home/ada/code/glasses-app");
    detail.provider = row.provider;
    detail.copyText = QStringLiteral("kickstart");
    detail.totalTurns = 2;
    detail.turns = {{"1", "user", "The pairing retry loop never stops when the glasses are asleep. <b>Find</b> why.", {}},
                    {"2", "assistant",
                     "## Cause\n\nThe retry timer is **re-armed** on every failure without a ceiling.\n\n- cap the "
                     "attempts at 5\n- back off to 30 s\n\n`PairingClient::retry()` now stops after the cap.",
                     {}}};
    model.sessionDetail().claudeSessionDetail.set(detail);
    SessionLiveFeed feed;
    feed.connected = true;
    feed.lastSeq = 42;
    feed.state = QStringLiteral("running");
    feed.agentState = QStringLiteral("working");
    feed.prompt = QStringLiteral("Cap the pairing retries and add a test for the sleeping glasses.");
    // Puts the state's start 1 minute 23 seconds before the model's present.
    feed.stateSince = galleryNow(model).addSecs(-83);
    feed.missed = 1;
    model.sessionStream().sessionFeed.set(feed);
    SessionChatState& chat = model.sessionChat();
    chat.chatMessages.set({SessionChatMessage(SessionChatMessage::Role::user, "Also cover the case where Bluetooth is off."),
                           SessionChatMessage(SessionChatMessage::Role::status, "The turn completed. The reply is in the transcript above.")});
    chat.chatRefusal.set(QStringLiteral("The thread moved on since you opened it."));
    chat.chatSupplement.set(QStringLiteral("Fork to run your message in a copy of this thread."));
    chat.chatRetryAvailable.set(true);
    chat.chatForkAvailable.set(true);
    QueuedSessionTurn edited;
    edited.clientTurnId = QStringLiteral("t1");
    edited.position = 0;
    edited.preview = QStringLiteral("Then run the whole pairing suite.");
    QueuedSessionTurn delivering;
    delivering.clientTurnId = QStringLiteral("t2");
    delivering.status = QStringLiteral("delivering");
    delivering.preview = QStringLiteral("Commit when green.");
    // The turn being delivered goes ahead of the edited one. The edited turn appears both here and
    // as the turn under edit, and the draft differs from its preview by the added "twice".
    chat.chatQueuedTurns.set({delivering, edited});
    chat.chatEditingTurn.set(edited);
    chat.chatDraft.set(QStringLiteral("Then run the whole pairing suite, twice."));
    chat.chatQueueNote.set(QStringLiteral("Editing a queued message. Send replaces it."));
    // Opening comes last, after the transcript, feed and chat are in the model, so the pane has
    // its full content when the window is notified.
    galleryOpen(window, row);
}

// Shows the waiting Codex row with thread attach turned off and a feed that carries only a
// fallback reason.
void gallerySessionGate(ActivityWindow& window) {
    window.select(ActivitySection::sessions);
    ControllerModel& model = window.windowModel();
    // The status is read, changed and written back whole, so every field but threadAttachEnabled
    // keeps its value.
    ServerStatus status = model.core().status.get();
    status.threadAttachEnabled = false;
    model.core().status.set(status);
    ClaudeSession row = galleryRows(model).at(1);
    ClaudeSessionDetail detail;
    detail.title = row.name;
    detail.provider = row.provider;
    detail.turns = {{"1", "user", "Export the invoices as CSV.", {}}};
    model.sessionDetail().claudeSessionDetail.set(detail);
    SessionLiveFeed feed;
    feed.fallbackReason = QStringLiteral("http_404");
    model.sessionStream().sessionFeed.set(feed);
    galleryOpen(window, row);
}

// Builds on the gate scene and sets the error only after the session is open.
void gallerySessionOpenFailed(ActivityWindow& window) {
    gallerySessionGate(window);
    window.windowModel().core().error.set(QStringLiteral("Could not open that Codex thread."));
}

void gallerySessionJob(ActivityWindow& window) {
    window.select(ActivitySection::sessions);
    // The conversion may yield no row; then nothing is opened and the scene stays on the bare
    // section.
    if (const auto row = pet_session_rows::fromJobRun(gallerySessionJobRuns().first())) galleryOpen(window, *row);
}
