// The session detail pane's decisions: its states, the scheduled job's facts, the ACTIVITY card's
// faces and footer, the composer's items and the queued follow-ups.
#include <gtest/gtest.h>

#include "activity/sessions/session_detail_rules.h"
#include "models/pet/scheduled_job_run.h"
#include "app/activity/sessions_session_support.h"
#include "support-app/locale_clock_text.h"

namespace {

// Feeds hand-built facts to the rule functions behind the detail pane and compares the looks they
// return, without creating a widget. Each rule gets its inputs as arguments, including the present
// time, the time zone and the locale where it needs them, so the expected texts can be written out
// in full. Several tests keep one facts value and change it step by step, so a later check also
// depends on fields set further up. Absent items are empty optionals, which the tests check as
// false.
ClaudeSessionDetail detailWith(int turns, bool truncated = false, qint64 total = 0) {
    ClaudeSessionDetail detail;
    detail.title = QStringLiteral("Loaded title");
    detail.cwd = QStringLiteral("/home/ada/app");
    detail.copyText = QStringLiteral("kickstart");
    for (int index = 0; index < turns; ++index) detail.turns.append({QString::number(index), "user", "hello", {}});
    detail.truncated = truncated;
    detail.totalTurns = total;
    return detail;
}

// The update stamp is passed before the creation stamp, and the job facts read them as finish and
// start: 07:00:00 to 07:01:30 is 90 seconds, shown as "1m 30s". The name is left empty, so the job
// label is what identifies the row.
ClaudeSession jobRow() {
    ClaudeSession job = sessionsTestRow("job", QString(), "2026-03-14T07:01:30Z", "2026-03-14T07:00:00Z");
    job.origin = QStringLiteral("job");
    job.jobLabel = QStringLiteral("Nightly digest");
    job.jobScript = QStringLiteral("digest.sh");
    return job;
}

QueuedSessionTurn queuedTurn(const QString& id, const QString& status) {
    QueuedSessionTurn turn;
    turn.clientTurnId = id;
    turn.status = status;
    return turn;
}

}  // namespace

