// The pet card's queue: what a listing shows and prunes, the refresh chain, stale answers, cancel
// notes, editing a waiting message and the poll's reload when its count differs.
#include "controller/sessions/session_queue_texts.h"
#include "pet_message_fixture.h"

namespace {

class PetQueueTest : public PetMessageFixture {
protected:
    // Builds a live poll answer with one running session. Its queuedTurns is the count that the
    // poll compares with the queue the card shows.
    static HelperResult petQueuePollReply(const QString& sessionId, qint64 queuedTurns) {
        const QJsonObject row{{"id", sessionId}, {"provider", "claude"}, {"state", "running"},
                              {"name", "Work"},  {"queuedTurns", queuedTurns}, {"updatedAt", "2025-03-14T09:00:00Z"}};
        return messageReply({{"sessions", QJsonArray{row}}});
    }
    // Asks the ledger with a turn that carries nothing but its id, so a true result means the full
    // text was found by session and turn id, not taken from the turn itself.
    bool ledgerHolds(const ClaudeSession& row, const QString& clientTurnId) {
        QueuedSessionTurn turn;
        turn.clientTurnId = clientTurnId;
        return chat().queueOperations().queuedTurnHasFullText(row, turn);
    }
};

TEST_F(PetQueueTest, AListingShowsItsQueueablePartAndPrunesOnlyItsSessionsPrompts) {
    const ClaudeSession row = messageRow("s1");
    const ClaudeSession other = messageRow("s2");
    SessionQueueOperations& ledger = chat().queueOperations();
    // The three prompts cover the pruning cases: one missing from the listing, one listed but
    // already completed, and one that belongs to a session the listing says nothing about.
    ledger.rememberQueuedPrompt(row, "GONEGONE", "gone");
    ledger.rememberQueuedPrompt(row, "DONEDONE", "done but listed");
    ledger.rememberQueuedPrompt(other, "ELSEWHERE", "another session's");
    openOn(row, {waitingTurn("AAAAAAAA"), waitingTurn("DONEDONE", "completed"), waitingTurn("RRRRRRRR", "refused")});

    QStringList shown;
    for (const QueuedSessionTurn& turn : cardState().petQueuedTurns.get()) shown << turn.clientTurnId;
    // The completed turn is left out of the card, while a refused one stays visible.
    EXPECT_EQ(shown, (QStringList{"AAAAAAAA", "RRRRRRRR"}));
    EXPECT_FALSE(ledgerHolds(row, "GONEGONE"));
    // Pruning goes by the full listing and not by the rows shown: DONEDONE is hidden from the
    // card, but its text stays because the helper still lists it.
    EXPECT_TRUE(ledgerHolds(row, "DONEDONE"));
    EXPECT_TRUE(ledgerHolds(other, "ELSEWHERE"));
}

TEST_F(PetQueueTest, AQueueWithMessagesRefreshesEveryFifteenSecondsUntilItEmpties) {
    openOn(messageRow("s1"), {waitingTurn("AAAAAAAA")});
    // Opening the card made the first load. At 14.9 s the count is still 1, and at 15 s the second
    // load goes out.
    clock.advance(14.9);
    EXPECT_EQ(callsOf("session-chat-queued"), 1);
    clock.advance(0.1);
    EXPECT_EQ(callsOf("session-chat-queued"), 2);
    answer("session-chat-queued", queueListReply({}));
    EXPECT_TRUE(cardState().petQueuedTurns->isEmpty());
    // Thirty seconds cover two refresh periods, so a chain that went on after the empty answer
    // would show up in the count.
    clock.advance(30);
    EXPECT_EQ(callsOf("session-chat-queued"), 2);

    // A failed load keeps the shown queue and ends the chain.
    openOn(messageRow("s2"), {waitingTurn("BBBBBBBB")});
    clock.advance(15);
    answer("session-chat-queued", refusal("helper down"));
    EXPECT_EQ(cardState().petQueuedTurns->size(), 1);
    const qsizetype loads = callsOf("session-chat-queued");
    clock.advance(30);
    EXPECT_EQ(callsOf("session-chat-queued"), loads);
}

TEST_F(PetQueueTest, AnswersForALeftSessionAreDropped) {
    pet().composer.openPetComposer(messageRow("s1"));
    // This load is left unanswered on purpose, so that the switch to s2 meets a request still in
    // flight.
    const qsizetype firstLoad = latestCall("session-chat-queued");
    pet().composer.openPetComposer(messageRow("s2"));
    EXPECT_TRUE(helper.isCancelled(firstLoad));
    answer("session-chat-queued", queueListReply({waitingTurn("BBBBBBBB")}));
    EXPECT_EQ(cardState().petQueuedTurns->size(), 1);

    pet().queue.cancelPetQueuedTurn(cardState().petQueuedTurns->first());
    // The card closes while the cancel is running. Its late answer may neither write a note on the
    // closed card nor bring the queue back.
    pet().composer.closePetComposer();
    answer("session-chat-queue-cancel", messageReply({{"state", "cancelled"}}));
    EXPECT_EQ(cardState().petQueueNote.get(), std::nullopt);
    EXPECT_TRUE(cardState().petQueuedTurns->isEmpty());
}

TEST_F(PetQueueTest, ACancelNotesItsOutcomeAndReloadsQueueAndSessions) {
    // In the second row the state says cancelled but the status says delivering, and the status
    // wins: the user must not read that a message was stopped when the session has it.
    const struct {
        QJsonObject reply;
        QString note;
    } cancelRows[] = {
        {{{"state", "cancelled"}}, "Cancelled. It will not be sent."},
        {{{"state", "cancelled"}, {"status", "delivering"}}, "Too late to cancel: the session already has it."},
        {{{"state", "unknown_turn"}}, "That message is no longer queued."},
    };
    openOn(messageRow("s1"), {waitingTurn("AAAAAAAA")});
    for (const auto& row : cancelRows) {
        // Counts are taken afresh in each round, because the reloads of the earlier rounds add to
        // the totals.
        const qsizetype loads = callsOf("session-chat-queued");
        const qsizetype polls = callsOf("session-pet-live");
        pet().queue.cancelPetQueuedTurn(cardState().petQueuedTurns->first());
        EXPECT_EQ(argumentAfter("session-chat-queue-cancel", "--client-turn-id"), "AAAAAAAA");
        answer("session-chat-queue-cancel", messageReply(row.reply));
        EXPECT_EQ(cardState().petQueueNote.get(), row.note);
        EXPECT_EQ(callsOf("session-chat-queued"), loads + 1);
        EXPECT_EQ(callsOf("session-pet-live"), polls + 1);
        // Listing the same turn again gives the next round a waiting message to cancel.
        answer("session-chat-queued", queueListReply({waitingTurn("AAAAAAAA")}));
        answer("session-pet-live", messageReply({{"sessions", QJsonArray{}}}));
    }
    // A message no longer waiting cannot be cancelled.
    const qsizetype cancels = callsOf("session-chat-queue-cancel");
    QueuedSessionTurn delivering = cardState().petQueuedTurns->first();
    // Just this copy is changed; the card's own row still counts as waiting. The guard therefore
    // has to read the status of the turn it is handed.
    delivering.status = "delivering";
    pet().queue.cancelPetQueuedTurn(delivering);
    EXPECT_EQ(callsOf("session-chat-queue-cancel"), cancels);
}

TEST_F(PetQueueTest, EditingFillsTheDraftAndEscapeGivesTheEarlierDraftBack) {
    const ClaudeSession row = messageRow("s1");
    // The ledger knows the full text of the first turn but not of the second, which sets up both
    // ways of filling the draft below.
    chat().queueOperations().rememberQueuedPrompt(row, "AAAAAAAA", "the whole message");
    pet().composer.openPetComposer(row);
    answer("session-chat-attachability", messageReply({{"reason", "native_thread_working"}}));
    answer("session-chat-queued", queueListReply({waitingTurn("AAAAAAAA"), waitingTurn("BBBBBBBB")}));
    cardState().petComposeDraft.set("my draft");

    pet().queue.beginEditingPetTurn(cardState().petQueuedTurns->at(0));
    EXPECT_EQ(cardState().petComposeDraft.get(), "the whole message");
    EXPECT_EQ(cardState().petComposeHint.get(),
              "Editing a queued message. Return replaces it; Escape keeps it as it was.");
    // The second edit starts without leaving the first. The draft set aside must stay "my draft"
    // and not become the first message's text, as the check after Escape shows.
    pet().queue.beginEditingPetTurn(cardState().petQueuedTurns->at(1));
    EXPECT_EQ(cardState().petComposeDraft.get(), "BBBBBBBB preview");
    EXPECT_TRUE(cardState().petComposeHint.get()->startsWith("Editing a queued message. Only its first 80 characters"));

    // The first Escape ends the edit and leaves the card open; a second one, with no edit running,
    // closes it.
    pet().composer.escapePetComposer();
    EXPECT_TRUE(cardState().petComposeTarget.get());
    EXPECT_EQ(cardState().petEditingTurn.get(), std::nullopt);
    EXPECT_EQ(cardState().petComposeDraft.get(), "my draft");
    EXPECT_EQ(cardState().petComposeHint.get(), SessionQueueTexts::parkHint(row));
    // Starting and leaving an edit sends nothing to the helper, so the waiting message keeps its
    // place.
    EXPECT_EQ(callsOf("session-chat-queue-cancel"), 0);
    pet().composer.escapePetComposer();
    EXPECT_FALSE(cardState().petComposeTarget.get());
}

TEST_F(PetQueueTest, RowsUnfoldOneAtATime) {
    openOn(messageRow("s1"), {waitingTurn("AAAAAAAA"), waitingTurn("BBBBBBBB")});
    pet().queue.togglePetExpandedTurn(cardState().petQueuedTurns->at(0));
    EXPECT_EQ(cardState().petExpandedTurnID.get(), "AAAAAAAA");
    pet().queue.togglePetExpandedTurn(cardState().petQueuedTurns->at(1));
    EXPECT_EQ(cardState().petExpandedTurnID.get(), "BBBBBBBB");
    // Toggling the row that is already unfolded folds it, which leaves no row expanded.
    pet().queue.togglePetExpandedTurn(cardState().petQueuedTurns->at(1));
    EXPECT_EQ(cardState().petExpandedTurnID.get(), std::nullopt);
}

TEST_F(PetQueueTest, APollCountingOtherwiseReloadsTheQueue) {
    openOn(messageRow("s1"), {waitingTurn("AAAAAAAA"), waitingTurn("DDDDDDDD", "delivering")});
    const qsizetype loads = callsOf("session-chat-queued");
    pet().poll.loadPetSessions();
    // The card lists two turns but one is being delivered, so a poll count of 1 agrees with the
    // single waiting turn and causes no load. The count of 2 further down differs and causes one.
    answer("session-pet-live", petQueuePollReply("s1", 1));
    EXPECT_EQ(callsOf("session-chat-queued"), loads);
    pet().poll.loadPetSessions();
    answer("session-pet-live", petQueuePollReply("s1", 2));
    EXPECT_EQ(callsOf("session-chat-queued"), loads + 1);
    EXPECT_EQ(cardState().petComposeTarget.get()->id, "claude:s1");
}

}  // namespace
