// The open session's queue in the chat on the scripted helper: editing a waiting message, replacing
// it (every ending that neither sends nor queues the new text keeps it), cancelling one, and leaving
// an edit.
#include <gtest/gtest.h>

#include "session_chat_fixture.h"
#include "support-app/printers.h"

namespace {

// Sets up the edit that the replace tests start from. A replace takes two calls, cancelling the
// old turn and then parking the new text, and the tests differ in where that sequence stops.
class SessionChatReplaceTest : public SessionChatTest {
protected:
    // Opens the row with one waiting turn "OLD" (full text in the ledger) and starts editing it.
    QueuedSessionTurn editQueuedTurn(const ClaudeSession& row) {
        // The listing below carries an id and a position but no text, so the prompt has to be
        // remembered under the same id for the edit to show it.
        chat().queueOperations().rememberQueuedPrompt(row, QStringLiteral("OLD-TURN-1"), QStringLiteral("old text"));
        open(row);
        answerProbe();
        answer(QStringLiteral("session-chat-queued"),
               chatReply(R"({"state":"listed","turns":[{"clientTurnId":"OLD-TURN-1","position":0}]})"));
        // `value(0)` gives a default turn if the list came back empty, and the draft expectation
        // below then fails instead of the access crashing.
        const QueuedSessionTurn turn = chat().chatQueuedTurns.get().value(0);
        // Typed before the edit begins, because this is the draft that has to return when the edit
        // is left.
        type(QStringLiteral("my draft"));
        chat().beginEditingChatTurn(turn);
        EXPECT_EQ(chat().chatDraft.get(), QStringLiteral("old text"));
        EXPECT_EQ(chat().chatQueueNote.get(), QStringLiteral("Editing a queued message. Send replaces it."));
        return turn;
    }
};

// The old message is already gone when the park is refused, so the new text exists nowhere but
// here and has to stay in the draft.
TEST_F(SessionChatReplaceTest, aFailedParkAfterTheCancelKeepsTheNewText) {
    allowThreads();
    editQueuedTurn(chatRow("s1"));
    type(QStringLiteral("new text"));
    chat().sendChatMessage();
    // The send stays locked from the cancel to the park's answer.
    EXPECT_TRUE(chat().chatSending.get());
    answer(QStringLiteral("session-chat-queue-cancel"), chatReply(R"({"state":"cancelled","status":""})"));
    // The park goes out by itself once the cancel is answered, with the new text on standard
    // input.
    EXPECT_EQ(helper.request(latestCall(QStringLiteral("session-chat-queue"))).standardInput, QByteArray("new text"));
    answer(QStringLiteral("session-chat-queue"), chatReply(R"({"state":"route_absent"})"));
    EXPECT_EQ(chat().chatQueueNote.get(),
              QStringLiteral("The old message was cancelled, but the new one was not queued: Update the Kiv server to "
                             "queue a message behind a running turn."));
    EXPECT_EQ(chat().chatDraft.get(), QStringLiteral("new text"));
    // The edit is over although the park failed, since the turn it pointed at has been cancelled.
    EXPECT_FALSE(chat().chatEditingTurn.get());
    EXPECT_FALSE(chat().chatSending.get());
}

TEST_F(SessionChatReplaceTest, aParkFailingAfterTheSessionWasLeftReturnsTheTextWhenItIsOpenedAgain) {
    allowThreads();
    const ClaudeSession row = chatRow("s1");
    editQueuedTurn(row);
    type(QStringLiteral("new text"));
    chat().sendChatMessage();
    // Leaves between the cancel's call and its answer, so both answers arrive while another
    // session is open.
    open(chatRow("s2"));
    answer(QStringLiteral("session-chat-queue-cancel"), chatReply(R"({"state":"cancelled"})"));
    ASSERT_GE(latestCall(QStringLiteral("session-chat-queue")), 0) << "the park runs although the session was left";
    // A failed run puts its own message after the same lead-in that a refused park gets.
    answer(QStringLiteral("session-chat-queue"), refusal(QStringLiteral("Server stopped")));
    // The draft now on screen belongs to "s2", so the returned text must not land in it.
    EXPECT_TRUE(chat().chatDraft.get().isEmpty());
    // Opening the first session again is what brings both the text and the note back.
    open(row);
    EXPECT_EQ(chat().chatDraft.get(), QStringLiteral("new text"));
    EXPECT_EQ(chat().chatQueueNote.get(),
              QStringLiteral("The old message was cancelled, but the new one was not queued: Server stopped"));
}

TEST_F(SessionChatReplaceTest, aReplaceBehindOthersSaysItsPlace) {
    allowThreads();
    const ClaudeSession row = chatRow("s1");
    chat().queueOperations().rememberQueuedPrompt(row, QStringLiteral("OLD-TURN-1"), QStringLiteral("old text"));
    open(row);
    answerProbe();
    // The edited turn stands in the middle, with one turn ahead of it and one behind.
    answer(QStringLiteral("session-chat-queued"),
           chatReply(R"({"state":"listed","turns":[{"clientTurnId":"A-TURN-01","position":0},)"
                     R"({"clientTurnId":"OLD-TURN-1","position":1},{"clientTurnId":"B-TURN-01","position":2}]})"));
    chat().beginEditingChatTurn(chat().chatQueuedTurns.get().value(1));
    type(QStringLiteral("newer"));
    chat().sendChatMessage();
    answer(QStringLiteral("session-chat-queue-cancel"), chatReply(R"({"state":"cancelled"})"));
    answer(QStringLiteral("session-chat-queue"), chatReply(R"({"state":"parked","position":9})"));
    // The line says 3 and not the reply's 9: of three listed turns one was cancelled, and the new
    // one joins behind the two that are left.
    EXPECT_EQ(chat().chatMessages.get().last().text,
              QStringLiteral("Replaced, now 3 in line. It lands when this turn ends."));
    EXPECT_TRUE(chat().chatDraft.get().isEmpty());
    EXPECT_FALSE(chat().chatSending.get());
}

// The free thread would normally send the draft at once, but by then the draft holds the text of
// another waiting message. Sending it would replace or send something the user did not ask for.
TEST_F(SessionChatReplaceTest, aFreeThreadFoundWhileAnotherMessageIsEditedLeavesThatEditAlone) {
    allowThreads();
    const ClaudeSession row = chatRow("s1");
    chat().queueOperations().rememberQueuedPrompt(row, QStringLiteral("OLD-TURN-1"), QStringLiteral("old text"));
    // Both prompts are remembered, so either turn can be opened for editing.
    chat().queueOperations().rememberQueuedPrompt(row, QStringLiteral("NEXT-TURN1"), QStringLiteral("next text"));
    open(row);
    answerProbe();
    answer(QStringLiteral("session-chat-queued"),
           chatReply(R"({"state":"listed","turns":[{"clientTurnId":"OLD-TURN-1","position":0},)"
                     R"({"clientTurnId":"NEXT-TURN1","position":1}]})"));
    chat().beginEditingChatTurn(chat().chatQueuedTurns.get().value(0));
    type(QStringLiteral("new text"));
    chat().sendChatMessage();
    answer(QStringLiteral("session-chat-queue-cancel"), chatReply(R"({"state":"cancelled"})"));
    // While the new text is being parked, the user starts editing the other waiting message.
    chat().beginEditingChatTurn(chat().chatQueuedTurns.get().value(1));
    // Counted just before the answer, so a send triggered by the free thread would show.
    const qsizetype sendsBefore = callsOf(QStringLiteral("session-chat-send"));
    answer(QStringLiteral("session-chat-queue"), chatReply(R"({"state":"thread_free"})"));
    // The one cancel is the one that belonged to the first replace.
    EXPECT_EQ(callsOf(QStringLiteral("session-chat-queue-cancel")), 1) << "the other message is not replaced";
    EXPECT_EQ(callsOf(QStringLiteral("session-chat-send")), sendsBefore);
    // The queue has not been listed again since, so index 1 is still the turn whose edit was
    // begun.
    EXPECT_EQ(chat().chatEditingTurn.get(), chat().chatQueuedTurns.get().value(1));
    EXPECT_EQ(chat().chatQueueNote.get(),
              QStringLiteral("The old message was cancelled and the session is free now. Send this as a new message."));
    EXPECT_FALSE(chat().chatSending.get());
    chat().cancelEditingChatTurn();
    // The new text takes the place of the draft saved for this edit and appears once the edit
    // ends.
    EXPECT_EQ(chat().chatDraft.get(), QStringLiteral("new text")) << "leaving the edit gives the new text back";
}

// Every ending of a replace that neither sends nor queues the new text leaves it in the draft with
// its note, both while the user stays and when the session is opened again after leaving it.
struct ReplaceEndingCase {
    const char* name;
    QByteArray cancelReply;  // empty: the cancel run fails with "Server stopped"
    QByteArray parkReply;    // empty: the cancel's answer ends the replace
    // Expected whenever the text is back in the draft. The free thread case does not reach this
    // check while the user stays, because the text is sent then.
    const char* note;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name; otherwise it
// would dump the struct's bytes.
void PrintTo(const ReplaceEndingCase& c, std::ostream* out) { *out << c.name; }

// The bool tells whether the user goes to another session before the cancel is answered.
class SessionChatReplaceEndingTest : public SessionChatReplaceTest,
                                     public ::testing::WithParamInterface<std::tuple<ReplaceEndingCase, bool>> {};

TEST_P(SessionChatReplaceEndingTest, theNewTextIsSentQueuedOrBackInTheDraft) {
    const auto& [c, leaves] = GetParam();
    allowThreads();
    const ClaudeSession row = chatRow("s1");
    editQueuedTurn(row);
    type(QStringLiteral("new text"));
    chat().sendChatMessage();
    // Leaving this early makes both the cancel's and the park's answers arrive with "s2" open.
    if (leaves) open(chatRow("s2"));
    answer(QStringLiteral("session-chat-queue-cancel"),
           c.cancelReply.isEmpty() ? refusal(QStringLiteral("Server stopped")) : chatReply(c.cancelReply));
    // Only an accepted cancel leads to a park; the other cases end with the cancel and have no
    // such call to answer.
    if (!c.parkReply.isEmpty()) answer(QStringLiteral("session-chat-queue"), chatReply(c.parkReply));
    // Taken after the park's answer, so the check below needs a send made later, such as the one
    // that follows the attach.
    const qsizetype sendsBefore = callsOf(QStringLiteral("session-chat-send"));
    if (leaves) {
        EXPECT_TRUE(chat().chatDraft.get().isEmpty()) << "the other session's draft is left alone";
        open(row);
    }
    // A free thread sends the text by itself only while the session is still open. After leaving,
    // the text goes back to the draft with the note, as in the other endings.
    const bool sentAgain = !leaves && c.parkReply.contains("thread_free");
    if (sentAgain) {
        // The thread is free again: the new text goes out as an ordinary turn.
        if (callsOf(QStringLiteral("session-chat-attach")) > 0) answerAttach();
        ASSERT_GT(callsOf(QStringLiteral("session-chat-send")), sendsBefore);
        EXPECT_EQ(helper.request(latestCall(QStringLiteral("session-chat-send"))).standardInput,
                  QByteArray("new text"));
        // The expectations below are for text that came back, which does not hold for text that
        // was sent.
        return;
    }
    EXPECT_EQ(chat().chatDraft.get(), QStringLiteral("new text"));
    EXPECT_EQ(chat().chatQueueNote.get(), QString::fromUtf8(c.note));
    EXPECT_FALSE(chat().chatSending.get());
}

// Five endings, each with the user staying and leaving, make ten tests. An empty pair of replies,
// as in "cancelFailed", stands for a cancel whose run fails.
INSTANTIATE_TEST_SUITE_P(
    Endings, SessionChatReplaceEndingTest,
    ::testing::Combine(
        ::testing::Values(
            ReplaceEndingCase{"alreadyDelivering", R"({"state":"already_delivering"})", {},
                              "Too late to edit: the session already has it. Send this as a new message if you still "
                              "want it."},
            ReplaceEndingCase{"unavailable", R"({"state":"route_absent"})", {},
                              "Update the Kiv server to cancel a queued message."},
            ReplaceEndingCase{"cancelFailed", {}, {}, "Server stopped"},
            ReplaceEndingCase{"threadFree", R"({"state":"cancelled"})", R"({"state":"thread_free"})",
                              "The old message was cancelled and the session is free now. Send this as a new "
                              "message."},
            ReplaceEndingCase{"parkFailed", R"({"state":"cancelled"})", R"({"state":"route_absent"})",
                              "The old message was cancelled, but the new one was not queued: Update the Kiv server "
                              "to queue a message behind a running turn."}),
        ::testing::Bool()),
    [](const ::testing::TestParamInfo<std::tuple<ReplaceEndingCase, bool>>& info) {
        // Test names have to be unique and limited to letters, digits and underscores, for example
        // "threadFreeAfterLeaving".
        return std::string(std::get<0>(info.param).name) + (std::get<1>(info.param) ? "AfterLeaving" : "WhileThere");
    });

TEST_F(SessionChatReplaceTest, aCancelNotesItsOutcomeAndReloadsTheQueueAndTheSessions) {
    // The state alone does not decide the note: "cancelled" with the status "delivering" reports
    // that the cancel came too late.
    const struct {
        const char* reply;
        const char* note;
    } cancelRows[] = {
        {R"({"state":"cancelled"})", "Cancelled. It will not be sent."},
        {R"({"state":"cancelled","status":"delivering"})", "Too late to cancel: the session already has it."},
        {R"({"state":"unknown_turn"})", "That message is no longer queued."},
        {R"({"state":"route_absent"})", "Update the Kiv server to cancel a queued message."},
    };
    allowThreads();
    const QueuedSessionTurn turn = editQueuedTurn(chatRow("s1"));
    // Leaves the edit, so the rows below cancel a turn that is merely waiting.
    chat().cancelEditingChatTurn();
    for (const auto& row : cancelRows) {
        // Counted anew in each round, because every round adds one queue load and one session list
        // load.
        const qsizetype loads = callsOf(QStringLiteral("session-chat-queued"));
        const qsizetype lists = callsOf(QStringLiteral("claude-sessions"));
        chat().cancelChatQueuedTurn(turn);
        EXPECT_EQ(chat().chatQueueNote.get(), std::nullopt) << "the earlier note goes at once";
        EXPECT_EQ(argumentAfter(latestCall(QStringLiteral("session-chat-queue-cancel")),
                                QStringLiteral("--client-turn-id")),
                  QStringLiteral("OLD-TURN-1"));
        answer(QStringLiteral("session-chat-queue-cancel"), chatReply(row.reply));
        EXPECT_EQ(chat().chatQueueNote.get(), QString::fromUtf8(row.note)) << row.reply;
        // Both lists are loaded again whatever the outcome, even when the server lacks the route.
        EXPECT_EQ(callsOf(QStringLiteral("session-chat-queued")), loads + 1) << row.reply;
        EXPECT_EQ(callsOf(QStringLiteral("claude-sessions")), lists + 1) << row.reply;
        // Closes the load this round started and lists the turn as waiting again, so the next
        // round can cancel it.
        answer(QStringLiteral("session-chat-queued"),
               chatReply(R"({"state":"listed","turns":[{"clientTurnId":"OLD-TURN-1","position":0}]})"));
    }
    // A message no longer waiting cannot be cancelled, and an answer for a left session is dropped.
    const qsizetype cancels = callsOf(QStringLiteral("session-chat-queue-cancel"));
    // Same id, other status: the refusal to call the helper rests on the status of the turn passed
    // in.
    QueuedSessionTurn delivering = turn;
    delivering.status = QStringLiteral("delivering");
    chat().cancelChatQueuedTurn(delivering);
    EXPECT_EQ(callsOf(QStringLiteral("session-chat-queue-cancel")), cancels);
    chat().cancelChatQueuedTurn(turn);
    // Opened while the cancel is out, so its answer must not put a note on "s2".
    open(chatRow("s2"));
    answer(QStringLiteral("session-chat-queue-cancel"), chatReply(R"({"state":"cancelled"})"));
    EXPECT_EQ(chat().chatQueueNote.get(), std::nullopt);
}

TEST_F(SessionChatReplaceTest, leavingAnEditGivesTheEarlierDraftBackAndCancelsNothing) {
    allowThreads();
    const ClaudeSession row = chatRow("s1");
    editQueuedTurn(row);
    type(QStringLiteral("changed my mind"));
    // Drops "changed my mind" and restores what was typed before the edit; the queued message
    // itself stays as it was.
    chat().cancelEditingChatTurn();
    EXPECT_EQ(chat().chatEditingTurn.get(), std::nullopt);
    EXPECT_EQ(chat().chatDraft.get(), QStringLiteral("my draft"));
    EXPECT_EQ(chat().chatQueueNote.get(), std::nullopt);
    EXPECT_EQ(callsOf(QStringLiteral("session-chat-queue-cancel")), 0);
    // Leaving again changes nothing.
    chat().cancelEditingChatTurn();
    // The draft was given back once already, so leaving without an edit must not overwrite it.
    EXPECT_EQ(chat().chatDraft.get(), QStringLiteral("my draft"));
}

}  // namespace