TEST(SessionDetailRules, PaneStatesFollowRowDetailLoadAndError) {
    using Body = SessionDetailLook::Body;
    const ClaudeSession row = sessionsTestRow("s", "Row title");

    // A job shows its facts and nothing of the chat, even with a detail held.
    SessionDetailLook job = sessionDetailLook({jobRow(), detailWith(2), false, std::nullopt, QStringLiteral("Copied")});
    EXPECT_EQ(job.body, Body::jobFacts);
    EXPECT_EQ(job.mark, QStringLiteral("SCHEDULED JOB"));
    EXPECT_EQ(job.subtitle, "Scheduled job · started by KIV");
    EXPECT_FALSE(job.showsFooter);
    EXPECT_FALSE(job.copyNote);
    EXPECT_FALSE(job.showsComposer);

    // Loading outranks an error left from an earlier try, so a retry shows progress and not the
    // old failure. The header can already use the row's title, but Copy waits for a detail.
    SessionDetailLook loading = sessionDetailLook({row, std::nullopt, true, QStringLiteral("old error"), std::nullopt});
    EXPECT_EQ(loading.body, Body::loading);
    EXPECT_EQ(loading.title, "Row title");
    EXPECT_EQ(loading.subtitle, "Read-only · local transcript");
    EXPECT_TRUE(loading.showsFooter);
    EXPECT_FALSE(loading.showsCopy);
    EXPECT_TRUE(loading.showsComposer);

    // The same row and error as a load that has ended: with no detail to fall back on, the error
    // becomes the body.
    SessionDetailLook failed = sessionDetailLook({row, std::nullopt, false, QStringLiteral("Server stopped"), std::nullopt});
    EXPECT_EQ(failed.body, Body::error);
    EXPECT_EQ(failed.errorText, "Server stopped");
    EXPECT_TRUE(failed.showsRetry);
    // Without a row: no Retry, no mark, no footer, the composer still stands.
    SessionDetailLook orphan = sessionDetailLook({std::nullopt, std::nullopt, false, QStringLiteral("x"), std::nullopt});
    EXPECT_FALSE(orphan.showsRetry);
    EXPECT_FALSE(orphan.mark);
    EXPECT_EQ(orphan.title, "Session");
    EXPECT_FALSE(orphan.showsFooter);
    EXPECT_TRUE(orphan.showsComposer);

    // A held detail stays through a reload and a failed reload.
    SessionDetailLook held = sessionDetailLook({row, detailWith(40, true, 300), true, QStringLiteral("x"), QStringLiteral("Copied")});
    EXPECT_EQ(held.body, Body::transcript);
    // The session keeps its one title: the row's, not the transcript's own.
    EXPECT_EQ(held.title, "Row title");
    EXPECT_EQ(held.cwd, QStringLiteral("/home/ada/app"));
    // The first number is the count of turns held, the second the total carried by the detail: 40
    // of 300.
    EXPECT_EQ(held.truncatedNote,
              QStringLiteral("Showing the last 40 of 300 turns. Copy session keeps the original request plus the "
                             "newest context."));
    EXPECT_TRUE(held.showsCopy);
    EXPECT_TRUE(held.copyEnabled);
    EXPECT_EQ(held.copyNote, QStringLiteral("Copied"));

    ClaudeSessionDetail empty = detailWith(0);
    // An empty transcript is still a held detail, so the pane says there is no prose instead of
    // loading or failing. Copy depends on copyText and is disabled separately.
    empty.copyText.clear();
    SessionDetailLook bare = sessionDetailLook({row, empty, false, std::nullopt, std::nullopt});
    EXPECT_TRUE(bare.showsNoProseNote);
    EXPECT_FALSE(bare.copyEnabled);
    // With a row but no detail, no load and no error, there is a body value of its own, so this
    // moment does not pass for loading.
    EXPECT_EQ(sessionDetailLook({row, std::nullopt, false, std::nullopt, std::nullopt}).body, Body::nothing);

    ClaudeSession cased = row;
    // The provider is compared with its case: "Codex" with a capital gets the default tint, not
    // the one for "codex".
    cased.provider = QStringLiteral("Codex");
    EXPECT_EQ(sessionDetailLook({cased, std::nullopt, false, std::nullopt, std::nullopt}).markTint,
              KivRgba({0.78, 0.45, 0.22}).toQColor());
}

// One title per session: the row, a search hit, the pet and the detail name it alike, markdown
// read as the words it shows; without a row the detail's own title stands in, made plain too.
TEST(SessionDetailRules, TheDetailIsTitledAsItsRowWithMarkdownMadePlain) {
    // The name mixes bold, code and a link. Of the link only its words stay and the target is
    // dropped, so the title reads as one plain sentence.
    ClaudeSession row = sessionsTestRow("s", "**What I want:** a `parser` for [the notes](https://x.test/a)");
    ClaudeSessionDetail detail = detailWith(2);
    // The detail carries a different title, so this check fails if the detail ever wins over the
    // row.
    detail.title = QStringLiteral("Claude session");
    const QString plain = QStringLiteral("What I want: a parser for the notes");
    EXPECT_EQ(row.title(), plain);
    EXPECT_EQ(sessionDetailLook({row, detail, false, std::nullopt, std::nullopt}).title, plain);
    // With no row the detail's title is used and loses its heading and bold marks. The plain
    // "Session" checked earlier appears when there is neither a row nor a detail.
    detail.title = QStringLiteral("## **Codex** plan");
    EXPECT_EQ(sessionDetailLook({std::nullopt, detail, false, std::nullopt, std::nullopt}).title, "Codex plan");
}

