// The expiry job as the service manager runs it: the stable helper copy started by kiv-launchd
// with the job's command line, in the job's own short environment, clears a due copy of the token
// and leaves anything else on the clipboard alone: the stand-in's, or on a machine with xclip the
// real program's on the test's own display.

#include "clipboard/clipboard_expiry.h"
#include "launch/stable_helper.h"
#include "token_copy_fixture.h"
#include "support/build_tree.h"

namespace {

class ExpiryJob : public TokenCopyTest {
protected:
    const Clock& clock() const override { return Clock::system(); }

    void SetUp() override {
        useRealClipboard();
        if (IsSkipped()) return;
        helper().ensurePrivateDirectory(helper().paths().stableBin());
        installStableHelper(helper(), kiv_build::helperBinary);
    }

    // Submits the job exactly as the token copy does and waits until it has run once.
    void runJobFor(const ClipboardReceipt& receipt) {
        Arguments submission{"submit", "-l", receipt.launchdLabel, "--", helper().paths().stableHelper().string()};
        for (const auto& argument : clipboardExpiryArguments(receipt)) submission.push_back(argument);
        ASSERT_EQ(launchctl(helper(), submission).code, 0);
        ASSERT_TRUE(eventually([&] {
            const auto job = printedJob(receipt.launchdLabel);
            return job && job->find("\tlast exit code = 0\n") != std::string::npos;
        })) << printedJob(receipt.launchdLabel).value_or("(no job)");
    }
};

TEST_F(ExpiryJob, ClearsADueCopyOfTheToken) {
    const ClipboardReceipt receipt = receiptFor(kToken, -1);
    storeReceipt(receipt);
    setClipboard(kToken);

    runJobFor(receipt);
    EXPECT_EQ(clipboard(), "");
    EXPECT_FALSE(std::filesystem::exists(receiptFile()));
}

TEST_F(ExpiryJob, LeavesWhatTheUserCopiedSince) {
    const ClipboardReceipt receipt = receiptFor(kToken, -1);
    storeReceipt(receipt);
    setClipboard("a link to the glasses manual");

    runJobFor(receipt);
    EXPECT_EQ(clipboard(), "a link to the glasses manual");
    EXPECT_EQ(loadClipboardReceipt(helper()), receipt);
}

}  // namespace
