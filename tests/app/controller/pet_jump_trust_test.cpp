/*
 * Checks how the pet obtains the accessibility trust it needs for jumps, using a desktop double
 * that records each step as "ask", "prompt" or "settings". The order of the recorded steps matters
 * as much as the result.
 */
#include "controller_fixture.h"

namespace {

const QString jumpTrustNotice = QStringLiteral(
    "Enable Kiv Control under Accessibility. Already on? Toggle it off and on, then reopen Kiv Control.");

class PetJumpTrustTest : public ControllerFixture {
protected:
    PetState& pet() { return model().pet(); }
};

TEST_F(PetJumpTrustTest, TrustedFromTheStartAsksNothingMoreAndShowsNothing) {
    desktop.accessibility.trusted = true;
    EXPECT_TRUE(pet().petJumpTrusted.get());
    // Drops what was recorded so far, so the list below holds one "ask" for each of the two calls.
    desktop.accessibility.calls.clear();
    pet().requestPetJumpAccessibility();
    EXPECT_TRUE(pet().ensureAccessibilityTrust());
    EXPECT_EQ(desktop.accessibility.calls, QStringList({"ask", "ask"}));
    EXPECT_EQ(pet().petNotice.get(), std::nullopt);
}

TEST_F(PetJumpTrustTest, UntrustedJumpPromptsThenSaysHowAndOpensTheSettings) {
    EXPECT_FALSE(pet().petJumpTrusted.get());
    desktop.accessibility.calls.clear();
    EXPECT_FALSE(pet().ensureAccessibilityTrust());
    // The second "ask" picks up a grant made at the prompt; the settings open only if it also
    // fails.
    EXPECT_EQ(desktop.accessibility.calls, QStringList({"ask", "prompt", "ask", "settings"}));
    EXPECT_FALSE(pet().petJumpTrusted.get());
    EXPECT_EQ(pet().petNotice.get(), jumpTrustNotice);
}

TEST_F(PetJumpTrustTest, TrustGrantedAtThePromptDecidesWithoutNoticeOrSettings) {
    desktop.accessibility.trustedAfterPrompt = true;
    EXPECT_FALSE(pet().petJumpTrusted.get());
    desktop.accessibility.calls.clear();
    EXPECT_TRUE(pet().ensureAccessibilityTrust());
    EXPECT_EQ(desktop.accessibility.calls, QStringList({"ask", "prompt", "ask"}));
    EXPECT_TRUE(pet().petJumpTrusted.get());
    EXPECT_EQ(pet().petNotice.get(), std::nullopt);
}

TEST_F(PetJumpTrustTest, RequestOpensTheSettingsOnlyWhileTheTrustIsStillMissing) {
    ASSERT_FALSE(pet().petJumpTrusted.get());
    desktop.accessibility.calls.clear();
    pet().requestPetJumpAccessibility();
    EXPECT_EQ(desktop.accessibility.calls, QStringList({"ask", "prompt", "ask", "settings"}));
    // The steps equal those of ensureAccessibilityTrust(), but a plain request leaves no notice.
    EXPECT_EQ(pet().petNotice.get(), std::nullopt);
}

TEST_F(PetJumpTrustTest, TurningThePetOffLeavesTheFlagAlone) {
    desktop.accessibility.trusted = true;
    EXPECT_TRUE(pet().petJumpTrusted.get());
    // The desktop now denies trust, yet switching off does not ask again, so the flag keeps its
    // earlier value.
    desktop.accessibility.trusted = false;
    pet().setPetEnabled(false);
    EXPECT_TRUE(pet().petJumpTrusted.get());
}

}  // namespace
