// The message card on screen (offscreen): each send phase, typing and the keys, the send button,
// the close button, editing and cancelling a queued row, the links to the session view, and the
// card's sizes following the pet.
#include <QAbstractButton>
#include <QApplication>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

#include "app/controller/pet/pet_message_fixture.h"
#include "pet/views/card/pet_message_card.h"
#include "pet/views/card/pet_send_button.h"
#include "pet/views/text/pet_text.h"
#include "support-app/event_loop.h"
#include "support-app/window_activation.h"

namespace {

// Builds a real message card on the fixture's model, drives it with synthetic keys and clicks, and
// compares what the card shows with what the shared card state holds. State runs both ways: typed
// text lands in petComposeDraft, and a test that sets petSendPhase or petQueueNote sees the card
// follow once pending events are processed. card() opens the composer on session s1 and then
// constructs the widget, so it has to run before a helper that reads card_. Widgets are found by
// object name, and those hidden inside the card are skipped.
class MessageCardViewTest : public PetMessageFixture {
protected:
    // Assigning to card_ destroys an older card only after the new one is built. Tests that need a
    // clean second card therefore reset card_ before calling this again.
    PetMessageCard& card(const QJsonArray& queue = {}, const QString& provider = QStringLiteral("claude")) {
        openOn(messageRow(QStringLiteral("s1"), provider), queue);
        card_ = std::make_unique<PetMessageCard>(model(),
                                                 [this](const ClaudeSession& session) { opened_ << session.id; });
        card_->resize(392, card_->sizeHint().height());
        card_->show();
        processPendingEvents();
        return *card_;
    }
    // Rows drawn again replace the old ones, which go on the next turn of the loop: only what
    // shows counts.
    template <typename T>
    T* shown(QWidget* within, const QString& name) const {
        // isVisibleTo asks whether the widget would show if the card did, so a hidden parent below
        // the card rules a candidate out while the card's own visibility plays no part.
        for (T* candidate : within->findChildren<T*>(name))
            if (candidate->isVisibleTo(card_.get())) return candidate;
        return nullptr;
    }
    // A null within widens the search to the whole card. Names such as edit, text and cancel
    // repeat from row to row, so a test that means one row passes that row in.
    QAbstractButton* button(const QString& name, QWidget* within = nullptr) const {
        return shown<QAbstractButton>(within ? within : card_.get(), name);
    }
    // A queued row carries its client turn id as object name, so "t1" finds the row of that turn.
    // The pointer goes stale when the rows are drawn again.
    QWidget* queuedRow(const QString& clientTurnId) const { return shown<QWidget>(card_.get(), clientTurnId); }
    // The assertion leaves only this helper, not the calling test: a missing button records a
    // fatal failure, no click is sent, and the test goes on.
    void click(QAbstractButton* target) {
        ASSERT_NE(target, nullptr);
        QTest::mouseClick(target, Qt::LeftButton, {}, QRect(QPoint(), target->size()).center());
        processPendingEvents();
    }
    void key(Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
        QTest::keyClick(card_->field(), key, modifiers);
        processPendingEvents();
    }

    // As a member of the derived class it is destroyed before the base fixture it takes its model
    // from.
    std::unique_ptr<PetMessageCard> card_;
    QStringList opened_;
};

}  // namespace

TEST_F(MessageCardViewTest, EachPhaseShowsItsStatusFieldStateSendFaceAndLink) {
    // The field is locked for sending and blocked only, landed and queued share the check face,
    // and the failure link belongs to failed alone.
    struct Case {
        const char* name;
        SessionSendPhase phase;
        QString status;
        bool fieldEnabled;
        PetSendFace face;
        bool link;
    };
    const QList<Case> cases{
        {"idle", SessionSendPhase::idle(), QString(), true, PetSendFace::plane, false},
        {"sending", SessionSendPhase::sending(), QStringLiteral("Sending…"), false, PetSendFace::ring, false},
        {"landed", SessionSendPhase::landed(QStringLiteral("Delivered.")), QStringLiteral("Delivered."), true,
         PetSendFace::check, false},
        {"queued", SessionSendPhase::queued(QStringLiteral("Queued.")), QStringLiteral("Queued."), true,
         PetSendFace::check, false},
        {"failed", SessionSendPhase::failed(QStringLiteral("It broke.")), QStringLiteral("It broke."), true,
         PetSendFace::plane, true},
        {"blocked", SessionSendPhase::blocked(QStringLiteral("Not here.")), QStringLiteral("Not here."), false,
         PetSendFace::plane, false},
    };
    card();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Writing the phase straight into the state bypasses the real send, so each look is
        // reached without a server answer. All cases run on one card, so each phase also has to
        // clear what the one before it left behind.
        cardState().petSendPhase.set(c.phase);
        processPendingEvents();
        EXPECT_EQ(card_->statusText(), c.status);
        EXPECT_EQ(card_->field()->isEnabled(), c.fieldEnabled);
        EXPECT_EQ(card_->sendButton()->look().face, c.face);
        EXPECT_EQ(card_->failureLinkShown(), c.link);
    }
}

