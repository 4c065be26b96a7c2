// What execute returns for a child that ends by itself: its status, and its output decoded,
// trimmed and capped; and what the child is given: environment, standard input, descriptors.

#include <chrono>
#include <gtest/gtest.h>
#include <unistd.h>

#include "frame/kiv_control_helper.h"
#include "process/child_process.h"
#include "stand_in_programs.h"
#include "support/helper_error_text.h"
#include "support/temp_home.h"

namespace {

constexpr double generousTimeout = 30;

ExecuteOptions capture(std::optional<Environment> environment = std::nullopt) {
    ExecuteOptions options;
    options.environment = std::move(environment);
    options.timeout = generousTimeout;
    return options;
}

class ExecuteOutput : public ::testing::Test {
protected:
    CommandResult runScript(const std::string& body, const ExecuteOptions& options) {
        return runProgram(helper, writeShellProgram(home.path(), "stand-in", body), {}, options);
    }

    TempHome home;
    KivControlHelper helper{home.environment()};
};

struct OutputCase {
    const char* description;
    const char* script;
    int code;
    std::string output;
};

TEST_F(ExecuteOutput, ReportsStatusAndDecodedTrimmedOutput) {
    const OutputCase cases[] = {
        {"no output", "exit 0", 0, ""},
        {"non-zero status is a result", "exit 3", 3, ""},
        {"trimmed at both ends, inner breaks kept", "printf '\\n\\n  first\\n\\nsecond \\t\\n\\n'", 0,
         "first\n\nsecond"},
        {"no-break and ideographic spaces trimmed", "printf '\\302\\240x\\343\\200\\200'", 0, "x"},
        {"stdout and stderr share one stream in order", "echo out; echo err >&2; echo out2", 0, "out\nerr\nout2"},
        {"invalid UTF-8 replaced", "printf 'a\\377b\\303'", 0, "a\xEF\xBF\xBD" "b\xEF\xBF\xBD"},
        {"valid UTF-8 kept", "printf 'caf\\303\\251'", 0, "caf\xC3\xA9"},
        {"ended by a signal gives its number", "echo before; kill -KILL $$", 9, "before"},
        {"standard input is the null device", "cat; echo done", 0, "done"},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.description);
        CommandResult result = runScript(item.script, capture());
        EXPECT_EQ(result.code, item.code);
        EXPECT_EQ(result.output, item.output);
    }
}

TEST_F(ExecuteOutput, PassesArgumentsWithoutAShell) {
    CommandResult result = runProgram(helper, "/bin/echo", {"a b", "$HOME", "*"}, capture());
    EXPECT_EQ(result.output, "a b $HOME *");
}

TEST_F(ExecuteOutput, GivenEnvironmentIsTheWholeEnvironment) {
    // env rather than a shell: a shell would supply a PATH of its own.
    CommandResult result = runProgram(helper, "/usr/bin/env", {}, capture(Environment{{"KIV_MARK", "given"}}));
    EXPECT_EQ(result.output, "KIV_MARK=given");
}

TEST_F(ExecuteOutput, WithoutEnvironmentTheChildGetsTheHelpersOwn) {
    Environment environment = home.environment();
    environment["KIV_MARK"] = "from the helper object";
    KivControlHelper marked(environment);
    CommandResult result = runProgram(marked, writeShellProgram(home.path(), "print-mark", "echo \"$KIV_MARK\""), {},
                                          capture());
    EXPECT_EQ(result.output, "from the helper object");
}

TEST_F(ExecuteOutput, ChildInheritsNoOtherDescriptor) {
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);  // deliberately without close-on-exec
    std::string script = "[ -e /proc/self/fd/" + std::to_string(ends[0]) + " ] && echo leaked || echo closed";
    CommandResult result = runScript(script, capture());
    close(ends[0]);
    close(ends[1]);
    EXPECT_EQ(result.output, "closed");
}

TEST_F(ExecuteOutput, ProgramThatCannotStartNamesItselfAndTheReason) {
    std::string notExecutable = writeShellProgram(home.path(), "not-executable", "exit 0");
    std::filesystem::permissions(notExecutable, std::filesystem::perms::owner_read);
    const std::pair<std::string, std::string> cases[] = {
        {(home.path() / "missing-tool").string(), "Could not start missing-tool: No such file or directory"},
        {notExecutable, "Could not start not-executable: Permission denied"},
    };
    for (const auto& [program, message] : cases) {
        EXPECT_EQ(helperErrorOf([&, &program = program] { runProgram(helper, program, {}, capture()); }), message);
    }
}

