// A job store on a full file system: the supervisor keeps its job's promise from memory, says so
// once in the job's error log, and writes the job's state as soon as there is room again. The store
// is a small tmpfs of few files (inodes), so the test needs the right to mount one.

#include <csignal>
#include <cstring>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <fcntl.h>
#include <gmock/gmock.h>
#include <sys/mount.h>
#include <unistd.h>

#include "frame/process_identity.h"
#include "kiv_common/full_disk_advice.h"
#include "launchd_fixture.h"

using namespace std::chrono_literals;
using ::testing::HasSubstr;

namespace {

class FullStoreTest : public LaunchdTest {
protected:
    void SetUp() override {
        LaunchdTest::SetUp();
        std::filesystem::create_directories(store());
        if (::mount("tmpfs", store().c_str(), "tmpfs", 0, "size=256k,nr_inodes=1024,mode=0700") != 0) {
            GTEST_SKIP() << "a tmpfs cannot be mounted here: " << std::strerror(errno);
        }
        mounted_ = true;
    }

    void TearDown() override {
        if (mounted_) makeRoom();
        LaunchdTest::TearDown();
        if (mounted_) ::umount2(store().c_str(), MNT_DETACH);
        std::error_code ignored;
        std::filesystem::remove_all(home(), ignored);
    }

    std::filesystem::path store() const { return home() / ".kiv-launchd"; }
    std::filesystem::path filler() const { return store() / "filler"; }
    std::filesystem::path fileFillers() const { return store() / "file-fillers"; }

