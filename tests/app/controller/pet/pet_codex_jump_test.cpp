/*
 * Checks what revealing a Codex thread does on the desktop: a thread link goes to the opener
 * without a notice, while having neither a link nor a program path puts up a notice that is gone
 * once the test clock has advanced by 12.
 */
#include "app/controller/controller_fixture.h"

namespace {

class PetCodexJumpTest : public ControllerFixture {
protected:
    PetState& pet() { return model().pet(); }
};

TEST_F(PetCodexJumpTest, AnOpenedThreadLeavesThePetQuiet) {
    pet().jumps.revealCodexThread(QStringLiteral("codex://threads/abcdef12"), QStringLiteral("/opt/codex/codex"));
    EXPECT_EQ(desktop.opener.opened, QList<QUrl>{QUrl(QStringLiteral("codex://threads/abcdef12"))});
    EXPECT_EQ(pet().petNotice.get(), std::nullopt);
}

TEST_F(PetCodexJumpTest, TheFallbackNoticeShowsOverThePetAndExpires) {
    pet().jumps.revealCodexThread(std::nullopt, std::nullopt);
    EXPECT_EQ(pet().petNotice.get(), QStringLiteral("Could not open that Codex thread."));
    clock.advance(12.0);
    EXPECT_EQ(pet().petNotice.get(), std::nullopt);
}

}  // namespace
