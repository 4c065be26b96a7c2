// The shared fixture of the kiv-launchd tests.

#include "launchd_fixture.h"

#include <cerrno>
#include <csignal>
#include <fstream>
#include <regex>
#include <sstream>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>  // environ, which the C library declares there for C++ (_GNU_SOURCE)

#include "frame/process_identity.h"
#include "support/build_tree.h"

namespace {

using namespace std::chrono_literals;

// Bounds the reading of one command's output in launchd(). The deadline is checked between polls
// of at most 100 ms.
constexpr auto commandTimeout = 30s;

// A closing newline adds no empty last line, but blank lines in between are kept: "a\n\nb\n" gives
// "a", "" and "b", and empty text gives no lines.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> result;
    std::istringstream stream(text);
    std::string line;
    while (std::getline(stream, line)) result.push_back(line);
    return result;
}

// Puts a backslash before each regex metacharacter, so that the dots of a label match only dots:
// "a.b" becomes "a\.b".
std::string regexLiteral(const std::string& text) {
    static const std::regex special(R"([.^$|()\[\]{}*+?\\])");
    return std::regex_replace(text, special, R"(\$&)");
}

// Reaps every exited child of the test process (the supervisors are handed to it as their subreaper)
// and says whether children remain.
bool childrenRemain() {
    int status = 0;
    pid_t pid = 0;
    // waitpid gives 0 while children exist but none has exited, and -1 once there are none. Since
    // -1 takes any child, a pid from startLaunchd must go through finish() first, or its exit
    // status is lost here.
    while ((pid = ::waitpid(-1, &status, WNOHANG)) > 0) {
    }
    return pid == 0;
}

void killRemainingChildren() {
    // Supervisors lead their own process group; their jobs are stopped with them.
    for (const pid_t child : childProcesses(::getpid())) {
        ::kill(-child, SIGKILL);
        ::kill(child, SIGKILL);
    }
    // A killed child stays a zombie until it is waited for, so the polling here also does the
    // reaping.
    eventually([] { return !childrenRemain(); }, 2s);
}

// Later steps win: the test process's own environment, then the home variables, then extra, which
// can thus replace even HOME. The map keeps each name to one entry.
std::vector<std::string> environmentFor(const std::filesystem::path& home,
                                        const std::map<std::string, std::string>& extra, bool asTestHome = true) {
    std::map<std::string, std::string> environment;
    for (char** entry = environ; entry && *entry; ++entry) {
        const std::string text = *entry;
        // Only the first equals sign separates, so "A=b=c" gives the name "A" and the value "b=c".
        const auto equals = text.find('=');
        if (equals != std::string::npos) environment[text.substr(0, equals)] = text.substr(equals + 1);
    }
    environment["HOME"] = home.string();
    if (asTestHome) {
        environment["KIV_CONTROL_TEST_HOME"] = home.string();
    } else {
        // The variable may have been inherited from the test process, so leaving it unset here
        // would not be enough.
        environment.erase("KIV_CONTROL_TEST_HOME");
    }
    for (const auto& [name, value] : extra) environment[name] = value;
    std::vector<std::string> entries;
    for (const auto& [name, value] : environment) entries.push_back(name + "=" + value);
    return entries;
}

// Starts the binary without waiting for it and returns the fork result. A negative descriptor
// sends that stream to /dev/null. All strings and arrays are built before the fork, which leaves
// the child only system calls to make before execve.
pid_t spawn(const std::vector<std::string>& arguments, const std::vector<std::string>& environment, int outFd, int errFd) {
    std::vector<std::string> argvTexts = {kiv_build::launchdBinary};
    argvTexts.insert(argvTexts.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv, envp;
    // The pointers refer to the strings' own storage, so argvTexts must not change or grow from
    // here on. The same holds for environmentCopy below.
    for (auto& text : argvTexts) argv.push_back(text.data());
    argv.push_back(nullptr);
    std::vector<std::string> environmentCopy = environment;
    for (auto& text : environmentCopy) envp.push_back(text.data());
    envp.push_back(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        // Standard input is empty, so a command that reads it meets end of file. dup2 clears the
        // close-on-exec flag on its copies, so 1 and 2 survive execve while the pipe ends they
        // came from are closed. If execve fails, the caller sees status 127.
        const int devNull = ::open("/dev/null", O_RDONLY);
        ::dup2(devNull, 0);
        ::dup2(outFd >= 0 ? outFd : ::open("/dev/null", O_WRONLY), 1);
        ::dup2(errFd >= 0 ? errFd : ::open("/dev/null", O_WRONLY), 2);
        ::execve(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }
    return pid;
}

}  // namespace

// The condition is tested before the clock, so it runs at least once even with a zero timeout. It
// may have side effects, as with the callers that reap or kill children in it.
bool eventually(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(20ms);
    }
    return true;
}

