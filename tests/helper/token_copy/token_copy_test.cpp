// The copy of the pairing token once the server is verified: the clipboard gets the token, the
// receipt only its digest, the service manager a one-shot job that runs the stable helper's
// expiry; a new copy replaces the previous job, and a refused job undoes the copy.

#include "lifecycle/token_copy.h"

#include <regex>

#include "support/helper_error_text.h"
#include "text/timestamps.h"
#include "token_copy_fixture.h"

namespace {

class TokenCopy : public TokenCopyTest {
protected:
    // Works out the stable helper's path from the home, not through helper(), which would fix the
    // environment and the service manager before the test's body can change them.
    void SetUp() override {
        writeToken();
        // A stable helper that does nothing: these tests look at the job, not at what it runs.
        const std::filesystem::path stableHelper = HelperPaths(home.path()).stableHelper();
        writeFile(stableHelper, "#!/bin/sh\nexit 0\n");
        std::filesystem::permissions(stableHelper, std::filesystem::perms::owner_all);
    }

    // A service manager of the test's own: a script that answers every verb with `exitStatus`.
    void useServiceManagerExiting(int exitStatus) {
        // Takes effect only when called before the first helper(), which hands this path to the
        // service manager it builds.
        serviceManagerProgram = home.path() / "refusing-launchctl";
        writeFile(serviceManagerProgram, "#!/bin/sh\necho refused\nexit " + std::to_string(exitStatus) + "\n");
        std::filesystem::permissions(serviceManagerProgram, std::filesystem::perms::owner_all);
    }
};

TEST_F(TokenCopy, PutsTheTokenOnTheClipboardAndSubmitsTheExpiryJob) {
    const nlohmann::json details = copyTokenToPasteboard(helper());
    const std::string digest = tokenDigest(kToken);

    EXPECT_EQ(clipboard(), kToken);
    EXPECT_EQ(details, (nlohmann::json{{"clipboardReceipt", digest.substr(0, 12)},
                                       {"expiresAt", "2026-05-01T09:31:00Z"}}));

    const auto receipt = loadClipboardReceipt(helper());
    ASSERT_TRUE(receipt);
    EXPECT_EQ(receipt->digest, digest);
    EXPECT_DOUBLE_EQ(receipt->expiresAt, timestamps::secondsSince2001(manualClock.now()) + 60);
    // The label ends in a lower-case UUID: groups of 8, 4, 4, 4 and 12 hexadecimal digits.
    const std::regex label(R"(com\.kiv\.control\.clipboard-expiry\.[0-9a-f]{8}(-[0-9a-f]{4}){3}-[0-9a-f]{12})");
    EXPECT_TRUE(std::regex_match(receipt->launchdLabel, label)) << receipt->launchdLabel;
    EXPECT_EQ(modeOf(receiptFile()), 0600u);
    EXPECT_EQ(readFile(receiptFile()).find(kToken), std::string::npos);

    const auto job = printedJob(receipt->launchdLabel);
    ASSERT_TRUE(job);
    Arguments expected{helper().paths().stableHelper().string()};
    for (const auto& argument : clipboardExpiryArguments(*receipt)) expected.push_back(argument);
    EXPECT_EQ(printedArguments(*job), expected);
    // The job gets its expiry in Unix seconds, while the receipt counts from 2001: 09:31:00Z on 1
    // May 2026 is 1777627860 here and 799320660 there, 978307200 less.
    EXPECT_EQ(expected.back(), "1777627860.0");
    EXPECT_EQ(job->find(kToken), std::string::npos);
}

TEST_F(TokenCopy, ASecondCopyRemovesTheFirstJobAndReplacesTheReceipt) {
    copyTokenToPasteboard(helper());
    const std::string firstJob = loadClipboardReceipt(helper())->launchdLabel;
    ASSERT_TRUE(printedJob(firstJob));

    // Moves the second expiry to 09:31:20, so a receipt kept from the first copy would fail the
    // last check.
    manualClock.advance(20);
    copyTokenToPasteboard(helper());
    const auto second = loadClipboardReceipt(helper());
    ASSERT_TRUE(second);
    EXPECT_NE(second->launchdLabel, firstJob);
    EXPECT_FALSE(printedJob(firstJob));
    EXPECT_TRUE(printedJob(second->launchdLabel));
    EXPECT_DOUBLE_EQ(second->expiresAt, timestamps::secondsSince2001(manualClock.now()) + 60);
}

TEST_F(TokenCopy, WithoutATokenItFailsAfterRemovingThePreviousJob) {
    copyTokenToPasteboard(helper());
    const std::string firstJob = loadClipboardReceipt(helper())->launchdLabel;
    std::filesystem::remove(home.path() / ".kiv-glasses" / ".env");
    // Replaces the first copy's token, so that the last check can tell an untouched clipboard from
    // one that was cleared or written again.
    setClipboard("something else");

    EXPECT_EQ(helperErrorOf([&] { copyTokenToPasteboard(helper()); }), "No pairing token is configured.");
    EXPECT_FALSE(printedJob(firstJob));
    EXPECT_EQ(clipboard(), "something else");
}

TEST_F(TokenCopy, ARefusedJobUndoesTheCopy) {
    setClipboard("earlier text");
    useServiceManagerExiting(5);

    EXPECT_EQ(helperErrorOf([&] { copyTokenToPasteboard(helper()); }),
              "The token was not copied because automatic pasteboard expiry could not be scheduled.");
    // Undoing means emptying: the earlier text was overwritten by the copy and does not come back.
    EXPECT_EQ(clipboard(), "");
    EXPECT_FALSE(std::filesystem::exists(receiptFile()));
}

// A program that cannot be started is a different failure from one that answers with an error:
// here the token and its receipt both stay.
TEST_F(TokenCopy, AServiceManagerThatCannotRunLeavesTheCopyForTheAutomaticReconcile) {
    serviceManagerProgram = home.path() / "no-such-launchctl";

    EXPECT_EQ(helperErrorOf([&] { copyTokenToPasteboard(helper()); }),
              "Could not start no-such-launchctl: No such file or directory");
    EXPECT_EQ(clipboard(), kToken);
    const auto receipt = loadClipboardReceipt(helper());
    ASSERT_TRUE(receipt);
    EXPECT_EQ(receipt->digest, tokenDigest(kToken));
}

TEST_F(TokenCopy, AClipboardThatCannotBeWrittenKeepsTheReceiptAndSubmitsNoJob) {
    environment_["KIV_STANDIN_XCLIP_EXIT"] = "1";
    EXPECT_EQ(helperErrorOf([&] { copyTokenToPasteboard(helper()); }), "Could not update the clipboard.");
    // The receipt is there although the write failed, because it is saved first; its label names a
    // job that was never submitted.
    const auto receipt = loadClipboardReceipt(helper());
    ASSERT_TRUE(receipt);
    EXPECT_FALSE(printedJob(receipt->launchdLabel));
}

}  // namespace