// Hint and phase text compete for one line. The hint stays set when the phase fails, yet
// "Refused." is what shows; the queue note has a text of its own and is read separately.
TEST_F(MessageCardViewTest, TheHintShowsOnlyWithoutAStatusLine) {
    card();
    cardState().petComposeHint.set(QStringLiteral("Working right now."));
    processPendingEvents();
    EXPECT_EQ(card_->statusText(), "Working right now.");
    cardState().petSendPhase.set(SessionSendPhase::failed(QStringLiteral("Refused.")));
    processPendingEvents();
    EXPECT_EQ(card_->statusText(), "Refused.");
    cardState().petQueueNote.set(QStringLiteral("Cancelled. It will not be sent."));
    processPendingEvents();
    EXPECT_EQ(card_->queueNoteText(), "Cancelled. It will not be sent.");
}

// The draft keeps its blanks: two spaces are stored as they are and leave the button disabled, and
// typing "hi" after them gives "  hi", which enables it. Blankness decides about the button, never
// about what is stored.
TEST_F(MessageCardViewTest, TypingWritesTheDraftAndOnlyANonBlankDraftMakesThePlaneClickable) {
    card();
    EXPECT_FALSE(card_->sendButton()->isEnabled());
    QTest::keyClicks(card_->field(), QStringLiteral("  "));
    processPendingEvents();
    EXPECT_EQ(cardState().petComposeDraft.get(), "  ");
    EXPECT_FALSE(card_->sendButton()->isEnabled());
    QTest::keyClicks(card_->field(), QStringLiteral("hi"));
    processPendingEvents();
    EXPECT_EQ(cardState().petComposeDraft.get(), "  hi");
    EXPECT_TRUE(card_->sendButton()->look().clickable);
    EXPECT_TRUE(card_->sendButton()->isEnabled());
}

// Alt+Return adds a line break to the draft, giving "first\n" with no send under way. Plain Return
// then sends "first\nsecond": the bubble takes over the text, and the field is emptied and locked
// while the ring shows.
TEST_F(MessageCardViewTest, ReturnSendsAltReturnBreaksTheLineAndTheBubbleRepeatsTheText) {
    card();
    QTest::keyClicks(card_->field(), QStringLiteral("first"));
    key(Qt::Key_Return, Qt::AltModifier);
    EXPECT_EQ(cardState().petComposeDraft.get(), "first\n");
    EXPECT_FALSE(cardState().petSendPhase->isSending());
    QTest::keyClicks(card_->field(), QStringLiteral("second"));
    key(Qt::Key_Return);
    EXPECT_TRUE(cardState().petSendPhase->isSending());
    EXPECT_EQ(card_->bubbleText(), "first\nsecond");
    EXPECT_TRUE(card_->field()->toPlainText().isEmpty());
    EXPECT_FALSE(card_->field()->isEnabled());
    EXPECT_EQ(card_->sendButton()->look().face, PetSendFace::ring);
}

TEST_F(MessageCardViewTest, ReturnOnABlankDraftDoesNothing) {
    card();
    QTest::keyClicks(card_->field(), QStringLiteral(" "));
    key(Qt::Key_Return);
    // The phase alone would not reveal a request that went out without changing it, so the number
    // of send calls is checked too.
    EXPECT_EQ(cardState().petSendPhase.get(), SessionSendPhase::idle());
    EXPECT_EQ(callsOf(QStringLiteral("session-chat-send")), 0);
}

