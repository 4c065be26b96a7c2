// A job store on a full file system: the supervisor keeps its job's promise from memory, says so
// once in the job's error log, and writes the job's state as soon as there is room again. The store
// is a small tmpfs, so the test needs the right to mount one.

#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>

#include <fcntl.h>
#include <gmock/gmock.h>
#include <sys/mount.h>
#include <unistd.h>

#include "launchd_fixture.h"
#include "process_identity.h"

using namespace std::chrono_literals;
using ::testing::HasSubstr;

namespace {

class FullStoreTest : public LaunchdTest {
protected:
    void SetUp() override {
        LaunchdTest::SetUp();
        std::filesystem::create_directories(store());
        if (::mount("tmpfs", store().c_str(), "tmpfs", 0, "size=256k,mode=0700") != 0) {
            GTEST_SKIP() << "a tmpfs cannot be mounted here: " << std::strerror(errno);
        }
        mounted_ = true;
    }

    void TearDown() override {
        if (mounted_) std::filesystem::remove(filler());
        LaunchdTest::TearDown();
        if (mounted_) ::umount2(store().c_str(), MNT_DETACH);
        std::error_code ignored;
        std::filesystem::remove_all(home(), ignored);
    }

    std::filesystem::path store() const { return home() / ".kiv-launchd"; }
    std::filesystem::path filler() const { return store() / "filler"; }

    // Takes every free block of the store.
    void fillStore() const {
        const int descriptor = ::open(filler().c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
        ASSERT_GE(descriptor, 0);
        const std::string block(4096, 'x');
        while (::write(descriptor, block.data(), block.size()) > 0) {
        }
        EXPECT_EQ(errno, ENOSPC);
        ::close(descriptor);
    }

    // The job's process, the only child of its supervisor.
    static pid_t jobOf(pid_t supervisor, pid_t previous = 0) {
        pid_t job = 0;
        eventually([&] {
            const auto children = childProcesses(supervisor);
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
    }
    EXPECT_TRUE(processAlive(supervisor));
    const std::string logged = readText(errorLog);
    EXPECT_THAT(logged, HasSubstr("kiv-launchd could not write "));
    EXPECT_EQ(lineCount(errorLog), 1u) << logged;

    std::filesystem::remove(filler());
    EXPECT_TRUE(eventually([&] { return runningPid(label) == job; }, 10s)) << print(label);
    EXPECT_THAT(print(label), HasSubstr("\truns = 3\n"));
}

}  // namespace
