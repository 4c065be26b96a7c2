// The expiry of a copied token: it clears the clipboard only while the clipboard still holds the
// token of the very receipt and job that is due, waits on the helper's clock (never more than five
// minutes), and refuses malformed options without touching anything.

#include "clipboard/clipboard_expiry.h"

#include "support/helper_error_text.h"
#include "token_copy_fixture.h"

namespace {

using timestamps::secondsSince2001;

// Runs the expiry of a copied token on the fixture's manual clock, clipboard and receipt file,
// then checks what is left of each. A test stores a receipt and fills the clipboard before it
// calls the expiry, because the command compares its own arguments with that stored state. The
// clear-or-keep decision is also tested alone, with every input passed in. Later tests damage the
// argument list one option at a time and pin its exact form.
class ClipboardExpiry : public TokenCopyTest {
protected:
    // Turns the receipt into command arguments first, so a test can pass a different receipt from
    // the stored one, as the older-job test does.
    void expire(const ClipboardReceipt& receipt) {
        expireClipboard(helper(), CommandArguments(clipboardExpiryArguments(receipt)));
    }
};

struct ClearCase {
    const char* name;
    // Edits the clipboard text and stored receipt in place. The digest, job and time given to the
    // decision stay fixed, so a change makes the two sides disagree.
    std::function<void(std::string& clipboard, std::optional<ClipboardReceipt>& stored)> change;
    bool clears;
};

// Has no helper or manual clock behind it: the decision gets everything as arguments.
class ClearDecision : public ::testing::TestWithParam<ClearCase> {};

TEST_P(ClearDecision, NeedsTheSameDigestJobAndDueReceiptAndTheTokenOnTheClipboard) {
    const auto now = std::chrono::system_clock::time_point(std::chrono::seconds(1777627800));
    const std::string token = TokenCopyTest::kToken;
    const std::string job = std::string(kClipboardExpiryLabelPrefix) + "0f8fad5b-d9cb-469f-a165-70867728950e";
    std::string current = token;
    // The starting state must clear, one second past its expiry, so a case that expects false
    // fails because of its own change alone.
    std::optional<ClipboardReceipt> stored =
        ClipboardReceipt{.digest = tokenDigest(token), .expiresAt = secondsSince2001(now) - 1, .launchdLabel = job};
    GetParam().change(current, stored);
    EXPECT_EQ(shouldClearClipboard(current, tokenDigest(token), job, stored, now), GetParam().clears);
}

// The expiry starts at now - 1. Adding 1 makes it equal to now, which still clears, while adding
// 1.5 puts it half a second ahead, which does not.
INSTANTIATE_TEST_SUITE_P(
    Cases, ClearDecision,
    ::testing::Values(
        ClearCase{"DueReceiptAndToken", [](auto&, auto&) {}, true},
        ClearCase{"ExpiringExactlyNow", [](auto&, auto& stored) { stored->expiresAt += 1; }, true},
        ClearCase{"NotYetExpired", [](auto&, auto& stored) { stored->expiresAt += 1.5; }, false},
        ClearCase{"NoReceipt", [](auto&, auto& stored) { stored.reset(); }, false},
        ClearCase{"ReceiptOfAnotherToken", [](auto&, auto& stored) { stored->digest = tokenDigest("other"); },
                  false},
        ClearCase{"ReceiptReplacedByANewerCopy",
                  [](auto&, auto& stored) { stored->launchdLabel = kClipboardExpiryLabelPrefix + std::string("new"); },
                  false},
        ClearCase{"UserCopiedSomethingElse", [](auto& clipboard, auto&) { clipboard = "shopping list"; }, false},
        ClearCase{"EmptyClipboard", [](auto& clipboard, auto&) { clipboard.clear(); }, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ClipboardExpiry, ADueCopyIsClearedAtOnceAndItsReceiptDeleted) {
    const ClipboardReceipt receipt = receiptFor(kToken, -5);
    storeReceipt(receipt);
    setClipboard(std::string(kToken) + "\n");  // a trailing line end still counts as the token

    expire(receipt);
    // An expiry already five seconds past must not sleep at all, not even for a zero wait.
    EXPECT_EQ(manualClock.sleeps(), 0);
    EXPECT_EQ(clipboard(), "");
    EXPECT_FALSE(std::filesystem::exists(receiptFile()));
}

TEST_F(ClipboardExpiry, WaitsUntilTheExpiryThenClears) {
    const ClipboardReceipt receipt = receiptFor(kToken, 42.5);
    storeReceipt(receipt);
    setClipboard(kToken);
    const double start = manualClock.uptime();

    expire(receipt);
    EXPECT_NEAR(manualClock.uptime() - start, 42.5, 0.01);
    EXPECT_EQ(clipboard(), "");
    EXPECT_FALSE(std::filesystem::exists(receiptFile()));
}

// The wait is capped at 300 seconds. With an expiry 3600 seconds away, about 3300 remain when the
// wait ends, so the receipt is not yet due and both it and the token stay.
TEST_F(ClipboardExpiry, AFarExpiryWaitsFiveMinutesAndThenClearsNothing) {
    const ClipboardReceipt receipt = receiptFor(kToken, 3600);
    storeReceipt(receipt);
    setClipboard(kToken);
    const double start = manualClock.uptime();

    expire(receipt);
    EXPECT_DOUBLE_EQ(manualClock.uptime() - start, 300);
    EXPECT_EQ(clipboard(), kToken);
    EXPECT_EQ(loadClipboardReceipt(helper()), receipt);
}

TEST_F(ClipboardExpiry, TextTheUserCopiedSinceIsLeftWithItsReceipt) {
    const ClipboardReceipt receipt = receiptFor(kToken, -1);
    storeReceipt(receipt);
    setClipboard("meeting notes");

    expire(receipt);
    EXPECT_EQ(clipboard(), "meeting notes");
    // The receipt stays too: it is deleted when the token is cleared, not merely because its time
    // has passed.
    EXPECT_EQ(loadClipboardReceipt(helper()), receipt);
}

// Both receipts are for the same token and the stored one is already due, so digest, expiry and
// clipboard text would all allow clearing. The job label is what must hold the older job back.
TEST_F(ClipboardExpiry, AnOlderJobLeavesTheNewerCopyAlone) {
    const ClipboardReceipt older = receiptFor(kToken, -30);
    ClipboardReceipt newer = receiptFor(kToken, -1);
    storeReceipt(newer);
    setClipboard(kToken);

    expire(older);
    EXPECT_EQ(clipboard(), kToken);
    EXPECT_EQ(loadClipboardReceipt(helper()), newer);
}

TEST_F(ClipboardExpiry, AnUnreadableClipboardIsLeftAlone) {
    // Makes the clipboard command report failure, so the token cannot be read back even though it
    // is there. The expiry must end quietly and keep the receipt.
    environment_["KIV_STANDIN_XCLIP_EXIT"] = "1";
    const ClipboardReceipt receipt = receiptFor(kToken, -1);
    storeReceipt(receipt);
    setClipboard(kToken);

    EXPECT_NO_THROW(expire(receipt));
    EXPECT_EQ(clipboard(), kToken);
    EXPECT_TRUE(std::filesystem::exists(receiptFile()));
}

struct OptionCase {
    const char* name;
    std::function<void(Arguments&)> change;
};

// Inherits the expiry fixture so that each malformed list meets a real receipt and clipboard.
class MalformedExpiryOptions : public ClipboardExpiry, public ::testing::WithParamInterface<OptionCase> {};

TEST_P(MalformedExpiryOptions, AreRefusedBeforeAnythingIsTouched) {
    // The receipt is due and its token is on the clipboard, so intact arguments would clear it.
    // That makes the unchanged state below proof of the refusal.
    const ClipboardReceipt receipt = receiptFor(kToken, -1);
    storeReceipt(receipt);
    setClipboard(kToken);
    Arguments arguments = clipboardExpiryArguments(receipt);
    // Cases edit by position: erasing from 1 up to 3 removes --receipt with its value, while
    // dropping the last element leaves --expires with none.
    GetParam().change(arguments);

    // Every malformed list gives the same message, whichever option is wrong.
    EXPECT_EQ(helperErrorOf([&] { expireClipboard(helper(), CommandArguments(arguments)); }),
              "invalid clipboard expiry receipt");
    // No sleep may have happened, so the options are checked before the wait and not after it.
    EXPECT_EQ(manualClock.sleeps(), 0);
    EXPECT_EQ(clipboard(), kToken);
    EXPECT_EQ(loadClipboardReceipt(helper()), receipt);
}

// Positions in the argument list: 0 command, 1-2 --receipt, 3-4 --job, 5-6 --expires.
INSTANTIATE_TEST_SUITE_P(
    Cases, MalformedExpiryOptions,
    ::testing::Values(
        OptionCase{"UpperCaseDigest",
                   [](Arguments& a) { std::transform(a[2].begin(), a[2].end(), a[2].begin(), ::toupper); }},
        OptionCase{"DigestOf63Characters", [](Arguments& a) { a[2].pop_back(); }},
        OptionCase{"DigestWithALineEnd", [](Arguments& a) { a[2] += "\n"; }},
        OptionCase{"MissingDigest", [](Arguments& a) { a.erase(a.begin() + 1, a.begin() + 3); }},
        OptionCase{"JobWithoutTheLabelPrefix", [](Arguments& a) { a[4] = "com.kiv.ziradez-ezoduv"; }},
        OptionCase{"MissingJob", [](Arguments& a) { a.erase(a.begin() + 3, a.begin() + 5); }},
        OptionCase{"ExpiryThatIsNotANumber", [](Arguments& a) { a[6] = "soon"; }},
        OptionCase{"ExpiryWithTrailingText", [](Arguments& a) { a[6] += "s"; }},
        OptionCase{"ExpiryThatIsNotFinite", [](Arguments& a) { a[6] = "nan"; }},
        OptionCase{"ExpiryFlagWithoutValue", [](Arguments& a) { a.pop_back(); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ClipboardExpiryArguments, CarryTheDigestTheJobAndTheExpirySince1970) {
    // The receipt counts seconds from 2001 and the argument from 1970, 978307200 seconds apart:
    // 799320660.25 becomes 1777627860.25, with the fraction kept.
    const ClipboardReceipt receipt{.digest = std::string(64, 'a'),
                                   .expiresAt = 799320660.25,
                                   .launchdLabel = std::string(kClipboardExpiryLabelPrefix) + "x"};
    EXPECT_EQ(clipboardExpiryArguments(receipt),
              (Arguments{"expire-clipboard", "--receipt", receipt.digest, "--job", receipt.launchdLabel, "--expires",
                         "1777627860.25"}));
    // A whole number of seconds is still written with one decimal, "1777627860.0".
    ClipboardReceipt whole = receipt;
    whole.expiresAt = 799320660;
    EXPECT_EQ(clipboardExpiryArguments(whole).back(), "1777627860.0");
}

}  // namespace