TEST(SessionDetailRules, JobFactsAndDurations) {
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    // Joining label and value into one string lets a single list comparison cover the order, the
    // wording and any fact that is missing or extra.
    const auto labels = [](const QList<ScheduledJobFact>& facts) {
        QStringList out;
        for (const ScheduledJobFact& fact : facts) out << fact.label + "=" + fact.value;
        return out;
    };
    // The space before AM or PM can be a different character depending on the locale data, so the
    // expected time is fitted to the same locale the rule receives.
    const auto shown = [&english](const char* written) { return support_app::spacedAsTheLocale(english, written); };
    EXPECT_EQ(labels(scheduledJobFacts(jobRow(), QTimeZone::utc(), english)),
              QStringList({"JOB=Nightly digest", "SCRIPT=digest.sh", shown("STARTED=7:00:00 AM"),
                           shown("FINISHED=7:01:30 AM"), "DURATION=1m 30s"}));
    // An update stamp is still set on a running job, but it is not taken for a finish:
    // STATUS=Running replaces both FINISHED and DURATION. An empty script drops its fact instead
    // of showing a blank value.
    ClaudeSession running = jobRow();
    running.alive = true;
    running.jobScript.clear();
    EXPECT_EQ(labels(scheduledJobFacts(running, QTimeZone::utc(), english)),
              QStringList({"JOB=Nightly digest", shown("STARTED=7:00:00 AM"), "STATUS=Running"}));
    // Without a start there is nothing to measure from, so STARTED and DURATION both go while
    // FINISHED stays.
    ClaudeSession unstarted = jobRow();
    unstarted.createdAt.clear();
    EXPECT_EQ(labels(scheduledJobFacts(unstarted, QTimeZone::utc(), english)),
              QStringList({"JOB=Nightly digest", "SCRIPT=digest.sh", shown("FINISHED=7:01:30 AM")}));
    // The finish is an hour before the start, and the duration stops at "0s" instead of going
    // negative. last() works here because the duration is the closing fact.
    ClaudeSession backwards = jobRow();
    backwards.updatedAt = QStringLiteral("2026-03-14T06:00:00Z");
    EXPECT_EQ(scheduledJobFacts(backwards, QTimeZone::utc(), english).last().value, "0s");
    // Seconds are rounded before they are split into units: 59.5 becomes 60 and reads "1m", not
    // "60s". Units that come to zero are left out, so 3600 is "1h", while 3900 is one hour and 300
    // seconds, "1h 5m".
    for (const auto& [seconds, label] : std::vector<std::pair<double, QString>>{
             {3600, "1h"}, {3599, "59m 59s"}, {59.5, "1m"}, {45, "45s"}, {3900, "1h 5m"}})
        EXPECT_EQ(ScheduledJobRun::durationLabel(seconds), label);
}

