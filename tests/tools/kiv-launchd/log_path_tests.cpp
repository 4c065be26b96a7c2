// What a job's log path may hold, and what each run does with it: a regular file or a character
// device takes the stream; anything else there (a FIFO, a socket, a folder, a symbolic link to a file
// or to nothing) takes none of it, and the run goes on all the same with that stream on the null
// device, as launchd's does, print and the error log saying why, at load and at every later run.

#include <filesystem>
#include <fstream>
#include <sstream>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <csignal>
#include <cstring>

#include "launchd_fixture.h"

namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::Not;

enum class Obstacle { fifo, socket, folder, linkToAFile, linkToNothing };

// How many lines of `file` read `text`.
std::size_t linesReading(const fs::path& file, const std::string& text) {
    std::istringstream lines(readText(file));
    std::size_t count = 0;
    for (std::string line; std::getline(lines, line);) count += line == text ? 1 : 0;
    return count;
}

// The start of the sentence print and the error log give for a stream whose log path cannot take it.
std::string nullDeviceNote(const std::string& path, const std::string& stream, const std::string& kind) {
    return path + ": the job's " + stream + " cannot go to " + kind + ", so the null device takes its place;";
}

class LogPathTest : public LaunchdTest {
protected:
    fs::path linkedFile() const { return home() / "elsewhere.log"; }
    fs::path runs() const { return home() / "runs.txt"; }

    // Puts `obstacle` where `path` was (what stood there removed); what the sentences call it.
    std::string place(Obstacle obstacle, const fs::path& path) const {
        fs::remove(path);
        switch (obstacle) {
        case Obstacle::fifo: EXPECT_EQ(::mkfifo(path.c_str(), 0600), 0); return "a FIFO";
        case Obstacle::socket: bindSocket(path); return "a socket";
        case Obstacle::folder: fs::create_directories(path / "inside"); return "a folder";
        case Obstacle::linkToAFile:
            std::ofstream(linkedFile()) << "the user's own file\n";
            fs::create_symlink(linkedFile(), path);
            return "a symbolic link";
        case Obstacle::linkToNothing: fs::create_symlink(home() / "nowhere.log", path); return "a symbolic link";
        }
        return {};
    }

    // What a run wrote through a link, or made at its end, is in the user's own file.
    void expectNothingWrittenThroughALink() const {
        if (fs::exists(linkedFile())) EXPECT_EQ(readText(linkedFile()), "the user's own file\n");
        EXPECT_FALSE(fs::exists(home() / "nowhere.log"));
    }

    // The run `pid` is all that runs under the job's supervisor: nothing waits there to open a log.
    void expectOnlyTheRunUnderItsSupervisor(const std::string& label, pid_t pid) const {
        const auto supervisor = storedRecord(label).at("/supervisor/pid"_json_pointer).get<pid_t>();
        EXPECT_EQ(childrenButLogRelays(supervisor), std::vector<pid_t>{pid}) << label << ": a run waits under the supervisor";
    }

private:
    // A socket file bound at `path`, which stays once its descriptor is closed.
    static void bindSocket(const fs::path& path) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        ASSERT_LT(path.string().size(), sizeof address.sun_path);
        std::strcpy(address.sun_path, path.c_str());
        const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        ASSERT_GE(socket, 0);
        EXPECT_EQ(::bind(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0) << std::strerror(errno);
        ::close(socket);
    }
};