// A file that cannot be opened reads as empty text, which callers such as storedRecord and
// parentProcess rely on.
std::string readText(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

std::size_t lineCount(const std::filesystem::path& path) { return lines(readText(path)).size(); }

bool processAlive(pid_t pid) { return identifyProcess(pid).has_value(); }

std::vector<pid_t> childrenButLogRelays(pid_t supervisor) {
    std::vector<pid_t> children = childProcesses(supervisor);
    // A relay is known by its command line alone: exactly three arguments, the second being
    // "__log".
    std::erase_if(children, [](pid_t child) {
        const std::vector<std::string> arguments = commandLineOf(child);
        return arguments.size() == 3 && arguments[1] == "__log";
    });
    return children;
}

pid_t parentProcess(pid_t pid) {
    const std::string stat = readText("/proc/" + std::to_string(pid) + "/stat");
    // The process name stands in parentheses and may itself hold spaces or parentheses, so the
    // fields are counted from the last one: "12 (a) b) S 7" gives state S and parent 7. A process
    // that is gone gives 0.
    const auto nameEnd = stat.rfind(')');
    if (nameEnd == std::string::npos) return 0;
    std::istringstream fields(stat.substr(nameEnd + 1));
    char state = 0;
    pid_t parent = 0;
    fields >> state >> parent;
    return parent;
}

// The whole line must match, so "pid = 42" gives 42 while "last pid = 42" is passed over. The
// first match wins.
std::optional<pid_t> pidLine(const std::string& printOutput) {
    static const std::regex pattern(R"(^\s*pid\s*=\s*(\d+)\s*$)");
    for (const std::string& line : lines(printOutput)) {
        std::smatch match;
        if (std::regex_match(line, match, pattern)) return static_cast<pid_t>(std::stol(match[1]));
    }
    return std::nullopt;
}

// The lazy group leaves trailing blanks out of the value: "PATH => /bin " gives "/bin". The key is
// escaped and matched as a whole name.
std::optional<std::string> environmentLine(const std::string& printOutput, const std::string& key) {
    const std::regex pattern(R"(^\s*)" + regexLiteral(key) + R"(\s*=>\s*(.+?)\s*$)");
    for (const std::string& line : lines(printOutput)) {
        std::smatch match;
        if (std::regex_match(line, match, pattern)) return match[1].str();
    }
    return std::nullopt;
}

bool disabledLine(const std::string& printDisabledOutput, const std::string& label) {
    // The quotes are part of the pattern, so the label "a.b" is not found inside "x.a.b". A label
    // that is missing and one with another value both give false.
    return std::regex_search(printDisabledOutput, std::regex("\"" + regexLiteral(label) + R"("\s*=>\s*true)"));
}

std::string xmlEscaped(const std::string& text) {
    std::string escaped;
    for (const char character : text) {
        switch (character) {
        case '&': escaped += "&amp;"; break;
        case '<': escaped += "&lt;"; break;
        case '>': escaped += "&gt;"; break;
        default: escaped += character;
        }
    }
    return escaped;
}

// The result is a bare value: within writeJobPlist's extraKeys it needs a key element in front of
// it.
std::string stringDictionaryXml(const std::map<std::string, std::string>& entries) {
    std::string xml = "<dict>";
    for (const auto& [key, value] : entries) {
        xml += "<key>" + xmlEscaped(key) + "</key><string>" + xmlEscaped(value) + "</string>";
    }
    return xml + "</dict>";
}

void LaunchdTest::SetUp() {
    // Made first: the first home starts the home reaper, which must leave this process's children
    // for another parent before this process becomes the subreaper of its descendants.
    testHome_.emplace("kiv-launchd-test");
    home_ = testHome_->path();
    // Supervisors outlive the kiv-launchd run that spawned them; as their subreaper this process can
    // see, reap and, if need be, kill them.
    ::prctl(PR_SET_CHILD_SUBREAPER, 1);
    // writeFile opens its files in this folder and does not create it.
    std::filesystem::create_directories(agentsFolder());
}

void LaunchdTest::TearDown() {
    // Without a test home, kiv-launchd would fall back to the real home folder.
    if (home_.empty()) return;
    // Each listed job is booted out by the command itself; killing is kept for what remains after
    // the wait below.
    const LaunchdRun list = launchd({"list"});
    for (const std::string& line : lines(list.standardOutput)) {
        // The label is the text after the last tab; the header and lines without a tab are
        // skipped.
        const auto lastTab = line.rfind('\t');
        if (line.starts_with("PID") || lastTab == std::string::npos) continue;
        launchd({"bootout", target(line.substr(lastTab + 1))});
    }
    const bool clean = eventually([] { return !childrenRemain(); }, 5s);
    EXPECT_TRUE(clean) << "processes outlived the test";
    if (!clean) killRemainingChildren();
    // The home goes last, since the processes waited for above work in it.
    testHome_.reset();
}

// Returns at once and discards the output. The pid should be handed to finish(), which collects
// the exit status.
pid_t LaunchdTest::startLaunchd(const std::vector<std::string>& arguments) const {
    return spawn(arguments, environmentFor(home_, {}), -1, -1);
}

int LaunchdTest::finish(pid_t pid) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // Death by a signal is reported as shells do it, so SIGKILL gives 128 + 9 = 137.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Runs one command to its end. Both pipes are drained together, because a child blocked on a full
// error pipe would never close its output. The parent closes its own write ends first, or end of
// file would never come.
LaunchdRun LaunchdTest::launchd(const std::vector<std::string>& arguments,
                                const std::map<std::string, std::string>& extraEnvironment, bool asTestHome) const {
    int outPipe[2], errPipe[2];
    if (::pipe2(outPipe, O_CLOEXEC) != 0 || ::pipe2(errPipe, O_CLOEXEC) != 0) return {};
    const pid_t pid = spawn(arguments, environmentFor(home_, extraEnvironment, asTestHome), outPipe[1], errPipe[1]);
    ::close(outPipe[1]);
    ::close(errPipe[1]);
    LaunchdRun run;
    pollfd descriptors[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
    std::string* targets[2] = {&run.standardOutput, &run.standardError};
    int open = 2;
    const auto deadline = std::chrono::steady_clock::now() + commandTimeout;
    while (open > 0 && std::chrono::steady_clock::now() < deadline) {
        // The short wait lets the loop look at the deadline again; a timeout and an interrupted
        // poll are treated alike.
        if (::poll(descriptors, 2, 100) <= 0) continue;
        for (int index = 0; index < 2; ++index) {
            // Any event leads to a read, not just POLLIN: a hang-up without data arrives as
            // POLLHUP, and the read then returns 0.
            if (descriptors[index].fd < 0 || descriptors[index].revents == 0) continue;
            char buffer[4096];
            const ssize_t count = ::read(descriptors[index].fd, buffer, sizeof buffer);
            if (count > 0) {
                targets[index]->append(buffer, static_cast<std::size_t>(count));
            } else {
                ::close(descriptors[index].fd);
                // poll skips negative descriptors, so the finished pipe stays in the array without
                // waking the loop.
                descriptors[index].fd = -1;
                --open;
            }
        }
    }
    EXPECT_EQ(open, 0) << "kiv-launchd's output did not close";
    for (const auto& descriptor : descriptors) {
        if (descriptor.fd >= 0) ::close(descriptor.fd);
    }
    // Must come before finish(), which waits without a time limit.
    if (open > 0) ::kill(pid, SIGKILL);
    run.exitStatus = finish(pid);
    return run;
}

std::filesystem::path LaunchdTest::agentsFolder() const { return home_ / "Library" / "LaunchAgents"; }

void LaunchdTest::simulateReboot() const {
    // The boot begins with its boot id file's time. A file's time comes from the kernel's coarse
    // clock, so a record written a moment before can bear the very time of a boot file written now,
    // and would count as this boot's: the file is written until its time is past every file of the
    // store, as a real boot begins long after anything the boot before wrote.
    const std::filesystem::path store = home_ / ".kiv-launchd";
    const std::filesystem::path bootFile = store / "test-boot-id";
    // With no files in the store, any boot file time counts as newer.
    std::filesystem::file_time_type newest = std::filesystem::file_time_type::min();
    std::error_code error;
    for (auto entry = std::filesystem::recursive_directory_iterator(store, error);
         !error && entry != std::filesystem::recursive_directory_iterator(); entry.increment(error)) {
        if (entry->is_regular_file(error)) newest = std::max(newest, entry->last_write_time(error));
    }
    // Each try rewrites the file with a new clock value, so its content changes as well as its
    // time. The temporary stream closes at the end of its statement, before the time is read.
    const bool written = eventually([&] {
        std::ofstream(bootFile) << "reboot-" << std::chrono::steady_clock::now().time_since_epoch().count() << "\n";
        return std::filesystem::last_write_time(bootFile, error) > newest;
    });
    EXPECT_TRUE(written) << "the boot file's time never passed the store's newest record";
    // Jobs come to this process as their supervisors die, so killing goes on until nothing is left.
    const bool down = eventually([] {
        // The children are listed afresh on each round, as jobs orphaned by the previous round's
        // kills only now appear here.
        for (const pid_t child : childProcesses(::getpid())) {
            ::kill(-child, SIGKILL);
            ::kill(child, SIGKILL);
        }
        return !childrenRemain();
    });
    EXPECT_TRUE(down) << "a process outlived the reboot";
}

// Searches all of /proc rather than this process's children. The HOME check keeps out supervisors
// of the same label that belong to another test's home.
int LaunchdTest::supervisorsOf(const std::string& label) const {
    const std::string ownHome = "HOME=" + home_.string();
    int count = 0;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
        const std::string name = entry.path().filename().string();
        // Only process folders have all-digit names; std::stol would throw on a name such as
        // "self".
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        const pid_t pid = static_cast<pid_t>(std::stol(name));
        const auto arguments = commandLineOf(pid);
        if (arguments.size() == 3 && arguments[1] == "__supervise" && arguments[2] == label && processAlive(pid) &&
            processEnvironmentHolds(pid, ownHome)) {
            ++count;
        }
    }
    return count;
}

static std::filesystem::path fixtureJobFile(const std::filesystem::path& home, const std::string& label) {
    return home / ".kiv-launchd" / "jobs" / (label + ".json");
}

nlohmann::json LaunchdTest::storedRecord(const std::string& label) const {
    // With exceptions off, a missing or malformed file gives a discarded value, which the next
    // line turns into a null one.
    const auto record = nlohmann::json::parse(readText(fixtureJobFile(home_, label)), nullptr, false);
    return record.is_object() ? record : nlohmann::json();
}

void LaunchdTest::replaceStoredRecord(const std::string& label, const nlohmann::json& record) const {
    std::ofstream(fixtureJobFile(home_, label)) << record.dump(2) << "\n";
}

std::string LaunchdTest::domain() const { return "gui/" + std::to_string(::getuid()); }

std::string LaunchdTest::target(const std::string& label) const { return domain() + "/" + label; }

std::string LaunchdTest::writeFile(const std::string& name, const std::string& bytes) const {
    const std::filesystem::path path = agentsFolder() / name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path.string();
}

// Label and script are escaped, but extraKeys goes in as it stands and must be well-formed key and
// value elements. The script runs under /bin/sh -c.
std::string LaunchdTest::writeJobPlist(const std::string& label, const std::string& script,
                                       const std::string& extraKeys) const {
    return writeFile(label + ".plist",
                     "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                     "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                     "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
                     "<plist version=\"1.0\">\n<dict>\n"
                     "<key>Label</key><string>" + xmlEscaped(label) + "</string>\n"
                     "<key>ProgramArguments</key><array><string>/bin/sh</string><string>-c</string><string>" +
                         xmlEscaped(script) + "</string></array>\n" + extraKeys + "\n</dict>\n</plist>\n");
}

pid_t LaunchdTest::loadSleeper(const std::string& label) const {
    // exec makes sleep take over the shell's process, so the job's pid is that of sleep itself,
    // which ends after 30 seconds if nothing stops it.
    const LaunchdRun run = launchd({"bootstrap", domain(), writeJobPlist(label, "exec sleep 30", "<key>RunAtLoad</key><true/>")});
    EXPECT_EQ(run.exitStatus, 0) << run.standardError;
    return waitForPid(label);
}

std::string LaunchdTest::print(const std::string& label) const { return launchd({"print", target(label)}).standardOutput; }

std::optional<pid_t> LaunchdTest::runningPid(const std::string& label) const { return pidLine(print(label)); }

// Passing the pid from before a restart makes this wait for a different one: with previous 100, a
// printed 100 keeps it polling and 140 ends it. Without previous, any pid will do. On a timeout
// the test is marked failed and the last pid seen, or 0, is returned.
pid_t LaunchdTest::waitForPid(const std::string& label, std::optional<pid_t> previous) const {
    std::optional<pid_t> pid;
    eventually([&] {
        pid = runningPid(label);
        return pid && pid != previous;
    });
    EXPECT_TRUE(pid && pid != previous) << "the job did not (re)start: " << print(label);
    return pid.value_or(0);
}