    // Takes every free block of the store but `freePages` pages.
    void fillStore(off_t freePages = 0) const {
        const int descriptor = ::open(filler().c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
        ASSERT_GE(descriptor, 0);
        const std::string block(pageBytes, 'x');
        off_t size = 0;
        for (ssize_t written = 0; (written = ::write(descriptor, block.data(), block.size())) > 0;) size += written;
        EXPECT_EQ(errno, ENOSPC);
        EXPECT_EQ(::ftruncate(descriptor, std::max<off_t>(0, size / pageBytes * pageBytes - freePages * pageBytes)), 0);
        ::close(descriptor);
    }

    // Takes every free file (inode) of the store, as empty files, with blocks to spare.
    void useUpStoreFiles() const {
        std::filesystem::create_directory(fileFillers());
        for (int index = 0;; ++index) {
            const int descriptor =
                ::open((fileFillers() / std::to_string(index)).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
            if (descriptor < 0) break;
            ::close(descriptor);
        }
        EXPECT_EQ(errno, ENOSPC);
    }

    // Gives back what fillStore and useUpStoreFiles took.
    void makeRoom() const {
        std::error_code ignored;
        std::filesystem::remove(filler(), ignored);
        std::filesystem::remove_all(fileFillers(), ignored);
    }

    // Temporary files of the store's writes left behind.
    std::vector<std::filesystem::path> temporaryFiles() const {
        std::vector<std::filesystem::path> found;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(store())) {
            if (entry.path().filename().string().find(".tmp-") != std::string::npos) found.push_back(entry.path());
        }
        return found;
    }

    static constexpr off_t pageBytes = 4096;

    // The job's process, the only child of its supervisor beside the relays of its logs.
    static pid_t jobOf(pid_t supervisor, pid_t previous = 0) {
        pid_t job = 0;
        eventually([&] {
            const auto children = childrenButLogRelays(supervisor);
            job = children.size() == 1 && children.front() != previous ? children.front() : 0;
            return job != 0;
        });
        return job;
    }

private:
    bool mounted_ = false;
};

TEST_F(FullStoreTest, TheSupervisorKeepsItsJobAliveFromMemoryAndRecordsItOnceThereIsRoom) {
    const std::string label = "com.example.full";
    const auto errorLog = home() / "error.log";
    const std::string plist = writeJobPlist(label, "echo run >> \"$HOME/runs.txt\"; exec sleep 30",
                                            "<key>KeepAlive</key><true/><key>ThrottleInterval</key><integer>1</integer>"
                                            "<key>StandardErrorPath</key><string>" + errorLog.string() + "</string>");
    ASSERT_EQ(launchd({"bootstrap", domain(), plist}).exitStatus, 0);
    const pid_t first = waitForPid(label);
    const pid_t supervisor = parentProcess(first);
    fillStore();

    // Two exits while nothing can be written: each is restarted, and the log says it once.
    pid_t job = first;
    for (const std::size_t runs : {2u, 3u}) {
        ASSERT_EQ(::kill(job, SIGKILL), 0);
        ASSERT_TRUE(eventually([&] { return lineCount(home() / "runs.txt") == runs; })) << "the job was not restarted";
        job = jobOf(supervisor, job);
        ASSERT_NE(job, 0);
        EXPECT_EQ(runningPid(label), job) << "the run the store could not record passed for not running";
    }
    EXPECT_TRUE(processAlive(supervisor));
    const std::string logged = readText(errorLog);
    EXPECT_THAT(logged, HasSubstr("kiv-launchd could not write "));
    EXPECT_EQ(lineCount(errorLog), 1u) << logged;

    std::filesystem::remove(filler());
    EXPECT_TRUE(eventually([&] { return print(label).find("\truns = 3\n") != std::string::npos; }, 10s)) << print(label);
    EXPECT_EQ(storedRecord(label).at("process").at("pid").get<pid_t>(), job) << "the run was not recorded";
    EXPECT_EQ(runningPid(label), job);
}

// A bootstrap whose supervisor cannot record its start gives up the job, and tells why in the
// helper's words for what the disk lacks (space, or files where its inodes ran out with blocks to
// spare): no run is left without its supervisor, nor a record of it. Once there is room, the
// bootstrap succeeds.
struct FullBootstrapCase {
    const char* name;
    off_t freePages;
    bool noFreeFile = false;
};

void PrintTo(const FullBootstrapCase& value, std::ostream* out) { *out << value.name; }

class FullStoreBootstrapTest : public FullStoreTest, public ::testing::WithParamInterface<FullBootstrapCase> {};

TEST_P(FullStoreBootstrapTest, LeavesNoRunAndNamesTheFullDisk) {
    const std::string label = "com.example.cramped";
    const std::string plist = writeJobPlist(label, "echo $$ >> \"$HOME/runs.txt\"; exec sleep 30",
                                            "<key>RunAtLoad</key><true/><key>KeepAlive</key><true/>");
    ASSERT_EQ(launchd({"list"}).exitStatus, 0);
    if (GetParam().noFreeFile) {
        useUpStoreFiles();
    } else {
        fillStore(GetParam().freePages);
    }

    const auto started = std::chrono::steady_clock::now();
    const LaunchdRun refused = launchd({"bootstrap", domain(), plist});
    EXPECT_EQ(refused.exitStatus, 5);
    EXPECT_THAT(refused.standardError, HasSubstr("Bootstrap failed: 5: Input/output error\n"));
    EXPECT_THAT(refused.standardError,
                HasSubstr(std::string(GetParam().noFreeFile ? kNoNewFileAdvice : kNoSpaceAdvice)));
    EXPECT_LT(std::chrono::steady_clock::now() - started, 4s) << "the supervisor's silence was waited out";
    EXPECT_TRUE(eventually([&] { return supervisorsOf(label) == 0; })) << "a supervisor outlived the bootstrap";
    std::istringstream runs(readText(home() / "runs.txt"));
    for (pid_t run = 0; runs >> run;) EXPECT_TRUE(eventually([&] { return !processAlive(run); })) << "run " << run << " lives on";
    EXPECT_EQ(launchd({"print", target(label)}).exitStatus, 113);
    EXPECT_THAT(temporaryFiles(), ::testing::IsEmpty());

    makeRoom();
    const LaunchdRun loaded = launchd({"bootstrap", domain(), plist});
    EXPECT_EQ(loaded.exitStatus, 0) << loaded.standardError;
    waitForPid(label);
    EXPECT_EQ(supervisorsOf(label), 1);
}

INSTANTIATE_TEST_SUITE_P(Pages, FullStoreBootstrapTest,
                         ::testing::Values(FullBootstrapCase{"NoFreePage", 0}, FullBootstrapCase{"OneFreePage", 1},
                                           FullBootstrapCase{"NoFreeFile", 0, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// A supervisor lost while the store is full, after it restarted its job without recording the new
// run: the next verb's successor gets its record without the store, finds the run the record does
// not name by the load's mark, starts no second one, and no later verb starts a second successor.
TEST_F(FullStoreTest, ALostSupervisorIsTakenOverWhileTheStoreIsFull) {
    const std::string label = "com.example.lostfull";
    const std::string plist = writeJobPlist(label, "echo run >> \"$HOME/runs.txt\"; exec sleep 30",
                                            "<key>KeepAlive</key><true/><key>ThrottleInterval</key><integer>1</integer>");
    ASSERT_EQ(launchd({"bootstrap", domain(), plist}).exitStatus, 0);
    const pid_t first = waitForPid(label);
    const pid_t lost = parentProcess(first);
    fillStore();
    ASSERT_EQ(::kill(first, SIGKILL), 0);
    ASSERT_TRUE(eventually([&] { return lineCount(home() / "runs.txt") == 2; })) << "the job was not restarted";
    const pid_t unrecorded = jobOf(lost, first);
    ASSERT_NE(unrecorded, 0);
    ASSERT_EQ(::kill(lost, SIGKILL), 0);
    ASSERT_TRUE(eventually([&] { return !processAlive(lost); }));

    for (int verb = 0; verb < 2; ++verb) {
        const LaunchdRun printed = launchd({"print", target(label)});
        EXPECT_EQ(printed.exitStatus, 0) << printed.standardError;
        EXPECT_EQ(supervisorsOf(label), 1) << "after print " << verb;
        EXPECT_EQ(lineCount(home() / "runs.txt"), 2u) << "a second run was started beside the unrecorded one";
        EXPECT_TRUE(processAlive(unrecorded));
    }

    std::filesystem::remove(filler());
    EXPECT_TRUE(eventually([&] { return runningPid(label) == unrecorded; }, 10s)) << print(label);
    EXPECT_EQ(supervisorsOf(label), 1);
    ASSERT_EQ(::kill(unrecorded, SIGKILL), 0);
    EXPECT_TRUE(eventually([&] { return lineCount(home() / "runs.txt") == 3; })) << "KeepAlive no longer holds";
    EXPECT_NE(waitForPid(label, unrecorded), unrecorded);
}

}  // namespace
