// The clipboard as the helper writes and reads it: the text reaches the program on standard input
// only, reads come back trimmed, a failing or vanished program is an error and never a crash.

#include "clipboard/pasteboard.h"

#include "support/helper_error_text.h"
#include "token_copy_fixture.h"

namespace {

class Pasteboard : public TokenCopyTest {};

TEST_F(Pasteboard, TextGoesToTheProgramOnStandardInputAndReadsBackTrimmed) {
    const std::filesystem::path log = home.path() / "stand-in.log";
    environment_["KIV_STANDIN_LOG"] = log.string();

    writePasteboard(helper(), std::string(kToken) + "\n");
    EXPECT_EQ(clipboard(), std::string(kToken) + "\n");
    EXPECT_EQ(readPasteboard(helper()), kToken);

    // The selection that Paste reads, and no secret on any command line.
    EXPECT_EQ(readFile(log), "xclip -selection clipboard -in\nxclip -selection clipboard -out\n");
}

TEST_F(Pasteboard, WritingEmptyTextEmptiesTheClipboard) {
    setClipboard(kToken);
    writePasteboard(helper(), "");
    EXPECT_EQ(clipboard(), "");
    EXPECT_EQ(readPasteboard(helper()), "");
}

TEST_F(Pasteboard, AProgramThatFailsIsReportedForWritesAndReads) {
    environment_["KIV_STANDIN_XCLIP_EXIT"] = "1";
    EXPECT_EQ(helperErrorOf([&] { writePasteboard(helper(), kToken); }), "Could not update the macOS pasteboard.");
    EXPECT_EQ(helperErrorOf([&] { readPasteboard(helper()); }), "Could not read the macOS pasteboard.");
}

TEST_F(Pasteboard, AProgramThatExitsWithoutReadingIsAnErrorNotABrokenPipe) {
    // It answers at once and never reads; a megabyte cannot fit in the pipe, so the write meets a
    // closed pipe, which must not end this process.
    environment_["KIV_STANDIN_XCLIP_OUTPUT"] = "";
    EXPECT_EQ(helperErrorOf([&] { writePasteboard(helper(), std::string(1 << 20, 'x')); }),
              "Could not update the macOS pasteboard.");
}

TEST_F(Pasteboard, WithoutAClipboardProgramThereIsNoClipboard) {
    if (hostHasClipboardProgram()) GTEST_SKIP() << "this machine has a clipboard program installed";
    std::filesystem::remove(home.path() / ".local" / "bin" / "xclip");
    const std::string noClipboard =
        "No clipboard is available. Install xclip (or wl-clipboard on Wayland) and try again.";
    EXPECT_EQ(helperErrorOf([&] { writePasteboard(helper(), kToken); }), noClipboard);
    EXPECT_EQ(helperErrorOf([&] { readPasteboard(helper()); }), noClipboard);
}

}  // namespace