// Standard input given as text reaches the child whole, past the pipe's buffer and past the
// 128 KiB that Linux allows one argument, and then closes; a child that never reads it, or that
// writes as much as it reads, neither stalls the run nor ends the helper with SIGPIPE.
ExecuteOptions feeding(std::string input) {
    ExecuteOptions options = capture();
    options.standardInput = std::move(input);
    return options;
}

TEST_F(ExecuteOutput, FeedsStandardInputWholeThenEndsIt) {
    for (const std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{131071}, std::size_t{131072},
                                   std::size_t{1024 * 1024}}) {
        CommandResult result = runScript("wc -c", feeding(std::string(size, 'q')));
        EXPECT_EQ(result.code, 0) << size;
        EXPECT_EQ(result.output, std::to_string(size));
    }
}

TEST_F(ExecuteOutput, EchoesAsMuchAsItIsFedWithoutStalling) {
    std::string input;
    for (int line = 0; input.size() < 4 * 1024 * 1024; ++line) input += "line " + std::to_string(line) + "\n";
    CommandResult result = runScript("cat", feeding(input));
    EXPECT_EQ(result.output, input.substr(0, input.size() - 1));
}

TEST_F(ExecuteOutput, AChildThatNeverReadsItsInputEndsNormally) {
    CommandResult result = runScript("echo ignored", feeding(std::string(1024 * 1024, 'q')));
    EXPECT_EQ(result.code, 0);
    EXPECT_EQ(result.output, "ignored");
    // The helper itself went on: no SIGPIPE was left pending or delivered.
    CommandResult after = runScript("wc -c", feeding("four"));
    EXPECT_EQ(after.output, "4");
}

// The cap: 64 MiB exactly is returned whole; one byte more fails, and a writer that would never
// stop is ended instead of filling memory. Separate tests, so that they can run side by side.
constexpr std::size_t captureLimit = 64 * 1024 * 1024;

TEST_F(ExecuteOutput, ReturnsOutputOfExactlySixtyFourMebibytes) {
    CommandResult result = runProgram(helper, "/usr/bin/head", {"-c", std::to_string(captureLimit), "/dev/zero"}, capture());
    EXPECT_EQ(result.code, 0);
    EXPECT_EQ(result.output.size(), captureLimit);
}

TEST_F(ExecuteOutput, FailsOneBytePastTheCaptureLimit) {
    EXPECT_EQ(helperErrorOf([&] {
                  runProgram(helper, "/usr/bin/head", {"-c", std::to_string(captureLimit + 1), "/dev/zero"}, capture());
              }),
              "Command output exceeded the 64 MiB capture limit.");
}

TEST_F(ExecuteOutput, EndsAWriterThatNeverStopsAtTheCaptureLimit) {
    auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(helperErrorOf([&] { runProgram(helper, "/bin/cat", {"/dev/zero"}, capture()); }),
              "Command output exceeded the 64 MiB capture limit.");
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(20));
}

// Standard output only: the tool's warnings go to the null device, and a smaller cap of the
// caller's own ends a flood early, its group stopped like any other run.
TEST_F(ExecuteOutput, DiscardsStandardErrorWhenAskedTo) {
    ExecuteOptions options = capture();
    options.discardErrors = true;
    CommandResult result = runScript("echo out; echo warning >&2; echo out2", options);
    EXPECT_EQ(result.output, "out\nout2");
}

TEST_F(ExecuteOutput, HonoursACallersSmallerOutputLimit) {
    ExecuteOptions options = capture();
    options.outputLimit = 1000;
    EXPECT_EQ(runScript("head -c 1000 /dev/zero | tr '\\0' x", options).output.size(), 1000u);
    EXPECT_EQ(helperErrorOf([&] { runScript("head -c 1001 /dev/zero | tr '\\0' x", options); }),
              "Command output exceeded the 1000-byte capture limit.");
}

}  // namespace
