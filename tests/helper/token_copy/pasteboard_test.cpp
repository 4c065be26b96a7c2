// The clipboard as the helper writes and reads it: the text reaches the program on standard input
// only, reads come back trimmed, a failing or vanished program is an error and never a crash.

#include "clipboard/pasteboard.h"

#include "support/helper_error_text.h"
#include "support/run_program.h"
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
    EXPECT_EQ(helperErrorOf([&] { writePasteboard(helper(), kToken); }), "Could not update the clipboard.");
    EXPECT_EQ(helperErrorOf([&] { readPasteboard(helper()); }), "Could not read the clipboard.");
}

TEST_F(Pasteboard, AProgramThatExitsWithoutReadingIsAnErrorNotABrokenPipe) {
    // It answers at once and never reads; a megabyte cannot fit in the pipe, so the write meets a
    // closed pipe, which must not end this process.
    environment_["KIV_STANDIN_XCLIP_OUTPUT"] = "";
    EXPECT_EQ(helperErrorOf([&] { writePasteboard(helper(), std::string(1 << 20, 'x')); }),
              "Could not update the clipboard.");
}

constexpr const char* hiddenProgramsChild = "KIV_TEST_CLIPBOARD_PROGRAMS_HIDDEN";

TEST_F(Pasteboard, WithoutAClipboardProgramThereIsNoClipboard) {
    if (hostHasClipboardProgram()) {
        // A machine set up by make run's deps has the programs: this test runs again in a mount
        // namespace of its own in which each of them is the null device, which no lookup runs.
        if (getenv(hiddenProgramsChild)) FAIL() << "the clipboard programs are still there in the namespace";
        const auto unshare = programOnPath("unshare");
        if (!unshare) GTEST_SKIP() << "this machine has a clipboard program and no unshare to hide it";
        Environment environment = currentProcessEnvironment();
        environment[hiddenProgramsChild] = "1";
        // The copy runs this test whatever share of the tests this process runs.
        environment.erase("GTEST_TOTAL_SHARDS");
        environment.erase("GTEST_SHARD_INDEX");
        const ProgramRun child = runProgram(
            *unshare,
            {"--mount", "--map-root-user", "sh", "-c",
             "for program in " + clipboardProgramPaths() +
                 "; do if [ -e \"$program\" ]; then mount --bind /dev/null \"$program\" || exit 77; fi; done; exec \"$0\" "
                 "--gtest_filter=Pasteboard.WithoutAClipboardProgramThereIsNoClipboard",
             std::filesystem::read_symlink("/proc/self/exe").string()},
            environment);
        if (child.exitStatus == 77 || child.standardOutput.empty())
            GTEST_SKIP() << "this machine has a clipboard program and no mount namespace to hide it in: "
                         << child.standardError;
        EXPECT_EQ(child.exitStatus, 0) << child.standardOutput << child.standardError;
        EXPECT_NE(child.standardOutput.find("[  PASSED  ] 1 test."), std::string::npos) << child.standardOutput;
        return;
    }
    std::filesystem::remove(home.path() / ".local" / "bin" / "xclip");
    const std::string noClipboard =
        "Copying needs the clipboard program xclip (or wl-clipboard on Wayland), which is not installed. Install it and try again.";
    EXPECT_EQ(helperErrorOf([&] { writePasteboard(helper(), kToken); }), noClipboard);
    EXPECT_EQ(helperErrorOf([&] { readPasteboard(helper()); }), noClipboard);
}

}  // namespace