TEST_F(MessageCardViewTest, TheGoldPlaneSendsAndTheRingAndCheckIgnoreClicks) {
    card();
    QTest::keyClicks(card_->field(), QStringLiteral("go"));
    processPendingEvents();
    click(card_->sendButton());
    EXPECT_TRUE(cardState().petSendPhase->isSending());
    EXPECT_EQ(cardState().petSentText.get(), "go");
    // Typed meanwhile into the model: the ring still takes no click.
    cardState().petComposeDraft.set(QStringLiteral("again"));
    // A second send would replace petSentText with "again", so finding "go" afterwards shows that
    // the click was ignored.
    click(card_->sendButton());
    EXPECT_EQ(cardState().petSentText.get(), "go");
    cardState().petSendPhase.set(SessionSendPhase::landed(QStringLiteral("Delivered.")));
    processPendingEvents();
    EXPECT_EQ(card_->sendButton()->look().face, PetSendFace::check);
    // The check ignores the click as well: the phase still equals the landed one set above, its
    // text included.
    click(card_->sendButton());
    EXPECT_EQ(cardState().petSendPhase.get(), SessionSendPhase::landed(QStringLiteral("Delivered.")));
}

TEST_F(MessageCardViewTest, APhaseChangeRunsTheSpringUnlessMotionIsReduced) {
    card();
    cardState().petSendPhase.set(SessionSendPhase::queued(QStringLiteral("Queued.")));
    processPendingEvents();
    EXPECT_TRUE(card_->sendButton()->isAnimating());
    // The same face with another text springs again.
    QTest::qWait(400);
    // The 400 ms wait gives the first spring time to run out, so an animation seen now comes from
    // this change. Queued and landed both show the check, which means a change of face is not what
    // starts the spring.
    cardState().petSendPhase.set(SessionSendPhase::landed(QStringLiteral("Delivered.")));
    processPendingEvents();
    EXPECT_TRUE(card_->sendButton()->isAnimating());
    // With motion set to still, reduceMotion() turns true and the next phase takes effect without
    // an animation, although this time the face changes too, from check to plane.
    pet().appearance.setPetMotion(PetMotion::still);
    cardState().petSendPhase.set(SessionSendPhase::failed(QStringLiteral("No.")));
    processPendingEvents();
    EXPECT_TRUE(card_->reduceMotion());
    EXPECT_FALSE(card_->sendButton()->isAnimating());
}

TEST_F(MessageCardViewTest, EscapeAndTheCloseButtonCloseTheCard) {
    card();
    key(Qt::Key_Escape);
    // Closing empties petComposeTarget in the state. The widget itself stays until the test resets
    // card_.
    EXPECT_FALSE(cardState().petComposeTarget.get());
    card_.reset();
    // The target is empty by now, so the session has to be opened again before a second card can
    // be tried with its close button.
    card();
    QAbstractButton* close = button(QStringLiteral("close"));
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->toolTip(), "Close. A message in flight still lands.");
    EXPECT_EQ(close->accessibleName(), "Close the message card");
    click(close);
    EXPECT_FALSE(cardState().petComposeTarget.get());
}

TEST_F(MessageCardViewTest, EditingAQueuedRowPutsItInTheFieldAndEscapeGivesTheDraftBack) {
    card(QJsonArray{waitingTurn(QStringLiteral("t1")), waitingTurn(QStringLiteral("t2"))});
    QTest::keyClicks(card_->field(), QStringLiteral("my draft"));
    processPendingEvents();
    QWidget* row = queuedRow(QStringLiteral("t1"));
    ASSERT_NE(row, nullptr);
    // A folded row shows no edit button. Clicking its text unfolds it, and only then can edit be
    // found.
    EXPECT_EQ(button(QStringLiteral("edit"), row), nullptr);
    click(button(QStringLiteral("text"), row));
    EXPECT_EQ(cardState().petExpandedTurnID.get(), "t1");
    // Unfolding draws the rows again, so the old pointer may belong to a replaced row and is
    // looked up anew.
    row = queuedRow(QStringLiteral("t1"));
    click(button(QStringLiteral("edit"), row));
    EXPECT_EQ(cardState().petEditingTurn.get()->clientTurnId, "t1");
    EXPECT_EQ(card_->field()->toPlainText(), "t1 preview");
    EXPECT_EQ(card_->field()->placeholderText(), "Edit the queued message…");
    EXPECT_EQ(card_->field()->toolTip(), "Return replaces the queued message. Escape keeps it as it was.");
    // Edit folds every row; the edited row keeps its place and reads Editing.
    EXPECT_FALSE(cardState().petExpandedTurnID.get());
    auto* state = shown<PetText>(queuedRow(QStringLiteral("t1")), QStringLiteral("state"));
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state->text(), "Editing");
    EXPECT_EQ(card_->queue()->look().rows.first().turn.clientTurnId, "t1");
    // While a turn is being edited, Escape ends the edit only: "my draft", set aside when the edit
    // began, returns to the field and the target stays set. With no edit running, the same key
    // closes the card.
    key(Qt::Key_Escape);
    EXPECT_FALSE(cardState().petEditingTurn.get());
    EXPECT_EQ(card_->field()->toPlainText(), "my draft");
    EXPECT_TRUE(cardState().petComposeTarget.get());
}

