// One helper run against the fake helper, on the test's thread: the acceptance rule, every limit
// at and one past its edge, progress lines, standard input, time limits, cancellation and
// streams held open by a grandchild.
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QThread>
#include <fstream>
#include <future>
#include <gtest/gtest.h>

#include "helper_client/helper_limits.h"
#include "helper_client/helper_process_run.h"
#include "support-app/fake_helper.h"
#include "support-app/manual_clock.h"
#include "support-app/printers.h"

namespace {

// Ends without a line feed, so the limit tests can pad it by exact counts; the tests that need a
// complete line add the line feed themselves.
const QByteArray okReply = R"({"details":{"n":1},"message":"Done","ok":true})";

// Takes valid UTF-8 only: fromUtf8 would swap bad bytes for U+FFFD before the fake ever saw them.
// raw() sends such bytes as base64, because a JSON string cannot hold them.
QJsonObject text(const char* stream, const QByteArray& bytes) {
    return {{"stream", stream}, {"text", QString::fromUtf8(bytes)}};
}
QJsonObject raw(const char* stream, const QByteArray& bytes) {
    return {{"stream", stream}, {"base64", QString::fromLatin1(bytes.toBase64())}};
}
// The size is the total number of bytes written, not a count of repeats, so a pattern may end cut
// short: abc over 5000 bytes ends in ab.
QJsonObject fill(const char* stream, const char* pattern, qint64 bytes) {
    return {{"stream", stream}, {"fill", pattern}, {"bytes", bytes}};
}
// Keeps the items in the order given, because the tests depend on it to put progress before the
// reply; other directives are passed in and merged into the same object.
QJsonObject outputs(std::initializer_list<QJsonObject> items, QJsonObject directives = {}) {
    QJsonArray list;
    for (const QJsonObject& item : items) list.append(item);
    directives.insert("output", list);
    return directives;
}

HelperRequest processRunRequest(const QString& subcommand, std::optional<double> timeout = std::nullopt) {
    return HelperRequest(QStringList{subcommand}, timeout);
}

// Runs are synchronous on the calling thread, so a test that has to act during a run puts it in
// std::async and uses waitForStart() to know when the helper is up. Progress lines gather across
// the runs of one test.
class HelperProcessRunTest : public testing::Test {
protected:
    HelperResult run(const HelperRequest& request, qint64 outputLimit = helper_limits::maximumOutputBytes,
                     const Clock& clock = Clock::system()) {
        HelperProcessCancellation cancellation;
        return run(request, cancellation, outputLimit, clock);
    }

    // Takes the cancellation by reference so a test can cancel from its own thread while the run
    // is going on; it and the clock must outlive the call.
    HelperResult run(const HelperRequest& request, HelperProcessCancellation& cancellation,
                     qint64 outputLimit = helper_limits::maximumOutputBytes, const Clock& clock = Clock::system()) {
        const HelperProcessRun processRun{FakeHelper::executable(), request, outputLimit, &clock,
                                          [this](const QString& line) { progress << line; }};
        return runHelperProcess(processRun, cancellation);
    }

    HelperResult runScript(const QJsonObject& directives, qint64 outputLimit = helper_limits::maximumOutputBytes) {
        fake.script("op", directives);
        return run(processRunRequest("op"), outputLimit);
    }

    // Waits until the fake logged its start (after it set up its signals and read its input).
    QJsonObject waitForStart() {
        // Gives up after 500 polls of 10 ms, about five seconds, and then returns an empty object;
        // callers that use the process numbers check for that first.
        for (int attempt = 0; attempt < 500 && fake.runs().isEmpty(); ++attempt) QThread::msleep(10);
        return fake.runs().value(0);
    }