TEST(SessionDetailRules, ActivityFacesAndFooter) {
    using Kind = SessionActivityFace::Kind;
    const QDateTime now = sessionsTestNow();
    // The arguments are the feed, the number of queued turns and the present time. No feed at all
    // means the connection is still being made, which is not the same as a feed that was refused.
    EXPECT_EQ(sessionActivityFace(std::nullopt, 0, now).line, "Connecting to the live feed…");
    SessionLiveFeed refused;
    // This feed has a reason and nothing else, and gets the fallback face. A reason alone does not
    // decide that: the feed built further down also has one and stays live.
    refused.fallbackReason = QStringLiteral("http_503");
    SessionActivityFace fallback = sessionActivityFace(refused, 0, now);
    EXPECT_EQ(fallback.kind, Kind::fallback);
    EXPECT_EQ(fallback.line, "The server has no room for another live feed right now; showing the stored turns.");
    EXPECT_EQ(sessionActivityFallbackLine("http_404"),
              "The Kiv server does not follow this session live; showing the turns stored in its transcript.")
        << "the transcript is there: its turns are the ones shown";
    EXPECT_EQ(sessionActivityFallbackLine(""), "Live feed unavailable (); showing the stored turns.");
    // A reason without a sentence of its own is quoted as it came, so a new code from the server
    // still shows up in the line.
    EXPECT_EQ(sessionActivityFallbackLine("odd"), "Live feed unavailable (odd); showing the stored turns.");

    SessionLiveFeed live;
    live.lastSeq = 12;
    // agentState and state disagree here, and the green dot checked below fixes the outcome for
    // that pair.
    live.agentState = QStringLiteral("working");
    live.state = QStringLiteral("failed");
    live.missed = 2;
    live.fallbackReason = QStringLiteral("reconnecting");
    // 75 seconds before the present time reads as "1m 15s", in the same form as job durations.
    live.stateSince = now.addSecs(-75);
    SessionActivityFace face = sessionActivityFace(live, 1, now);
    EXPECT_EQ(face.kind, Kind::live);
    EXPECT_EQ(face.dot, SessionActivityColor::green);
    EXPECT_EQ(face.elapsed, "1m 15s");
    // The order is part of the rule: missed events first, then the queue, then the connection.
    // Each has its own colour.
    EXPECT_EQ(face.footer, (QList<SessionActivityLabel>{{"missed 2", SessionActivityColor::amber},
                                                         {"1 queued", SessionActivityColor::accent},
                                                         {"reconnecting…", SessionActivityColor::muted}}));
    // Unlike "reconnecting", this reason adds nothing to the footer, and a missed count of zero is
    // left out, so only the queue remains.
    live.fallbackReason = QStringLiteral("stream_lost");
    live.missed = 0;
    EXPECT_EQ(sessionActivityFace(live, 3, now).footer,
              (QList<SessionActivityLabel>{{"3 queued", SessionActivityColor::accent}}));
}

TEST(SessionDetailRules, ComposerItems) {
    SessionComposerFacts facts;
    // The composer decides for itself whether it is shown: default facts, with no row yet, give
    // false, although sessionDetailLook keeps showsComposer on without a row.
    EXPECT_FALSE(sessionComposerLook(facts).shown);
    facts.row = sessionsTestRow("s", "Open");
    facts.messages = {SessionChatMessage(SessionChatMessage::Role::user, "hi")};
    facts.gate = QStringLiteral("Update the Kiv server to continue a thread from here.");
    // The queue has entries to list, yet the gate hides it; once the gate is reset below, the same
    // flag makes it appear.
    facts.queueListed = true;
    SessionComposerLook gated = sessionComposerLook(facts);
    EXPECT_EQ(gated.gate, facts.gate);
    EXPECT_FALSE(gated.showsQueue);

    facts.gate.reset();
    // A draft of spaces and line breaks counts as empty. It turns off both Send and the fork
    // button, and the fork hint is shown for as long as there is nothing to fork with.
    facts.draft = QStringLiteral("  \n ");
    facts.parkHint = QStringLiteral("Working right now.");
    // The park hint is set as well, but a refusal takes its place, so the two are not shown
    // together.
    facts.refusal = QStringLiteral("The turn was refused.");
    facts.forkAvailable = true;
    facts.retryAvailable = true;
    SessionComposerLook refused = sessionComposerLook(facts);
    EXPECT_TRUE(refused.showsRefusal);
    EXPECT_FALSE(refused.showsParkHint);
    EXPECT_TRUE(refused.showsRetry);
    EXPECT_FALSE(refused.showsRefreshAndContinue);
    EXPECT_TRUE(refused.showsFork);
    EXPECT_FALSE(refused.forkEnabled);
    EXPECT_TRUE(refused.showsForkHint);
    EXPECT_FALSE(refused.sendEnabled);
    EXPECT_TRUE(refused.showsQueue);

    // With the refusal gone, the park hint set earlier comes back. The row, the messages and the
    // queue flag are still those from above.
    facts.refusal.reset();
    facts.polling = true;
    facts.forking = true;
    // Polling, forking and editing are all on at once, so the locked input below does not tell
    // which of them locks it. Editing is what the "Replace" title goes with.
    facts.editing = true;
    // There is a real draft now, so the fork hint goes away; the fork button stays off because a
    // fork is already running.
    facts.draft = QStringLiteral("again");
    facts.forkPrompt = QStringLiteral("again");
    facts.verdict = SessionChatVerdict{true, {}, {}, 1};
    SessionComposerLook busy = sessionComposerLook(facts);
    EXPECT_TRUE(busy.working);
    EXPECT_TRUE(busy.forkingLine);
    EXPECT_TRUE(busy.showsParkHint);
    EXPECT_FALSE(busy.forkEnabled);
    EXPECT_FALSE(busy.showsForkHint);
    EXPECT_FALSE(busy.inputEnabled);
    EXPECT_EQ(busy.sendTitle, "Replace");
    // Only the opening of the note is compared, so its ending can change freely. The arrow needs
    // the optional to hold a value, which the verdict set above provides.
    EXPECT_TRUE(busy.cautionNote->startsWith("Another app on this computer has this session open. Kiv will ask"));
    // The same verdict is worded by provider: "codex" names its app, while the earlier row gets
    // the general sentence.
    facts.row->provider = QStringLiteral("codex");
    EXPECT_TRUE(sessionComposerLook(facts).cautionNote->startsWith("The Codex app has this thread open."));
}