TEST_F(MessageCardViewTest, ReturnWhileEditingReplacesTheQueuedMessage) {
    card(QJsonArray{waitingTurn(QStringLiteral("t1"))});
    // Editing starts through the queue object instead of clicks, because only the Return that
    // follows is under test.
    pet().queue.beginEditingPetTurn(cardState().petQueuedTurns->first());
    processPendingEvents();
    // The field already holds "t1 preview" and typing continues at its end, so the text sent is
    // "t1 preview more".
    QTest::keyClicks(card_->field(), QStringLiteral(" more"));
    key(Qt::Key_Return);
    EXPECT_TRUE(cardState().petSendPhase->isSending());
    EXPECT_EQ(cardState().petSentText.get(), "t1 preview more");
    // Replacing a message involves cancelling the queued one. The count is a lower bound, so this
    // test does not fix how many cancel calls that takes.
    EXPECT_GE(callsOf(QStringLiteral("session-chat-queue-cancel")), 1);
}

TEST_F(MessageCardViewTest, CancelAsksTheServerAndTheLinksOpenTheSessionView) {
    QJsonArray queue;
    // Five turns are more than the card lists. The overflow button reads "2 more", which leaves 5
    // - 2 = 3 rows on the card.
    for (int index = 0; index < 5; ++index) {
        QJsonObject turn = waitingTurn(QStringLiteral("t%1").arg(index));
        turn.insert(QStringLiteral("position"), index);
        queue.append(turn);
    }
    card(queue);
    QAbstractButton* cancel = button(QStringLiteral("cancel"), queuedRow(QStringLiteral("t0")));
    ASSERT_NE(cancel, nullptr);
    EXPECT_EQ(cancel->toolTip(), "Cancel this queued message. It will not be sent.");
    click(cancel);
    EXPECT_EQ(callsOf(QStringLiteral("session-chat-queue-cancel")), 1);
    QAbstractButton* overflow = button(QStringLiteral("overflow"));
    ASSERT_NE(overflow, nullptr);
    EXPECT_EQ(overflow->text(), "2 more in the session view");
    click(overflow);
    // The callback receives the session, whose id joins provider and session id: "claude:s1".
    EXPECT_EQ(opened_, QStringList{QStringLiteral("claude:s1")});
    cardState().petSendPhase.set(SessionSendPhase::failed(QStringLiteral("Refused.")));
    processPendingEvents();
    QAbstractButton* failure = nullptr;
    // The failure link is picked by its text. If none matches, failure stays null and click()
    // reports it.
    for (QAbstractButton* candidate : card_->findChildren<QAbstractButton*>())
        if (candidate->text() == "Open the session view") failure = candidate;
    click(failure);
    // The failure link goes through the same callback as the overflow button, so the list grows
    // from one entry to two.
    EXPECT_EQ(opened_.size(), 2);
}

TEST_F(MessageCardViewTest, TheFieldAsksForTheKeyboardAMomentAfterTheCardShows) {
    card();
    QList<bool> reported;
    card_->setFocusReport([&reported](bool focused) { reported << focused; });
    EXPECT_TRUE(activateForTest(*card_));
    // Activation alone may hand the field the keyboard; the card's own request comes later.
    card_->field()->clearFocus();
    EXPECT_FALSE(card_->field()->hasFocus());
    // Moving the manual clock by exactly the delay brings on the card's own request without
    // waiting in real time. The focus was cleared just before, so only that request can explain
    // the field having it again.
    clock.advance(PetMessageCard::focusDelaySeconds);
    processPendingEvents();
    EXPECT_TRUE(card_->field()->hasFocus());
    ASSERT_FALSE(reported.isEmpty());
    // Activation and clearFocus() may have caused reports of their own, so only the last one is
    // compared.
    EXPECT_TRUE(reported.last());
}

