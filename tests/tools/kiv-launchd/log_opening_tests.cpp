// Every appended log (the helper's control.log, a job's output) is opened one way
// (kiv_common/log_opening.h): a regular file of this user or a character device, judged by what
// was opened, and never through a link to a file, never waiting on a FIFO, never creating what a
// link names.

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "kiv_common/log_opening.h"

namespace {

namespace fs = std::filesystem;

std::string textOf(const fs::path& file) {
    std::ostringstream text;
    text << std::ifstream(file, std::ios::binary).rdbuf();
    return text.str();
}

class LogOpening : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = fs::path("/tmp") / ("kiv-log-opening-" + std::to_string(::getpid()));
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }
    void TearDown() override { fs::remove_all(folder_); }
    fs::path log() const { return folder_ / "control.log"; }
    fs::path elsewhere() const { return folder_ / "elsewhere.log"; }

private:
    fs::path folder_;
};

TEST_F(LogOpening, TakesAFileOfThisUserOrADeviceAndRefusesWhatNoLogCanBe) {
    struct Case {
        const char* name;
        std::function<void(const fs::path& log, const fs::path& elsewhere)> layOut;
        bool opened;
        const char* refusedKind;  // when not opened, or nullptr for an open that failed
        bool needsRoot = false;
    };
    const Case cases[] = {
        {"nothing there: created", [](auto&, auto&) {}, true, nullptr},
        {"a file of this user", [](auto& log, auto&) { std::ofstream(log) << "earlier\n"; }, true, nullptr},
        {"a link to the null device", [](auto& log, auto&) { fs::create_symlink("/dev/null", log); }, true, nullptr},
        {"a FIFO", [](auto& log, auto&) { ASSERT_EQ(::mkfifo(log.c_str(), 0600), 0); }, false, "a FIFO"},
        {"a folder", [](auto& log, auto&) { fs::create_directory(log); }, false, "a folder"},
        {"a link to a file",
         [](auto& log, auto& elsewhere) {
             std::ofstream(elsewhere) << "the user's own\n";
             fs::create_symlink(elsewhere, log);
         },
         false, "a symbolic link"},
        {"a link to nothing", [](auto& log, auto& elsewhere) { fs::create_symlink(elsewhere, log); }, false,
         "a symbolic link"},
        {"a link to a FIFO",
         [](auto& log, auto& elsewhere) {
             ASSERT_EQ(::mkfifo(elsewhere.c_str(), 0600), 0);
             fs::create_symlink(elsewhere, log);
         },
         false, "a symbolic link"},
        {"a file of another user",
         [](auto& log, auto&) {
             std::ofstream(log) << "earlier\n";
             ASSERT_EQ(::chown(log.c_str(), 65534, 65534), 0);
         },
         false, "a file of another user", true},
        {"in a folder that is not there", [](auto& log, auto&) { fs::remove_all(log.parent_path()); }, false, nullptr},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.name);
        if (item.needsRoot && ::geteuid() != 0) continue;
        SetUp();
        item.layOut(log(), elsewhere());
        const bool targetThere = fs::exists(elsewhere());
        const std::string before = fs::is_regular_file(elsewhere()) ? textOf(elsewhere()) : "";
        const OpenedLog opened = openLogForAppending(log(), 0600);
        EXPECT_EQ(opened.descriptor.get() >= 0, item.opened);
        if (item.refusedKind) {
            EXPECT_EQ(opened.refusedKind.value_or("(none)"), item.refusedKind);
        } else {
            EXPECT_FALSE(opened.refusedKind.has_value()) << *opened.refusedKind;
        }
        if (!item.opened && !item.refusedKind) EXPECT_EQ(opened.error, ENOENT);
        if (opened.descriptor.get() >= 0) {
            EXPECT_EQ(::write(opened.descriptor.get(), "x\n", 2), 2);
            // The descriptor blocks as a file the caller opened would.
            EXPECT_EQ(::fcntl(opened.descriptor.get(), F_GETFL) & O_NONBLOCK, 0);
        }
        EXPECT_EQ(fs::is_regular_file(elsewhere()) ? textOf(elsewhere()) : "", before) << "written through a link";
        EXPECT_EQ(fs::exists(elsewhere()), targetThere) << "what a link names was created";
    }
}

// A new log takes the mode it is created with: the helper's stays private.
TEST_F(LogOpening, CreatesAMissingLogWithTheModeAsked) {
    const OpenedLog opened = openLogForAppending(log(), 0600);
    ASSERT_GE(opened.descriptor.get(), 0);
    struct stat status {};
    ASSERT_EQ(::stat(log().c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u);
}

}  // namespace
