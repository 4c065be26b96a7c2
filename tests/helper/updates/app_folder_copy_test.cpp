// The swap's copy of one staged file, judged by what it opened: a FIFO put in a file's place after
// the folder was read (and its signature checked) is refused at once, never waited on.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <future>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "support/helper_error_text.h"
#include "support/temp_home.h"
#include "updates/app_folder_copy.h"

namespace fs = std::filesystem;

namespace {

TEST(AppFolderCopy, AFileThatBecameAFifoIsRefusedWithoutWaitingForAWriter) {
    TempHome home;
    const fs::path fifo = home.path() / "kiv-control-helper";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0755), 0);
    const fs::path copy = home.path() / "copy";

    auto copying = std::async(std::launch::async,
                              [&] { return helperErrorOf([&] { copyAppFolderFile(fifo, copy, 0755); }); });
    if (copying.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
        // A copy that waits for a writer is given one, so that the test ends.
        const int writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
        ADD_FAILURE() << "the copy waited on the FIFO";
        if (writer >= 0) ::close(writer);
    }
    EXPECT_EQ(copying.get(), "The application folder holds " + fifo.string() +
                                 ", which is neither a folder, a file nor a link, so it was not copied.");
    EXPECT_FALSE(fs::exists(fs::symlink_status(copy))) << "nothing is made for what is refused";
}

}  // namespace