TEST_F(MessageCardViewTest, TheSendButtonFollowsThePetSize) {
    // The edge scales with the pet from 26 at 64 pixels: 32 pixels give 26 * 32 / 64 = 13, and 80
    // give 32.5, which ends up as 33.
    const QList<std::pair<int, int>> cases{{32, 13}, {64, 26}, {80, 33}};
    for (const auto& [pixels, edge] : cases) {
        SCOPED_TRACE(pixels);
        pet().appearance.setPetCustomPixels(pixels);
        card_.reset();
        card();
        EXPECT_EQ(card_->sendButton()->size(), QSize(edge, edge));
    }
}

TEST_F(MessageCardViewTest, TheHeaderNamesTheSessionAndTheFieldItsProvider) {
    card({}, QStringLiteral("codex"));
    EXPECT_EQ(card_->field()->placeholderText(), "Message this Codex session…");
    bool titled = false;
    // The title is not looked up by name: one text in the card reading exactly "Work" is enough.
    for (PetText* text : card_->findChildren<PetText*>()) titled = titled || text->text() == "Work";
    EXPECT_TRUE(titled);
}

TEST_F(MessageCardViewTest, AFailedSendFadesTheBubbleOutAndPutsTheTextBackInTheField) {
    card();
    QTest::keyClicks(card_->field(), QStringLiteral("try this"));
    key(Qt::Key_Return);
    // The attach has not been answered yet, so the text is still in the bubble and the field is
    // empty.
    EXPECT_EQ(card_->bubbleText(), "try this");
    // The attach is refused: the phase fails and the text goes back to the empty field.
    answer("session-chat-attach", refusal(QStringLiteral("The server said no.")));
    processPendingEvents();
    EXPECT_EQ(cardState().petSendPhase->kind(), SessionSendPhase::Kind::failed);
    EXPECT_TRUE(card_->bubbleText().isEmpty());
    EXPECT_EQ(card_->field()->toPlainText(), "try this");
    EXPECT_TRUE(card_->failureLinkShown());
    // With the text back in the draft, the plane can be clicked at once to try again.
    EXPECT_TRUE(card_->sendButton()->look().clickable);
}

TEST_F(MessageCardViewTest, TheBorderTurnsGoldOverTimeOrAtOnceUnderReducedMotion) {
    card();
    cardState().petSendPhase.set(SessionSendPhase::queued(QStringLiteral("Queued.")));
    processPendingEvents();
    // The blend runs from 0 to 1. Just after the change it must still be short of 1, which shows
    // that the border did not jump.
    EXPECT_LT(card_->acceptedBlend(), 1.0);
    // The comparison is exact, so the animation has to finish on 1.0 itself, within 2000 ms.
    EXPECT_TRUE(processEventsUntil([this] { return card_->acceptedBlend() == 1.0; }, 2000));
    pet().appearance.setPetMotion(PetMotion::still);
    cardState().petSendPhase.set(SessionSendPhase::idle());
    processPendingEvents();
    // Under reduced motion one round of events takes the blend from 1 straight to 0.
    EXPECT_EQ(card_->acceptedBlend(), 0.0);
}