// A load whose log path holds what takes no log loads and runs the job, that stream on the null
// device and print saying why: a loader is not refused for its log path. Nothing is written through
// a link (the rotation, which moves only a file of its own, would never bound what a run wrote
// there), and no run is left waiting to open the FIFO, which no list would name.
TEST_F(LogPathTest, ALoadWhoseLogPathTakesNoLogRunsTheJobWithThatStreamOnTheNullDevice) {
    const std::string fifo = (home() / "out.fifo").string();
    const std::string socket = (home() / "out.socket").string();
    const std::string folder = (home() / "logs").string();
    const std::string linkToAFile = (home() / "linked.log").string();
    const std::string linkToNothing = (home() / "dangling.log").string();
    const struct {
        std::string path;
        Obstacle obstacle;
    } obstacles[] = {{fifo, Obstacle::fifo},
                     {socket, Obstacle::socket},
                     {folder, Obstacle::folder},
                     {linkToAFile, Obstacle::linkToAFile},
                     {linkToNothing, Obstacle::linkToNothing}};
    for (const auto& obstacle : obstacles) place(obstacle.obstacle, obstacle.path);
    auto script = [&](const std::string& label) {
        return "touch " + (home() / ("ran-" + label)).string() + "; echo out; echo err >&2; exec sleep 30";
    };
    auto agent = [&](const std::string& label, const std::string& keys) {
        return writeJobPlist(label, script(label), "<key>RunAtLoad</key><true/>" + keys);
    };
    auto logKey = [](const char* key, const std::string& path) {
        return std::string("<key>") + key + "</key><string>" + path + "</string>";
    };
    const struct {
        std::string label;
        std::vector<std::string> arguments;
        std::string note;
    } rows[] = {
        {"com.example.submit-out",
         {"submit", "-l", "com.example.submit-out", "-o", fifo, "--", "/bin/sh", "-c", script("com.example.submit-out")},
         nullDeviceNote(fifo, "standard output", "a FIFO")},
        {"com.example.submit-err",
         {"submit", "-l", "com.example.submit-err", "-e", socket, "--", "/bin/sh", "-c", script("com.example.submit-err")},
         nullDeviceNote(socket, "standard error", "a socket")},
        {"com.example.agent-out",
         {"bootstrap", domain(), agent("com.example.agent-out", logKey("StandardOutPath", fifo))},
         nullDeviceNote(fifo, "standard output", "a FIFO")},
        {"com.example.agent-err",
         {"bootstrap", domain(), agent("com.example.agent-err", logKey("StandardErrorPath", folder))},
         nullDeviceNote(folder, "standard error", "a folder")},
        {"com.example.agent-both",
         {"bootstrap", domain(),
          agent("com.example.agent-both", logKey("StandardOutPath", folder) + logKey("StandardErrorPath", folder))},
         nullDeviceNote(folder, "standard output and error", "a folder")},
        {"com.example.agent-link",
         {"bootstrap", domain(), agent("com.example.agent-link", logKey("StandardOutPath", linkToAFile))},
         nullDeviceNote(linkToAFile, "standard output", "a symbolic link")},
        {"com.example.agent-dangling",
         {"bootstrap", domain(), agent("com.example.agent-dangling", logKey("StandardErrorPath", linkToNothing))},
         nullDeviceNote(linkToNothing, "standard error", "a symbolic link")},
    };
    for (const auto& row : rows) {
        const LaunchdRun run = launchd(row.arguments);
        EXPECT_EQ(run.exitStatus, 0) << row.label << ": " << run.standardError;
        const auto pid = runningPid(row.label);
        EXPECT_TRUE(pid) << row.label << ": the job does not run";
        if (!pid) continue;
        EXPECT_TRUE(eventually([&] { return fs::exists(home() / ("ran-" + row.label)); })) << row.label;
        EXPECT_THAT(print(row.label), HasSubstr("\tlog problem = " + row.note)) << row.label;
        expectOnlyTheRunUnderItsSupervisor(row.label, *pid);
    }
    expectNothingWrittenThroughALink();
    for (const auto& obstacle : obstacles) {
        EXPECT_TRUE(fs::exists(fs::symlink_status(obstacle.path))) << obstacle.path << " was moved";
        EXPECT_FALSE(fs::is_regular_file(fs::symlink_status(obstacle.path))) << obstacle.path << " became a log";
    }
}

// How a later run of a loaded job starts.
enum class NextRun { keptAlive, interval, kickstart };

struct LaterRunCase {
    const char* name;
    NextRun start;
    Obstacle obstacle;
};

void PrintTo(const LaterRunCase& value, std::ostream* out) { *out << value.name; }

class LaterRunTest : public LogPathTest, public ::testing::WithParamInterface<LaterRunCase> {
protected:
    const std::string label = "com.example.later";

    // Starts the job's next run as the row's job is started again, once the runs so far have ended
    // (a kept-alive job's is killed); returns when it can be seen to have started.
    void startTheNextRun() const {
        switch (GetParam().start) {
        case NextRun::keptAlive: {
            const pid_t running = waitForPid(label);
            ASSERT_GT(running, 0);
            ASSERT_EQ(::kill(running, SIGKILL), 0);
            waitForPid(label, running);
            break;
        }
        case NextRun::interval: break;
        case NextRun::kickstart: {
            ASSERT_TRUE(eventually([&] { return !runningPid(label); }));
            const LaunchdRun kickstart = launchd({"kickstart", target(label)});
            EXPECT_EQ(kickstart.exitStatus, 0) << kickstart.standardError;
            break;
        }
        }
    }
};