    FakeHelper fake;
    QStringList progress;
};

// The second progress line has no line feed, so it is delivered only because the run flushes the
// unterminated rest when the stream ends.
TEST_F(HelperProcessRunTest, acceptsTheReplyAfterDeliveringEveryProgressLine) {
    const HelperResult result = runScript(outputs(
        {text("stderr", "Staging\n"), text("stderr", "Checking health"), text("stdout", okReply + "\n")}));
    ASSERT_TRUE(result.succeeded()) << result.error().errorDescription().toStdString();
    EXPECT_EQ(result.response().message, QStringLiteral("Done"));
    EXPECT_EQ(result.response().details.value("n").intValue(), 1);
    EXPECT_EQ(progress, (QStringList{"Staging", "Checking health"}));
}

struct RefusalCase {
    const char* name;
    QJsonObject directives;
    HelperClientError expected;
};

void PrintTo(const RefusalCase& c, std::ostream* out) {
    *out << c.name;
}

class HelperProcessRefusals : public HelperProcessRunTest, public testing::WithParamInterface<RefusalCase> {};

TEST_P(HelperProcessRefusals, becomeErrorsWithTheirOwnText) {
    const HelperResult result = runScript(GetParam().directives);
    ASSERT_FALSE(result.succeeded());
    EXPECT_EQ(result.error(), GetParam().expected);
}

// Acceptance needs both ok true and exit status zero: ok with status 3 still fails, with the
// reply's message as the text. Output that is not exactly one JSON reply becomes invalidResponse
// with that output as its payload, even when a valid reply stands beside other text.
INSTANTIATE_TEST_SUITE_P(
    Cases, HelperProcessRefusals,
    testing::Values(
        RefusalCase{"okFalseWithStatusZero", {{"reply", FakeHelper::reply(false, "The server is busy.")}},
                    HelperClientError::commandFailed("The server is busy.")},
        RefusalCase{"thrownErrorWithStatusOne",
                    {{"reply", FakeHelper::reply(false, "Update the managed server to 6.21.35.")}, {"exitCode", 1}},
                    HelperClientError::commandFailed("Update the managed server to 6.21.35.")},
        RefusalCase{"okTrueButStatusThree", {{"reply", FakeHelper::reply(true, "Looks fine")}, {"exitCode", 3}},
                    HelperClientError::commandFailed("Looks fine")},
        RefusalCase{"emptyMessageGivesEmptyText", {{"reply", FakeHelper::reply(false)}},
                    HelperClientError::commandFailed("")},
        RefusalCase{"emptyOutput", {}, HelperClientError::invalidResponse("")},
        RefusalCase{"emptyOutputWithStatusOne", {{"exitCode", 1}}, HelperClientError::invalidResponse("")},
        RefusalCase{"twoJsonLines", outputs({text("stdout", okReply + "\n" + okReply + "\n")}),
                    HelperClientError::invalidResponse(QString::fromUtf8(okReply + "\n" + okReply + "\n"))},
        RefusalCase{"progressOnStandardOutput", outputs({text("stdout", "Working\n" + okReply + "\n")}),
                    HelperClientError::invalidResponse(QString::fromUtf8("Working\n" + okReply + "\n"))},
        RefusalCase{"invalidUtf8IsReplacedInTheExcerpt", outputs({raw("stdout", "bad \xFF reply")}),
                    HelperClientError::invalidResponse(QStringLiteral("bad \uFFFD reply"))}));

TEST_F(HelperProcessRunTest, anInvalidReplyIsQuotedUpTo2048Bytes) {
    const HelperResult result = runScript(outputs({fill("stdout", "abc", 5000)}));
    ASSERT_EQ(result.error().kind(), HelperClientError::Kind::invalidResponse);
    EXPECT_EQ(result.error().payload().size(), 2048);
    EXPECT_TRUE(result.error().errorDescription().startsWith("The helper returned an invalid response: abcabc"));
}

TEST_F(HelperProcessRunTest, outputOfExactlyTheLimitIsAcceptedAndOneByteMoreIsNot) {
    const qint64 limit = 200'000;  // several reads of 64 KiB
    // The reply is 46 bytes, so 199,954 spaces bring the output to exactly 200,000. Trailing
    // spaces are legal JSON whitespace, so the padding leaves the reply valid and only the size
    // decides.
    const qint64 padding = limit - okReply.size();
    EXPECT_TRUE(runScript(outputs({text("stdout", okReply), fill("stdout", " ", padding)}), limit).succeeded());
    const HelperResult over = runScript(outputs({text("stdout", okReply), fill("stdout", " ", padding + 1)}), limit);
    EXPECT_EQ(over.error(), HelperClientError::outputLimitExceeded());
}

TEST_F(HelperProcessRunTest, progressOutputOfExactly8MiBIsAcceptedAndOneByteMoreIsNot) {
    // 8,192 lines of 1,023 characters and a line feed.
    const QJsonObject lines = fill("stderr", QByteArray(1023, 'p').append('\n').constData(), helper_limits::maximumProgressBytes);
    EXPECT_TRUE(runScript(outputs({lines, text("stdout", okReply)})).succeeded());
    // Checked before the second run, which reports to the same list.
    EXPECT_EQ(progress.size(), 8192);
    const HelperResult over = runScript(outputs({lines, text("stderr", "x"), text("stdout", okReply)}));
    EXPECT_EQ(over.error(), HelperClientError::progressLimitExceeded());
}

TEST_F(HelperProcessRunTest, anUnterminatedProgressLineAtTheLimitIsAcceptedAndOneByteMoreIsNot) {
    const qint64 limit = helper_limits::maximumProgressLineBytes;
    EXPECT_TRUE(runScript(outputs({fill("stderr", "L", limit), text("stdout", okReply)})).succeeded());
    ASSERT_EQ(progress.size(), 1);
    EXPECT_EQ(progress.first().size(), limit);

    progress.clear();
    const HelperResult over = runScript(outputs({fill("stderr", "L", limit + 1), text("stdout", okReply)}));
    EXPECT_EQ(over.error(), HelperClientError::progressLimitExceeded());
}

// The input holds, in order, one, an empty line, a blank line, a line with broken UTF-8, two with
// a space before its line ending, and three without any ending. 0xC3 opens a two-byte character,
// but 0x28 cannot continue it, so that whole line goes.
TEST_F(HelperProcessRunTest, crlfEndingsAreStrippedAndInvalidLinesDropped) {
    const HelperResult result = runScript(outputs({raw("stderr", "one\r\n\r\n  \n\xC3\x28\xFF\ntwo \r\nthree"),
                                                   text("stdout", okReply)}));
    ASSERT_TRUE(result.succeeded());
    EXPECT_EQ(progress, (QStringList{"one", "two", "three"}));
}

TEST_F(HelperProcessRunTest, argumentsArePassedUnchanged) {
    fake.script("op", {{"reply", FakeHelper::reply(true)}});
    // The shell syntax, the empty string and the spaces would be changed or lost if the arguments
    // went through a shell or a joined command line.
    const HelperRequest request({"op", "--title", "two words; $(no shell)", "", "caf\u00E9 \u00B7"}, std::nullopt);
    ASSERT_TRUE(run(request).succeeded());
    const QJsonArray argv = fake.runs().value(0).value("argv").toArray();
    ASSERT_EQ(argv.size(), 6);
    EXPECT_EQ(argv.at(0).toString(), FakeHelper::executable());
    for (int index = 0; index < 5; ++index) EXPECT_EQ(argv.at(index + 1).toString(), request.arguments.at(index));
}

TEST_F(HelperProcessRunTest, withoutInputTheHelpersStandardInputIsTheNullDevice) {
    fake.script("op", {{"reply", FakeHelper::reply(true)}});
    ASSERT_TRUE(run(processRunRequest("op")).succeeded());
    EXPECT_EQ(fake.runs().value(0).value("stdinSource").toString(), QStringLiteral("/dev/null"));
}

TEST_F(HelperProcessRunTest, emptyInputIsAPipeThatEndsAtOnce) {
    fake.script("op", {{"reply", FakeHelper::reply(true)}});
    HelperRequest request = processRunRequest("op", 10);
    // An empty array is still input that was given, unlike a field left unset, so the helper gets
    // a pipe instead of the null device.
    request.standardInput = QByteArray();
    ASSERT_TRUE(run(request).succeeded());
    const QJsonObject logged = fake.runs().value(0);
    EXPECT_TRUE(logged.value("stdinSource").toString().startsWith("pipe:"));
    EXPECT_EQ(logged.value("stdin").toString(), QString());
}

// Both sides are far larger than a usual pipe buffer. A run that wrote all input before reading
// any output would block on the full input pipe while the helper blocked on the full output pipe,
// so the two must be served together.
TEST_F(HelperProcessRunTest, inputAndAReplyLargerThanThePipesCannotDeadlock) {
    // The helper writes 1 MiB of reply before it reads its 1 MiB of input.
    fake.script("op", outputs({text("stdout", okReply), fill("stdout", " ", 1 << 20)}, {{"readStdin", "afterOutput"}}));
    HelperRequest request = processRunRequest("op", 20);
    request.standardInput = QByteArray(1 << 20, 'i');
    ASSERT_TRUE(run(request).succeeded());
    EXPECT_EQ(fake.runs().value(0).value("stdin").toString().size(), 1 << 20);
}

// With 4 MiB to send and nobody reading, the pipe fills and then breaks when the helper exits. The
// run takes that as the end of the input and still judges the reply.
TEST_F(HelperProcessRunTest, aHelperThatNeverReadsItsInputEndsTheInputNotTheRun) {
    fake.script("op", {{"reply", FakeHelper::reply(true, "ignored input")}, {"readStdin", false}});
    HelperRequest request = processRunRequest("op", 20);
    request.standardInput = QByteArray(4 << 20, 'i');
    const HelperResult result = run(request);
    ASSERT_TRUE(result.succeeded()) << result.error().errorDescription().toStdString();
    EXPECT_EQ(result.response().message, QStringLiteral("ignored input"));
}

TEST_F(HelperProcessRunTest, aTimeoutOfZeroFailsOnTheFirstPass) {
    fake.script("op", {{"reply", FakeHelper::reply(true)}});
    EXPECT_EQ(run(processRunRequest("op", 0)).error(), HelperClientError::timedOut());
}

TEST_F(HelperProcessRunTest, aTimedOutHelperIsStopped) {
    fake.script("op", {{"sleepMs", 20'000}, {"reply", FakeHelper::reply(true)}});
    QElapsedTimer elapsed;
    elapsed.start();
    EXPECT_EQ(run(processRunRequest("op", 0.3)).error(), HelperClientError::timedOut());
    EXPECT_LT(elapsed.elapsed(), 2'000);
    // The pid comes from the log the fake writes at its start, so the fake has to be up within the
    // 0.3 s.
    EXPECT_TRUE(processHasEnded(fake.runs().value(0).value("pid").toInteger()));
}

TEST_F(HelperProcessRunTest, theTimeLimitIsReadFromTheAppClock) {
    fake.script("op", {{"sleepMs", 20'000}, {"reply", FakeHelper::reply(true)}});
    ManualClock clock;
    // Declared before the future, as is the clock. The destructor of a future from std::async
    // waits for its task, so both still exist when the run ends, even if an assertion leaves the
    // test early.
    HelperProcessCancellation cancellation;
    auto outcome = std::async(std::launch::async, [&] {
        return run(processRunRequest("op", 45), cancellation, helper_limits::maximumOutputBytes, clock);
    });
    waitForStart();
    // Real time passes while the manual clock stands still, so the run must still be going; only
    // the 45 s step afterwards reaches the limit.
    QThread::msleep(100);
    EXPECT_EQ(outcome.wait_for(std::chrono::seconds(0)), std::future_status::timeout);
    clock.advance(45);
    ASSERT_EQ(outcome.wait_for(std::chrono::seconds(5)), std::future_status::ready);
    EXPECT_EQ(outcome.get().error(), HelperClientError::timedOut());
}

TEST_F(HelperProcessRunTest, cancellingBeforeTheStartStartsNothing) {
    fake.script("op", {{"reply", FakeHelper::reply(true)}});
    HelperProcessCancellation cancellation;
    cancellation.cancel();
    EXPECT_EQ(run(processRunRequest("op"), cancellation).error(), HelperClientError::cancelled());
    EXPECT_TRUE(fake.runs().isEmpty());
}

// The grandchild is stopped too because the signals go to the helper's process group, not to the
// helper alone.
TEST_F(HelperProcessRunTest, cancellingStopsAHelperThatIgnoresSigtermAndItsGrandchild) {
    fake.script("op", {{"ignoreSigterm", true}, {"grandchildSleepMs", 20'000}, {"sleepMs", 20'000}});
    HelperProcessCancellation cancellation;
    auto outcome = std::async(std::launch::async, [&] { return run(processRunRequest("op"), cancellation); });
    const QJsonObject started = waitForStart();
    ASSERT_FALSE(started.isEmpty());

    QElapsedTimer elapsed;
    elapsed.start();
    cancellation.cancel();
    ASSERT_EQ(outcome.wait_for(std::chrono::seconds(3)), std::future_status::ready);
    EXPECT_EQ(outcome.get().error(), HelperClientError::cancelled());
    EXPECT_GE(elapsed.elapsed(), 450);  // SIGTERM was ignored, so SIGKILL followed 0.5 s later
    EXPECT_LT(elapsed.elapsed(), 1'000);
    EXPECT_TRUE(processHasEnded(started.value("pid").toInteger()));
    EXPECT_TRUE(processHasEnded(started.value("grandchildPid").toInteger()));
}

// The helper replies and exits at once, but its grandchild still holds the output open, so the
// stream does not reach its end. The run waits about a second after the exit and then fails, even
// though a valid reply was written, and stops the grandchild with the group.
TEST_F(HelperProcessRunTest, aGrandchildHoldingTheOutputFailsTheRunAboutASecondAfterTheExit) {
    fake.script("op", {{"grandchildSleepMs", 20'000}, {"reply", FakeHelper::reply(true)}});
    QElapsedTimer elapsed;
    elapsed.start();
    EXPECT_EQ(run(processRunRequest("op", 30)).error(), HelperClientError::streamDidNotClose());
    EXPECT_GE(elapsed.elapsed(), 1'000);
    EXPECT_LT(elapsed.elapsed(), 3'000);
    EXPECT_TRUE(processHasEnded(fake.runs().value(0).value("grandchildPid").toInteger()));
}

// A grandchild that left the helper's group holds the output after the helper's exit, so the run
// still signals the helper's group: the helper stays an unreaped child until then, or its number,
// the group's, could already name another process's group when the signal goes out.
TEST_F(HelperProcessRunTest, anExitedHelperStaysUnreapedWhileItsGroupMayStillBeSignalled) {
    fake.script("op", {{"grandchildSleepMs", 3'000}, {"grandchildLeavesGroup", true}, {"reply", FakeHelper::reply(true)}});
    auto outcome = std::async(std::launch::async, [&] { return run(processRunRequest("op", 30)); });
    const QJsonObject started = waitForStart();
    ASSERT_FALSE(started.isEmpty());
    const std::string stat = "/proc/" + std::to_string(started.value("pid").toInteger()) + "/stat";
    const auto state = [&] {
        std::ifstream file(stat);
        std::string line;
        std::getline(file, line);
        // The name in the stat line stands in parentheses and may itself hold spaces or a closing
        // one, so the search runs from the end. In 123 (helper) Z 1 the last parenthesis is at
        // index 11 and the state at 13. A dash stands for a process that no longer has an entry.
        const auto nameEnd = line.rfind(')');
        return nameEnd == std::string::npos || nameEnd + 2 >= line.size() ? '-' : line[nameEnd + 2];
    };
    // A dash also ends the wait, so a helper reaped too soon is reported by the checks below
    // without five seconds of polling.
    for (int attempt = 0; attempt < 500 && state() != 'Z' && state() != '-'; ++attempt) QThread::msleep(10);
    // Well inside the second the run waits for the output to close, and the stop that follows.
    QThread::msleep(300);
    ASSERT_EQ(outcome.wait_for(std::chrono::seconds(0)), std::future_status::timeout);
    EXPECT_EQ(state(), 'Z') << "the exited helper was reaped while its group could still be signalled";
    // get() waits for the run to end, so it has to come before the last look at the state.
    EXPECT_EQ(outcome.get().error(), HelperClientError::streamDidNotClose());
    EXPECT_EQ(state(), '-') << "the helper was not reaped once the run was over";
}

TEST_F(HelperProcessRunTest, anExecutableThatCannotStartReportsWhy) {
    // Built by hand because run() always starts the fake. The progress callback is left empty, as
    // no line can arrive.
    const HelperProcessRun missing{"/nonexistent/kiv-control-helper", processRunRequest("op"), helper_limits::maximumOutputBytes,
                                   &Clock::system(), {}};
    HelperProcessCancellation cancellation;
    const HelperResult result = runHelperProcess(missing, cancellation);
    ASSERT_EQ(result.error().kind(), HelperClientError::Kind::launchFailed);
    EXPECT_EQ(result.error().errorNumber(), ENOENT);
    EXPECT_TRUE(result.error().errorDescription().contains("/nonexistent/kiv-control-helper"));
}

}  // namespace
