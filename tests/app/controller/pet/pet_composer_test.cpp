/*
 * Drives the pet's message card through its composer: opening it for a session row starts an
 * attachability probe, and the scripted reply decides the hint, the send phase and the park
 * reason. The tests write the card's state directly to stand for drafts, sends in flight and
 * queued turns, then check what survives closing, reopening or changing session. The composer has
 * to be opened before a probe can be answered.
 */
#include <QJsonObject>

#include "controller/sessions/session_chat_state.h"
#include "controller/sessions/session_queue_texts.h"
#include "app/controller/controller_fixture.h"

namespace {

// The row id joins provider and session id, so "s1" with the default provider becomes "claude:s1".
// The focus check on "claude:s2" further down relies on that form.
ClaudeSession composerRow(const QString& sessionId, const QString& provider = "claude") {
    ClaudeSession row;
    row.sessionId = sessionId;
    row.provider = provider;
    row.id = provider + QLatin1Char(':') + sessionId;
    row.state = QStringLiteral("running");
    return row;
}

HelperResult probeReply(const QJsonObject& details) {
    return ScriptedHelperRunner::success(*JSONValue::fromJson(details).objectValue());
}

class PetComposerTest : public ControllerFixture {
protected:
    PetState& pet() { return model().pet(); }
    PetMessageCardState& cardState() { return model().petMessageCard(); }
};

TEST_F(PetComposerTest, ClosingAnIdleCardForgetsEverythingOfItsSession) {
    pet().composer.openPetComposer(composerRow("s1"));
    // The busy reply gives the card a hint and a park reason. Without it, the checks that closing
    // clears both would pass on a card that never had them.
    answer("session-chat-attachability", probeReply({{"reason", "native_target_busy"}}));
    ASSERT_TRUE(cardState().petComposeHint.get());
    QueuedSessionTurn waiting;
    waiting.clientTurnId = QStringLiteral("T1");
    cardState().petComposeDraft.set("edited text");
    // A failed send is cleared by closing, whereas a send in flight is kept, so this test must not
    // use the sending phase.
    cardState().petSendPhase.set(SessionSendPhase::failed("no"));
    cardState().petSentText.set(QStringLiteral("sent before"));
    cardState().petQueuedTurns.set({waiting});
    cardState().petQueueNote.set(QStringLiteral("That message is already on its way."));
    cardState().petExpandedTurnID.set(waiting.clientTurnId);
    cardState().petEditingTurn.set(waiting);
    cardState().setPetDraftBeforeEdit(QStringLiteral("draft put aside"));

    pet().composer.closePetComposer();
    EXPECT_FALSE(cardState().petComposeTarget.get());
    EXPECT_EQ(cardState().petComposeDraft.get(), QString());
    EXPECT_EQ(cardState().petSendPhase.get(), SessionSendPhase::idle());
    EXPECT_FALSE(cardState().petSentText.get());
    EXPECT_FALSE(cardState().petComposeHint.get());
    EXPECT_TRUE(cardState().petQueuedTurns->isEmpty());
    EXPECT_FALSE(cardState().petQueueNote.get());
    EXPECT_FALSE(cardState().petExpandedTurnID.get());
    EXPECT_FALSE(cardState().petEditingTurn.get());
    EXPECT_FALSE(cardState().petComposeParkReason());
    EXPECT_EQ(cardState().petDraftBeforeEdit(), QString());
}

TEST_F(PetComposerTest, ProbeVerdictsSetHintBlockOrParkReason) {
    struct ProbeCase {
        const char* name;
        QString provider;
        QJsonObject details;
        std::optional<QString> hint;
        SessionSendPhase phase;
        std::optional<QString> parkReason;
    };
    // Only the busy reason parks. A missing route or an expired binding blocks sending, and a
    // Codex session with two owners gets a hint while its phase stays idle.
    const ProbeCase cases[] = {
        {"route absent", "claude", {{"state", "route_absent"}}, std::nullopt,
         SessionSendPhase::blocked("Update the Kiv server to message a session from here."), std::nullopt},
        {"codex owned elsewhere", "codex", {{"attachable", true}, {"ownerCount", 2}},
         QStringLiteral("Open in another app. The reply lands in the transcript, not that window."),
         SessionSendPhase::idle(), std::nullopt},
        {"attachable, no owner", "claude", {{"state", "verdict"}, {"attachable", true}, {"ownerCount", 0}},
         std::nullopt, SessionSendPhase::idle(), std::nullopt},
        {"expired binding without copy", "claude", {{"attachable", false}, {"reason", "binding_expired"}},
         std::nullopt, SessionSendPhase::blocked("Kiv cannot reach this session right now."), std::nullopt},
        {"busy turn parks", "claude", {{"reason", "native_target_busy"}},
         SessionQueueTexts::parkHint(composerRow("s1")), SessionSendPhase::idle(),
         QStringLiteral("native_target_busy")},
    };
    for (const ProbeCase& c : cases) {
        // Four of the five cases open the same claude session, so the card is closed first to keep
        // one verdict from carrying over into the next.
        pet().composer.closePetComposer();
        pet().composer.openPetComposer(composerRow("s1", c.provider));
        answer("session-chat-attachability", probeReply(c.details));
        EXPECT_EQ(cardState().petComposeHint.get(), c.hint) << c.name;
        EXPECT_EQ(cardState().petSendPhase.get(), c.phase) << c.name;
        EXPECT_EQ(cardState().petComposeParkReason(), c.parkReason) << c.name;
    }
}

TEST_F(PetComposerTest, ProbeForALeftSessionIsDropped) {
    pet().composer.openPetComposer(composerRow("s1"));
    pet().composer.closePetComposer();
    // The same reply blocks sending when the card is open, as in the first case of the verdict
    // table, so an idle phase here shows that the late answer was ignored.
    answer("session-chat-attachability", probeReply({{"state", "route_absent"}}));
    EXPECT_EQ(cardState().petSendPhase.get(), SessionSendPhase::idle());
}

TEST_F(PetComposerTest, ReopeningKeepsTheDraftAndAnotherSessionStartsEmpty) {
    pet().composer.openPetComposer(composerRow("s1"));
    cardState().petComposeDraft.set("hello");
    cardState().petSendPhase.set(SessionSendPhase::failed("no"));
    // Opening the same session again keeps the typed text, but it clears the failed phase and
    // probes once more, although the first probe has not been answered.
    pet().composer.openPetComposer(composerRow("s1"));
    EXPECT_EQ(cardState().petComposeDraft.get(), "hello");
    EXPECT_EQ(cardState().petSendPhase.get(), SessionSendPhase::idle());
    EXPECT_EQ(callsOf("session-chat-attachability"), 2);
    pet().composer.openPetComposer(composerRow("s2"));
    EXPECT_EQ(cardState().petComposeDraft.get(), QString());
    EXPECT_EQ(pet().petFocusID.get(), "claude:s2");
}

TEST_F(PetComposerTest, ASendInFlightSurvivesClosingAndBlocksOpeningElsewhere) {
    pet().composer.openPetComposer(composerRow("s1"));
    cardState().petSendPhase.set(SessionSendPhase::sending());
    // The draft is still empty here and would yield by itself, so it is the running send that
    // holds the card against an outside click.
    EXPECT_FALSE(pet().composer.petComposerYieldsToOutsideClick());
    pet().composer.closePetComposer();
    EXPECT_EQ(cardState().petSendPhase.get(), SessionSendPhase::sending());
    pet().composer.openPetComposer(composerRow("s1"));
    pet().composer.openPetComposer(composerRow("s2"));
    // Read after both attempts: while the send runs, the card ends up without a target whether
    // asked for its own session or for another one.
    EXPECT_EQ(cardState().petComposeTarget.get(), std::nullopt);
}

TEST_F(PetComposerTest, OutsideClickYieldsOnlyForABlankDraft) {
    pet().composer.openPetComposer(composerRow("s1"));
    // Spaces and line breaks alone count as blank, so this draft yields to the click, while a
    // single "x" does not.
    cardState().petComposeDraft.set(" \n ");
    EXPECT_TRUE(pet().composer.petComposerYieldsToOutsideClick());
    cardState().petComposeDraft.set("x");
    EXPECT_FALSE(pet().composer.petComposerYieldsToOutsideClick());
}

TEST_F(PetComposerTest, ScheduledJobsCannotBeMessaged) {
    ClaudeSession job = composerRow("s1");
    // The origin is all that sets this row apart from an ordinary running session.
    job.origin = QStringLiteral("job");
    EXPECT_FALSE(pet().composer.canMessagePetSession(job));
}

}  // namespace