// A log path that a FIFO, socket, folder or link took after the load holds no later run, however it
// starts (KeepAlive after an exit, StartInterval, kickstart): the run goes on with that stream on the
// null device, print and the error log say why, and once a file can be made there again the next
// run logs to it and print no longer speaks of it.
TEST_P(LaterRunTest, RunsWithThatStreamOnTheNullDeviceUntilTheLogCanBeMadeAgain) {
    const LaterRunCase& row = GetParam();
    const fs::path output = home() / "out.log";
    const fs::path errors = home() / "err.log";
    const bool keptAlive = row.start == NextRun::keptAlive;
    const std::string script = "echo run >> \"$HOME/runs.txt\"; echo out; echo err >&2" +
                               std::string(keptAlive ? "; exec sleep 30" : "");
    const std::string starts = keptAlive ? "<key>KeepAlive</key><true/><key>ThrottleInterval</key><integer>1</integer>"
                               : row.start == NextRun::interval ? "<key>StartInterval</key><integer>1</integer>"
                                                                : "<key>ExitTimeOut</key><integer>1</integer>";
    const LaunchdRun loaded =
        launchd({"bootstrap", domain(),
                 writeJobPlist(label, script,
                               starts + "<key>StandardOutPath</key><string>" + output.string() +
                                   "</string><key>StandardErrorPath</key><string>" + errors.string() + "</string>")});
    ASSERT_EQ(loaded.exitStatus, 0) << loaded.standardError;
    if (row.start == NextRun::kickstart) startTheNextRun();
    ASSERT_TRUE(eventually([&] { return lineCount(runs()) >= 1 && readText(output) == "out\n"; })) << readText(output);

    const std::string note = nullDeviceNote(output.string(), "standard output", place(row.obstacle, output));
    const std::size_t before = lineCount(runs());
    startTheNextRun();
    EXPECT_TRUE(eventually([&] { return lineCount(runs()) > before; })) << "no run came after " << row.name;
    EXPECT_TRUE(eventually([&] { return print(label).find("\tlog problem = " + note) != std::string::npos; }))
        << print(label);
    EXPECT_THAT(print(label), Not(HasSubstr("\tlast exit code = 78\n")));
    EXPECT_THAT(readText(errors), HasSubstr(note));
    EXPECT_TRUE(eventually([&] { return linesReading(errors, "err") >= 2; }))
        << "the run's error did not reach its own log: " << readText(errors);
    expectNothingWrittenThroughALink();

    fs::remove_all(output);
    startTheNextRun();
    EXPECT_TRUE(eventually([&] { return readText(output).starts_with("out\n"); })) << readText(output);
    EXPECT_TRUE(eventually([&] { return print(label).find("log problem") == std::string::npos; })) << print(label);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, LaterRunTest,
    ::testing::Values(LaterRunCase{"KeptAliveIntoAFifo", NextRun::keptAlive, Obstacle::fifo},
                      LaterRunCase{"KeptAliveIntoALinkToAFile", NextRun::keptAlive, Obstacle::linkToAFile},
                      LaterRunCase{"OnItsIntervalIntoAFolder", NextRun::interval, Obstacle::folder},
                      LaterRunCase{"OnItsIntervalIntoASocket", NextRun::interval, Obstacle::socket},
                      LaterRunCase{"KickstartedIntoAFolder", NextRun::kickstart, Obstacle::folder},
                      LaterRunCase{"KickstartedIntoALinkToNothing", NextRun::kickstart, Obstacle::linkToNothing}),
    [](const auto& info) { return std::string(info.param.name); });

// A character device (the null device, named or behind a link, which writes nowhere that grows)
// and a regular file, new or not, still take a job's output.
TEST_F(LogPathTest, ALogPathOfARegularFileOrACharacterDeviceTakesTheOutput) {
    const std::string script = "echo out; echo err >&2; exec sleep 30";
    const std::string submitted = (home() / "submitted.log").string();
    std::ofstream(submitted) << "earlier\n";
    const std::string linkToNull = (home() / "quiet.log").string();
    std::filesystem::create_symlink("/dev/null", linkToNull);
    ASSERT_EQ(launchd({"submit", "-l", "com.example.null-out", "-o", linkToNull, "-e", submitted, "--", "/bin/sh",
                       "-c", script})
                  .exitStatus,
              0);
    const std::string agentLog = (home() / "agent.log").string();
    const std::string plist = writeJobPlist("com.example.null-err", script,
                                            "<key>RunAtLoad</key><true/><key>StandardOutPath</key><string>" +
                                                agentLog + "</string><key>StandardErrorPath</key><string>/dev/null</string>");
    ASSERT_EQ(launchd({"bootstrap", domain(), plist}).exitStatus, 0);
    EXPECT_TRUE(eventually([&] { return readText(submitted) == "earlier\nerr\n"; })) << readText(submitted);
    EXPECT_TRUE(eventually([&] { return readText(agentLog) == "out\n"; })) << readText(agentLog);
    for (const char* label : {"com.example.null-out", "com.example.null-err"}) {
        EXPECT_TRUE(runningPid(label)) << label;
        EXPECT_THAT(print(label), Not(HasSubstr("log problem"))) << label;
    }
}

}  // namespace
