// The pet card's send: how a post's reply reads, the attach and re-attach roads, parking behind a
// busy turn, replacing a waiting message, the self-close and answers for a card closed meanwhile.
#include "controller/sessions/session_queue_texts.h"
#include "pet_message_fixture.h"

namespace {

class PetSendTest : public PetMessageFixture {};

// The outcome is worked out by a static function from the reply's details alone, so the table runs
// without opening a card or scripting the helper.
TEST_F(PetSendTest, PostRepliesBecomeOutcomes) {
    using Kind = PetSend::PetTurnOutcome::Kind;
    // Reattach and park rows carry an idle phase because the send is not over yet and there is
    // nothing to tell the user. A reply's own copy replaces the default text for a completed turn
    // but not for a queued one. An unknown refusal reason and a missing state both end as a plain
    // refusal, so an unfamiliar reply does not read as success. Only the ambiguous row sets
    // mayHaveLanded.
    const struct {
        const char* name;
        QJsonObject details;
        Kind kind;
        SessionSendPhase phase;
        bool mayHaveLanded;
    } postRows[] = {
        {"live, no copy", {{"state", "completed"}, {"via", "live"}}, Kind::settled,
         SessionSendPhase::landed("Landed in the live session."), false},
        {"transcript, no copy", {{"state", "completed"}, {"via", "transcript"}}, Kind::settled,
         SessionSendPhase::landed("Sent."), false},
        {"completed with copy", {{"state", "completed"}, {"reasonCopy", "Done."}}, Kind::settled,
         SessionSendPhase::landed("Done."), false},
        {"queued ignores the copy", {{"state", "queued"}, {"reasonCopy", "x"}}, Kind::settled,
         SessionSendPhase::queued("Sent. Kiv is opening the thread; the reply lands in its transcript."), false},
        {"disabled", {{"state", "disabled"}}, Kind::settled,
         SessionSendPhase::failed("Continue agent threads is off in Settings."), false},
        {"ambiguous", {{"state", "ambiguous"}}, Kind::settled,
         SessionSendPhase::failed("Kiv cannot tell whether this landed. Check the session before sending again."),
         true},
        {"stale binding", {{"state", "refused"}, {"reason", "unknown_binding"}}, Kind::reattach,
         SessionSendPhase::idle(), false},
        {"busy turn", {{"state", "refused"}, {"reason", "native_thread_working"}}, Kind::park, SessionSendPhase::idle(),
         false},
        {"other refusal", {{"state", "refused"}, {"reason", "nope"}}, Kind::settled,
         SessionSendPhase::failed("The message was refused."), false},
        {"no state", {}, Kind::settled, SessionSendPhase::failed("The message was refused."), false},
    };
    for (const auto& row : postRows) {
        const PetSend::PetTurnOutcome outcome =
            PetSend::postPetTurnOutcome(*JSONValue::fromJson(row.details).objectValue());
        EXPECT_EQ(outcome.kind, row.kind) << row.name;
        EXPECT_EQ(outcome.phase, row.phase) << row.name;
        EXPECT_EQ(outcome.mayHaveLanded, row.mayHaveLanded) << row.name;
    }
}

TEST_F(PetSendTest, AnExpiredBindingIsDroppedAndAFreshAttachPostsTheTrimmedPrompt) {
    const ClaudeSession row = messageRow("s1");
    // The test relies on this binding counting as expired by the time of the send. Its id and
    // epoch differ from the fresh ones, so the arguments checked later show which binding was
    // used.
    chat().rememberBinding(row, SessionChatBinding{"old", 1, "owner", 1000});
    openOn(row);
    typeAndSend("\n  hello there \n");
    // While the attach is pending the card already shows the sending state: the trimmed text has
    // moved from the draft to petSentText, and nothing is posted before a binding exists.
    EXPECT_EQ(cardState().petSendPhase.get(), SessionSendPhase::sending());
    EXPECT_EQ(cardState().petSentText.get(), "hello there");
    EXPECT_EQ(cardState().petComposeDraft.get(), QString());
    EXPECT_EQ(callsOf("session-chat-send"), 0);
    // The expired binding has left the cache as well, so a later send cannot pick it up again.
    EXPECT_FALSE(chat().cachedBinding(row));

    answer("session-chat-attach", attachedReply("fresh"));
    EXPECT_EQ(argumentAfter("session-chat-send", "--binding-id"), "fresh");
    // The epoch comes from the new attach together with the id; the dropped binding had epoch 1.
    EXPECT_EQ(argumentAfter("session-chat-send", "--epoch"), "3");
    // The prompt travels on standard input and not as a command-line argument. Its outer blanks
    // and line breaks are gone.
    EXPECT_EQ(helper.request(latestCall("session-chat-send")).standardInput, QByteArray("hello there"));
    answer("session-chat-send", messageReply({{"state", "completed"}, {"via", "live"}}));
    EXPECT_EQ(cardState().petSendPhase.get(), SessionSendPhase::landed("Landed in the live session."));
    EXPECT_EQ(cardState().petSentText.get(), "hello there");

    // The binding is kept for the next send.
    clock.advance(SessionSendPhase::settleSeconds);
    openOn(row);
    typeAndSend("again");
    // The count is still the one attach of the first send, so the second send went straight to the
    // post with the cached binding.
    EXPECT_EQ(callsOf("session-chat-attach"), 1);
    EXPECT_EQ(argumentAfter("session-chat-send", "--binding-id"), "fresh");
}

TEST_F(PetSendTest, AStaleBindingCostsOneReattachUnderTheSameTurnId) {
    const ClaudeSession row = messageRow("s1");
    openOn(row);
    typeAndSend("hello");
    answer("session-chat-attach", attachedReply("b1"));
    const QString turnId = argumentAfter("session-chat-send", "--client-turn-id");
    // A UUID written with hyphens and without braces has 36 characters.
    EXPECT_EQ(turnId.size(), 36);
    answer("session-chat-send", messageReply({{"state", "refused"}, {"reason", "unknown_binding"}}));
    EXPECT_EQ(callsOf("session-chat-attach"), 2);
    answer("session-chat-attach", attachedReply("b2"));
    // The repeat uses the new binding but keeps the turn id, so both posts name the same turn and
    // not two separate messages.
    EXPECT_EQ(argumentAfter("session-chat-send", "--binding-id"), "b2");
    EXPECT_EQ(argumentAfter("session-chat-send", "--client-turn-id"), turnId);
    // The second refusal gives another reason that also means a lost binding. One re-attach is the
    // limit for a send, so this answer ends it where the first led to a new attach.
    answer("session-chat-send", messageReply({{"state", "refused"}, {"reason", "binding_expired"}}));

    EXPECT_EQ(callsOf("session-chat-attach"), 2);
    EXPECT_EQ(cardState().petSendPhase.get(),
              SessionSendPhase::failed("Kiv lost its hold on this session. Try again."));
    // Both posts were refused, so the text cannot have landed and goes back to the draft for
    // another try.
    EXPECT_EQ(cardState().petComposeDraft.get(), "hello");
    EXPECT_EQ(cardState().petSentText.get(), std::nullopt);
}

TEST_F(PetSendTest, ABusyRefusalParksUnderTheSameTurnId) {
    const ClaudeSession row = messageRow("s1");
    openOn(row);
    typeAndSend("hello");
    answer("session-chat-attach", attachedReply("b1"));
    const QString turnId = argumentAfter("session-chat-send", "--client-turn-id");
    answer("session-chat-send", messageReply({{"state", "refused"}, {"reason", "native_thread_working"}}));
    // Parking carries on the same turn after the refused post, hence the same id on a different
    // helper command.
    EXPECT_EQ(argumentAfter("session-chat-queue", "--client-turn-id"), turnId);
    answer("session-chat-queue", messageReply({{"state", "parked"}, {"position", 2}}));
    // The place in line shown here is the position from the helper's reply.
    EXPECT_EQ(cardState().petSendPhase.get(), SessionSendPhase::queued(SessionQueueTexts::parkedCopy(2)));

    // A busy attach parks too; a session found free meanwhile falls back to the refusal's text.
    clock.advance(SessionSendPhase::settleSeconds);
    const ClaudeSession other = messageRow("s2");
    openOn(other);
    typeAndSend("second");
    answer("session-chat-attach", messageReply({{"state", "refused"}, {"reason", "native_target_busy"}}));
    // An attach has already been refused in this send, so thread_free does not start another one;
    // the attach failure is reported instead. Without that stop, a session flipping between busy
    // and free could send the card round in a loop.
    answer("session-chat-queue", messageReply({{"state", "thread_free"}}));
    EXPECT_EQ(cardState().petSendPhase.get(), SessionSendPhase::failed("Kiv could not attach to this session."));
}

TEST_F(PetSendTest, AParkReasonParksWithoutAttachingUntilTheSessionIsFree) {
    const ClaudeSession row = messageRow("s1");
    pet().composer.openPetComposer(row);
    // The probe's answer gives the card a park reason before anything is typed, which is what
    // makes the send skip the attach.
    answer("session-chat-attachability", messageReply({{"reason", "native_target_busy"}}));
    typeAndSend("hello");
    EXPECT_EQ(callsOf("session-chat-attach"), 0);
    // This thread_free is handled differently from the one after a refused attach: no attach was
    // tried yet, so the park reason is dropped and the same send goes on to attach and post.
    answer("session-chat-queue", messageReply({{"state", "thread_free"}}));
    EXPECT_EQ(cardState().petComposeParkReason(), std::nullopt);
    answer("session-chat-attach", attachedReply("b1"));
    answer("session-chat-send", messageReply({{"state", "completed"}}));
    EXPECT_EQ(cardState().petSendPhase.get(), SessionSendPhase::landed("Sent."));
}

TEST_F(PetSendTest, AnAcceptedSendClosesAfterTheSettleUnlessSomethingWasTyped) {
    const ClaudeSession row = messageRow("s1");
    openOn(row);
    typeAndSend("hello");
    answer("session-chat-attach", attachedReply("b1"));
    answer("session-chat-send", messageReply({{"state", "completed"}}));
    // One load came from opening the card and one from the accepted send, which also polls the
    // sessions once.
    EXPECT_EQ(callsOf("session-chat-queued"), 2);
    EXPECT_EQ(callsOf("session-pet-live"), 1);
    // The card is still open 2.7 s after the answer and closed at 2.8 s, so the user has time to
    // read the result.
    clock.advance(2.7);
    EXPECT_TRUE(cardState().petComposeTarget.get());
    clock.advance(0.1);
    EXPECT_FALSE(cardState().petComposeTarget.get());
    EXPECT_EQ(cardState().petSendPhase.get(), SessionSendPhase::idle());
    EXPECT_EQ(cardState().petSentText.get(), std::nullopt);

    openOn(row);
    // No attach is answered in this round because the binding from the first send is still cached.
    typeAndSend("first");
    answer("session-chat-send", messageReply({{"state", "completed"}}));
    // Text typed during the settle time has to stop the self-close, or the follow-up would vanish
    // with the card.
    cardState().petComposeDraft.set("a follow-up");
    clock.advance(5);
    EXPECT_TRUE(cardState().petComposeTarget.get());
    EXPECT_EQ(cardState().petComposeDraft.get(), "a follow-up");
}

TEST_F(PetSendTest, AnAmbiguousPostFailsWithoutReturningTheTextToTheDraft) {
    const ClaudeSession row = messageRow("s1");
    openOn(row);
    typeAndSend("hello");
    answer("session-chat-attach", attachedReply("b1"));
    // The reply's own copy takes the place of the standard text for an ambiguous post.
    answer("session-chat-send", messageReply({{"state", "ambiguous"}, {"reasonCopy", "Maybe."}}));
    EXPECT_EQ(cardState().petSendPhase.get(), SessionSendPhase::failed("Maybe."));
    EXPECT_TRUE(cardState().petSendMayHaveLanded.get());
    // The sent text stays on view and the draft stays empty. The turn may already be in the
    // session, so handing the text back would make it easy to send the same message twice.
    EXPECT_EQ(cardState().petSentText.get(), "hello");
    EXPECT_EQ(cardState().petComposeDraft.get(), QString());
    // Five seconds are well past the settle time of an accepted send; a failed one leaves the card
    // open with its message.
    clock.advance(5);
    EXPECT_TRUE(cardState().petComposeTarget.get());

    // The next send starts clean.
    typeAndSend("again");
    EXPECT_FALSE(cardState().petSendMayHaveLanded.get());
}

TEST_F(PetSendTest, AFailureKeepsWhatWasTypedMeanwhileAndDropsTheSentText) {
    openOn(messageRow("s1"));
    typeAndSend("hello");
    // The new words are typed while the attach is still pending, so the failure finds a draft that
    // is no longer empty.
    cardState().petComposeDraft.set("new words");
    answer("session-chat-attach", messageReply({{"state", "disabled"}}));
    EXPECT_EQ(cardState().petSendPhase.get(), SessionSendPhase::failed("Continue agent threads is off in Settings."));
    // A failed send normally returns its text to the draft. Here that would overwrite newer words,
    // so the draft wins and the sent text is let go.
    EXPECT_EQ(cardState().petComposeDraft.get(), "new words");
    EXPECT_EQ(cardState().petSentText.get(), std::nullopt);
    EXPECT_EQ(callsOf("session-chat-send"), 0);
}

TEST_F(PetSendTest, AnOutcomeForAClosedCardBecomesANotice) {
    const ClaudeSession row = messageRow("s1");
    openOn(row);
    typeAndSend("hello");
    // Closing the card does not stop the send: the attach is still answered and the post still
    // goes out.
    pet().composer.closePetComposer();
    answer("session-chat-attach", attachedReply("b1"));
    answer("session-chat-send", messageReply({{"state", "completed"}, {"via", "live"}}));
    // With no card to show the phase on, the outcome becomes a notice. It starts with the
    // session's title because nothing else on screen says which session it is about.
    EXPECT_EQ(pet().petNotice.get(), row.title() + ": Landed in the live session.");
    // The late answer must leave the card's own fields at rest, or the next opening would begin
    // with the result of an old send.
    EXPECT_EQ(cardState().petSendPhase.get(), SessionSendPhase::idle());
    EXPECT_EQ(cardState().petSentText.get(), std::nullopt);
    EXPECT_EQ(cardState().petComposeDraft.get(), QString());
}

TEST_F(PetSendTest, AProbeAnsweredDuringASendDoesNotUnlockASecondSend) {
    const ClaudeSession row = messageRow("s1");
    openOn(row);
    typeAndSend("hello");
    // Opening the same session again during the send starts a fresh probe. Its answer must not
    // replace the sending phase, because that phase is what blocks a second send.
    pet().composer.openPetComposer(row);
    answer("session-chat-attachability", messageReply({{"state", "route_absent"}}));
    EXPECT_EQ(cardState().petSendPhase.get(), SessionSendPhase::sending());
    pet().composer.closePetComposer();
    // A card for another session does not open while the send is still running, so its answers
    // cannot end up on the wrong card.
    pet().composer.openPetComposer(messageRow("s2"));
    EXPECT_FALSE(cardState().petComposeTarget.get());
    answer("session-chat-attach", attachedReply("b1"));
    answer("session-chat-send", messageReply({{"state", "completed"}}));
    // The notice names s1, the session the send was started for, and not s2, which was asked for
    // last.
    EXPECT_EQ(pet().petNotice.get(), row.title() + ": Sent.");
    EXPECT_EQ(cardState().petSendPhase.get(), SessionSendPhase::idle());
}

TEST_F(PetSendTest, OnlyAWholeDraftWithinTheLimitIsSent) {
    openOn(messageRow("s1"));
    // A draft of blanks and line breaks is empty once trimmed, so it is not sent and raises no
    // error either.
    typeAndSend(" \n ");
    EXPECT_EQ(cardState().petSendPhase.get(), SessionSendPhase::idle());
    // The limit is inclusive: 32,001 characters fail and 32,000 go out. The refused draft is kept
    // in full so that it can be shortened.
    typeAndSend(QString(32001, QLatin1Char('x')));
    EXPECT_EQ(cardState().petSendPhase.get(),
              SessionSendPhase::failed("That message is too long for one turn (32,000 characters max)."));
    EXPECT_EQ(cardState().petComposeDraft->size(), 32001);
    typeAndSend(QString(32000, QLatin1Char('x')));
    EXPECT_EQ(cardState().petSendPhase.get(), SessionSendPhase::sending());
    // A send during a running send is ignored. The single attach belongs to the draft of 32,000
    // characters, so the two refused drafts did not reach the helper either.
    typeAndSend("twice");
    EXPECT_EQ(callsOf("session-chat-attach"), 1);
}

class PetReplaceTest : public PetMessageFixture {
protected:
    // The card open on a session with waiting turns A, B and C; A is being edited to "new text".
    void editAndSend() {
        openOn(messageRow("s1"), {waitingTurn("AAAAAAAA"), waitingTurn("BBBBBBBB"), waitingTurn("CCCCCCCC")});
        // Starting the edit fills the draft with the old message, and typeAndSend then puts the
        // new text there. Sending during an edit begins with a cancel of the old turn, and the
        // helper returns with that cancel unanswered so each test can choose how it ends.
        pet().queue.beginEditingPetTurn(cardState().petQueuedTurns->first());
        typeAndSend("new text");
        EXPECT_EQ(argumentAfter("session-chat-queue-cancel", "--client-turn-id"), "AAAAAAAA");
    }
};

TEST_F(PetReplaceTest, ACancelledMessageIsParkedAgainWithItsPlaceInLine) {
    editAndSend();
    answer("session-chat-queue-cancel", messageReply({{"state", "cancelled"}, {"status", "cancelled"}}));
    // The confirmed cancel ends the edit at once, before the replacement is parked, because the
    // turn being edited no longer exists.
    EXPECT_EQ(cardState().petEditingTurn.get(), std::nullopt);
    // The replacement is a new message and gets its own turn id, unlike a parked or repeated send,
    // which keeps the one it has.
    EXPECT_NE(argumentAfter("session-chat-queue", "--client-turn-id"), "AAAAAAAA");
    // The reply says 9 but the card says 3. The number shown fits the card's own queue: with A
    // gone, the new text stands behind B and C.
    answer("session-chat-queue", messageReply({{"state", "parked"}, {"position", 9}}));
    EXPECT_EQ(cardState().petSendPhase.get(),
              SessionSendPhase::queued("Replaced, now 3 in line. It lands when this turn ends."));
}

TEST_F(PetReplaceTest, CancelAnswersDecideWhetherTheEditStays) {
    // The edit survives only when the server has no cancel route, since the old message is then
    // still waiting. In the other two rows the old turn is out of reach, so the edit ends and the
    // text is left as an ordinary draft.
    const struct {
        const char* name;
        QJsonObject cancel;
        QString failure;
        bool stillEditing;
    } cancelRows[] = {
        {"too late", {{"state", "already_delivering"}},
         "Too late to edit: the session already has it. Send this as a new message if you still want it.", false},
        {"unknown", {{"state", "unknown_turn"}},
         "Too late to edit: the session already has it. Send this as a new message if you still want it.", false},
        {"no route", {{"state", "route_absent"}}, "Update the Kiv server to cancel a queued message.", true},
    };
    for (const auto& row : cancelRows) {
        // Closing first clears the failure and the edit of the round before; the first round has
        // no card open and the call changes nothing there.
        pet().composer.closePetComposer();
        editAndSend();
        answer("session-chat-queue-cancel", messageReply(row.cancel));
        EXPECT_EQ(cardState().petSendPhase.get(), SessionSendPhase::failed(row.failure)) << row.name;
        EXPECT_EQ(cardState().petEditingTurn.get().has_value(), row.stillEditing) << row.name;
        // Whatever the cancel answers, the user's new text is back in the draft and no longer
        // counts as sent.
        EXPECT_EQ(cardState().petComposeDraft.get(), "new text") << row.name;
        EXPECT_EQ(cardState().petSentText.get(), std::nullopt) << row.name;
    }
}

TEST_F(PetReplaceTest, AFailedParkAfterTheCancelGivesTheTextBack) {
    editAndSend();
    answer("session-chat-queue-cancel", messageReply({{"state", "cancelled"}}));
    // The cancel has already gone through and the old message is lost at this point, so the
    // failure text has to name both halves.
    answer("session-chat-queue", messageReply({{"state", "refused"}, {"reason", "already_queued"}}));
    EXPECT_EQ(cardState().petSendPhase.get(),
              SessionSendPhase::failed("The old message was cancelled, but the new one was not queued: That message is "
                                   "already queued for this session."));
    EXPECT_EQ(cardState().petComposeDraft.get(), "new text");
}

TEST_F(PetReplaceTest, AReplaceFailingAfterTheCardClosedKeepsItsTextForTheNextOpening) {
    editAndSend();
    answer("session-chat-queue-cancel", messageReply({{"state", "cancelled"}}));
    // The card closes between the two answers, when the old message is gone and the new text is
    // not queued yet. If the park then fails, the text must be kept somewhere other than the
    // closed card.
    pet().composer.closePetComposer();
    answer("session-chat-queue", messageReply({{"state", "refused"}, {"reason", "already_queued"}}));
    EXPECT_TRUE(pet().petNotice.get().has_value());

    // Another session's card starts empty; this session's card gets the text back, once.
    openOn(messageRow("s2"));
    EXPECT_EQ(cardState().petComposeDraft.get(), "");
    openOn(messageRow("s1"));
    EXPECT_EQ(cardState().petComposeDraft.get(), "new text");
    // Closing and opening again shows that the kept text was used up by the first opening and does
    // not return on every visit.
    pet().composer.closePetComposer();
    openOn(messageRow("s1"));
    EXPECT_EQ(cardState().petComposeDraft.get(), "");
}

TEST_F(PetReplaceTest, ASessionFreeByNowGetsTheTextAsAnOrdinaryTurn) {
    editAndSend();
    answer("session-chat-queue-cancel", messageReply({{"state", "cancelled"}}));
    // The old message is already cancelled, so there is nothing left to queue behind; the text
    // takes the normal road of attach and post instead of failing.
    answer("session-chat-queue", messageReply({{"state", "thread_free"}}));
    answer("session-chat-attach", attachedReply("b1"));
    EXPECT_EQ(helper.request(latestCall("session-chat-send")).standardInput, QByteArray("new text"));
}

}  // namespace
