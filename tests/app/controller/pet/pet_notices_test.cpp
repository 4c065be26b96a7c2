/*
 * Checks when the pet's hover reveal, notice and terminal hint appear and go away. Each test sets
 * a value through pet().notices, moves the fixture's clock by hand and reads the matching field of
 * pet(). The advances stop just before and just after a deadline, which pins each delay to a
 * narrow range.
 */
#include "app/controller/controller_fixture.h"

namespace {

class PetNoticesTest : public ControllerFixture {
protected:
    PetState& pet() { return model().pet(); }
};

TEST_F(PetNoticesTest, HoverRevealsAfterTheExpandDelayOnly) {
    pet().notices.setPetHover(true);
    clock.advance(0.05);
    pet().notices.setPetHover(false);
    clock.advance(1);
    EXPECT_FALSE(pet().petHoverRevealed.get());

    pet().notices.setPetHover(true);
    clock.advance(0.05);
    pet().notices.setPetHover(true);
    // The second enter restarts the delay: 0.15 s after the first one nothing shows, yet 0.13 s
    // after the second the reveal is there.
    clock.advance(0.1);
    EXPECT_FALSE(pet().petHoverRevealed.get());
    clock.advance(0.03);
    EXPECT_TRUE(pet().petHoverRevealed.get());
}

TEST_F(PetNoticesTest, ReturningWithinTheCollapseDelayKeepsTheReveal) {
    pet().notices.setPetHover(true);
    clock.advance(0.12);
    ASSERT_TRUE(pet().petHoverRevealed.get());
    pet().notices.setPetHover(false);
    clock.advance(0.2);
    // Coming back after 0.2 s has to cancel the pending collapse, or the next second would run
    // past it.
    pet().notices.setPetHover(true);
    clock.advance(1);
    EXPECT_TRUE(pet().petHoverRevealed.get());
    pet().notices.setPetHover(false);
    clock.advance(0.39);
    EXPECT_TRUE(pet().petHoverRevealed.get());
    clock.advance(0.02);
    EXPECT_FALSE(pet().petHoverRevealed.get());
}

TEST_F(PetNoticesTest, ANewerNoticeLivesItsOwnTwelveSeconds) {
    pet().notices.setPetNotice(QStringLiteral("Sent."));
    clock.advance(10);
    pet().notices.setPetNotice(QStringLiteral("Queued."));
    // This is 21.9 s after the first notice, so a first timer still alive would have cleared the
    // newer text.
    clock.advance(11.9);
    EXPECT_EQ(pet().petNotice.get(), "Queued.");
    clock.advance(0.2);
    EXPECT_EQ(pet().petNotice.get(), std::nullopt);
}

TEST_F(PetNoticesTest, TheSameNoticeAgainRestartsItsLifetime) {
    pet().notices.setPetNotice(QStringLiteral("Sent."));
    clock.advance(8);
    pet().notices.setPetNotice(QStringLiteral("Sent."));
    clock.advance(11.9);
    EXPECT_EQ(pet().petNotice.get(), "Sent.");
    clock.advance(0.2);
    EXPECT_EQ(pet().petNotice.get(), std::nullopt);
}

TEST_F(PetNoticesTest, AnEmptyNoticeStaysAndCancelsTheOlderTimer) {
    pet().notices.setPetNotice(QStringLiteral("Sent."));
    pet().notices.setPetNotice(QString());
    clock.advance(30);
    EXPECT_EQ(pet().petNotice.get(), QString());
}

TEST_F(PetNoticesTest, TheHintClearsSixSecondsAfterTheLatestPost) {
    pet().notices.postPetTerminalHint(QStringLiteral("Pick the tab yourself."));
    clock.advance(4);
    pet().notices.postPetTerminalHint(QStringLiteral("Terminal is in front."));
    clock.advance(5.9);
    EXPECT_EQ(pet().petTerminalHint.get(), "Terminal is in front.");
    clock.advance(0.2);
    EXPECT_EQ(pet().petTerminalHint.get(), std::nullopt);
}

TEST_F(PetNoticesTest, ReleasedModelIgnoresPendingTimers) {
    pet().notices.setPetNotice(QStringLiteral("Sent."));
    pet().notices.setPetHover(true);
    destroyModel();
    // Both timers come due with the model gone; getting through without a crash is the whole
    // check.
    clock.advance(20);
    SUCCEED();
}

}  // namespace
