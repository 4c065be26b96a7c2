/*
 * Checks how a jump obtains accessibility trust, by comparing the ordered calls made to a fake
 * service. Trust is asked for first, a prompt follows only if it is missing, and the settings open
 * only if asking again still gives no. The tests read the flag first and then clear the call log,
 * so only the calls under test are compared.
 */
#include "app/controller/controller_fixture.h"

namespace {

// What this desktop needs, not another system's per-application switch.
const QString jumpTrustNotice = QStringLiteral(
    "Jumping to a session needs this desktop's accessibility support (AT-SPI, package at-spi2-core) turned on. Turn it "
    "on in the desktop's accessibility settings, then try again.");

class PetJumpTrustTest : public ControllerFixture {
protected:
    PetState& pet() { return model().pet(); }
};

TEST_F(PetJumpTrustTest, TrustedFromTheStartAsksNothingMoreAndShowsNothing) {
    // Set before the model is first used, so that the flag already reads true without any request.
    desktop.accessibility.trusted = true;
    EXPECT_TRUE(pet().petJumpTrusted.get());
    desktop.accessibility.calls.clear();
    pet().jumps.requestPetJumpAccessibility();
    EXPECT_TRUE(pet().jumps.ensureAccessibilityTrust());
    // One question for each of the two calls, and no prompt because the first answer is yes.
    EXPECT_EQ(desktop.accessibility.calls, QStringList({"ask", "ask"}));
    EXPECT_EQ(pet().petNotice.get(), std::nullopt);
}

TEST_F(PetJumpTrustTest, UntrustedJumpPromptsThenSaysHowAndOpensTheSettings) {
    EXPECT_FALSE(pet().petJumpTrusted.get());
    desktop.accessibility.calls.clear();
    EXPECT_FALSE(pet().jumps.ensureAccessibilityTrust());
    EXPECT_EQ(desktop.accessibility.calls, QStringList({"ask", "prompt", "ask", "settings"}));
    EXPECT_FALSE(pet().petJumpTrusted.get());
    EXPECT_EQ(pet().petNotice.get(), jumpTrustNotice);
}

TEST_F(PetJumpTrustTest, TrustGrantedAtThePromptDecidesWithoutNoticeOrSettings) {
    desktop.accessibility.trustedAfterPrompt = true;
    EXPECT_FALSE(pet().petJumpTrusted.get());
    desktop.accessibility.calls.clear();
    EXPECT_TRUE(pet().jumps.ensureAccessibilityTrust());
    // The second question picks up the trust given at the prompt, so the settings stay closed.
    EXPECT_EQ(desktop.accessibility.calls, QStringList({"ask", "prompt", "ask"}));
    EXPECT_TRUE(pet().petJumpTrusted.get());
    EXPECT_EQ(pet().petNotice.get(), std::nullopt);
}

TEST_F(PetJumpTrustTest, RequestOpensTheSettingsOnlyWhileTheTrustIsStillMissing) {
    ASSERT_FALSE(pet().petJumpTrusted.get());
    desktop.accessibility.calls.clear();
    pet().jumps.requestPetJumpAccessibility();
    EXPECT_EQ(desktop.accessibility.calls, QStringList({"ask", "prompt", "ask", "settings"}));
    // The calls match those of a failed jump, but a plain request leaves no notice.
    EXPECT_EQ(pet().petNotice.get(), std::nullopt);
}

TEST_F(PetJumpTrustTest, TurningThePetOffLeavesTheFlagAlone) {
    desktop.accessibility.trusted = true;
    EXPECT_TRUE(pet().petJumpTrusted.get());
    // Trust is withdrawn first, so a flag that stays true shows that turning the pet off does not
    // refresh it.
    desktop.accessibility.trusted = false;
    pet().setPetEnabled(false);
    EXPECT_TRUE(pet().petJumpTrusted.get());
}

}  // namespace