TEST(SessionDetailRules, QueueHeaderAndRows) {
    // A turn being delivered is not counted as queued. With no waiting turn left, the header falls
    // back to the bare word.
    EXPECT_EQ(sessionQueueHeader({queuedTurn("d", "delivering")}), "Queue");
    // One of the two turns is waiting, so the count is 1 and the sentence is singular. Two waiting
    // turns switch it to the plural and add that they land in order.
    EXPECT_EQ(sessionQueueHeader({queuedTurn("w", "waiting"), queuedTurn("d", "delivering")}),
              "1 follow-up queued; it lands when this turn ends.");
    EXPECT_EQ(sessionQueueHeader({queuedTurn("a", "waiting"), queuedTurn("b", "waiting")}),
              "2 follow-ups queued; they land in order when this turn ends.");

    const QueuedSessionTurn waiting = queuedTurn("w", "waiting");
    const QueuedSessionTurn other = queuedTurn("o", "waiting");
    // The second argument is the turn being edited. Its own row is highlighted and offers to undo
    // the edit.
    SessionQueueRowLook edited = sessionQueueRowLook(waiting, waiting);
    EXPECT_TRUE(edited.highlighted);
    EXPECT_EQ(edited.editTitle, QStringLiteral("Keep it as it was"));
    EXPECT_EQ(edited.stateColor, SessionActivityColor::accent);
    // This turn differs from the edited one only in its id, so the id is what ties an edit to a
    // row.
    EXPECT_EQ(sessionQueueRowLook(other, waiting).editTitle, QStringLiteral("Edit"));
    // A turn on its way can no longer be edited or cancelled, so both actions are absent, not just
    // disabled.
    SessionQueueRowLook delivering = sessionQueueRowLook(queuedTurn("d", "delivering"), std::nullopt);
    EXPECT_EQ(delivering.stateColor, SessionActivityColor::green);
    EXPECT_TRUE(delivering.primaryText);
    EXPECT_FALSE(delivering.editTitle);
    EXPECT_FALSE(delivering.showsCancel);
    // A refused turn cannot be cancelled either, but it differs from a delivering one in colour
    // and in its dimmer text.
    SessionQueueRowLook refused = sessionQueueRowLook(queuedTurn("r", "refused"), std::nullopt);
    EXPECT_EQ(refused.stateColor, SessionActivityColor::amber);
    EXPECT_FALSE(refused.primaryText);
    EXPECT_FALSE(refused.showsCancel);
}