TEST_F(MessageCardViewTest, TheFieldGrowsFromOneToSixLinesThenScrolls) {
    card();
    // Heights are compared with this measured one-line height, not with fixed numbers, since they
    // depend on the font.
    const int oneLine = card_->field()->height();
    EXPECT_EQ(card_->field()->visibleLines(), 1);
    cardState().petComposeDraft.set(QStringLiteral("a\nb"));
    processPendingEvents();
    EXPECT_EQ(card_->field()->visibleLines(), 2);
    EXPECT_GT(card_->field()->height(), oneLine);
    // Eight lines exceed the limit, so visibleLines() stops at maxVisibleLines and the vertical
    // scroll bar is allowed from then on.
    cardState().petComposeDraft.set(QStringLiteral("1\n2\n3\n4\n5\n6\n7\n8"));
    processPendingEvents();
    EXPECT_EQ(card_->field()->visibleLines(), PetComposerField::maxVisibleLines);
    EXPECT_EQ(card_->field()->verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
}

TEST_F(MessageCardViewTest, ACardDrawnAgainTakesOverTheKeyboardAndCursorOfTheOneItReplaces) {
    card();
    QWidget window;
    window.resize(400, 300);
    // The card now has two owners, card_ and its parent window. That decides the order of clean-up
    // at the end of the test.
    card_->setParent(&window);
    window.show();
    EXPECT_TRUE(activateForTest(window));
    card_->field()->setFocus();
    QTest::keyClicks(card_->field(), QStringLiteral("hello world"));
    QTextCursor cursor = card_->field()->textCursor();
    // Position 5 lies between "hello" and the space. A comma typed there gives "hello, world",
    // while a cursor reset to the start or the end would put it elsewhere.
    cursor.setPosition(5);
    card_->field()->setTextCursor(cursor);
    processPendingEvents();
    ASSERT_TRUE(card_->field()->hasFocus());
    // The window owns this second card through its parent link, and both cards share the window
    // while the focus moves over. The open callback is empty because no link is clicked.
    auto* again = new PetMessageCard(model(), {}, &window);
    again->show();
    processPendingEvents();
    EXPECT_TRUE(again->field()->hasFocus());
    EXPECT_EQ(again->field()->textCursor().position(), 5);
    QTest::keyClicks(again->field(), QStringLiteral(","));
    EXPECT_EQ(cardState().petComposeDraft.get(), "hello, world");
    // The old card must go before window leaves scope; otherwise the window would delete its child
    // first and card_ would delete it again.
    card_.reset();
}

TEST_F(MessageCardViewTest, QueueStateLabelsShowWholeAndTheDetailLineStartsUnderTheMessage) {
    QJsonArray queue;
    for (int index = 1; index <= 2; ++index) {
        // Positions count from zero: 1 reads "2nd in line" and 2 reads "3rd in line". The
        // delivering turn added after the loop shows its state instead of a place.
        QJsonObject turn = waitingTurn(QStringLiteral("t%1").arg(index));
        turn.insert(QStringLiteral("position"), index);
        queue.append(turn);
    }
    queue.append(waitingTurn(QStringLiteral("t3"), QStringLiteral("delivering")));
    for (const int pixels : {48, 64, 80}) {
        SCOPED_TRACE(pixels);
        pet().appearance.setPetCustomPixels(pixels);
        card_.reset();
        card(queue);
        // Only an unfolded row has the detail note, so the first one is opened before the rows are
        // measured.
        pet().queue.togglePetExpandedTurn(cardState().petQueuedTurns->first());
        processPendingEvents();
        QStringList labels;
        for (const QString& id : {QStringLiteral("t1"), QStringLiteral("t2"), QStringLiteral("t3")}) {
            QWidget* row = queuedRow(id);
            ASSERT_NE(row, nullptr) << id.toStdString();
            auto* state = shown<PetText>(row, QStringLiteral("state"));
            ASSERT_NE(state, nullptr);
            labels << state->text();
            // One shown line equal to the full text means the label was neither wrapped nor cut
            // with an ellipsis.
            EXPECT_EQ(state->shownLines(), QStringList{state->text()});
            // The message has to begin at or beyond the label's right edge, or the two would
            // overlap.
            EXPECT_GE(button(QStringLiteral("text"), row)->x(), state->x() + state->width());
        }
        EXPECT_EQ(labels, (QStringList{"2nd in line", "3rd in line", "Delivering…"}));
        QWidget* unfolded = queuedRow(QStringLiteral("t1"));
        PetText* note = nullptr;
        for (PetText* text : unfolded->findChildren<PetText*>())
            if (text->text().startsWith(QStringLiteral("First 80 characters"))) note = text;
        ASSERT_NE(note, nullptr);
        EXPECT_EQ(note->x(), button(QStringLiteral("text"), unfolded)->x());
    }
}

TEST_F(MessageCardViewTest, TheFieldShowsItsTextFromTheFirstLetterAtEveryPetSize) {
    // The text arrives before the card has its width, as when a queued message is put back to edit.
    const QString text = QStringLiteral("Then run the whole test suite and tell me what failed, then fix it.");
    for (const int pixels : {48, 64, 80}) {
        SCOPED_TRACE(pixels);
        pet().appearance.setPetCustomPixels(pixels);
        card_.reset();
        // The steps of card() are written out here because the draft must be set after the session
        // is opened but before the card is built.
        openOn(messageRow(QStringLiteral("s1")));
        cardState().petComposeDraft.set(text);
        card_ = std::make_unique<PetMessageCard>(model(), [](const ClaudeSession&) {});
        card_->resize(392, card_->sizeHint().height());
        card_->show();
        processPendingEvents();
        PetComposerField* field = card_->field();
        EXPECT_EQ(field->horizontalScrollBar()->value(), 0);
        QTextCursor start = field->textCursor();
        start.setPosition(0);
        // The first letter's cursor position must not be left of the visible area. This catches a
        // shifted text even when the scroll bar itself reads 0.
        EXPECT_GE(field->cursorRect(start).left(), 0);
        EXPECT_EQ(field->toPlainText(), text);
    }
}
