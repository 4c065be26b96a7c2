// How a started child's end is read: its exit status or its signal, told apart.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "process/spawned_child.h"

namespace {

// `code` holds an exit status or a signal number, so it is ambiguous without `signalled`.
struct SpawnedChildEnding {
    const char* script;
    int code;
    bool signalled;
};

TEST(SpawnedChild, TellsAnExitFromASignalWithTheSameNumber) {
    // Both first rows expect 9, so only `endedBySignal()` separates them. `$$` is the shell's own
    // process ID, so the started child itself dies of the signal.
    const SpawnedChildEnding endings[] = {
        {"exit 9", 9, false},
        {"kill -KILL $$", 9, true},
        {"exit 0", 0, false},
        {"kill -TERM $$", 15, true},
    };
    const int nullDevice = open("/dev/null", O_WRONLY | O_CLOEXEC);
    ASSERT_GE(nullDevice, 0);
    for (const auto& ending : endings) {
        SpawnedChild child("/bin/sh", {"-c", ending.script}, {{"PATH", "/usr/bin:/bin"}}, nullDevice);
        // A child still running after this wait has no ending to compare, so the test stops here.
        ASSERT_TRUE(child.waitForTermination(10)) << ending.script;
        EXPECT_EQ(child.terminationCode(), ending.code) << ending.script;
        EXPECT_EQ(child.endedBySignal(), ending.signalled) << ending.script;
    }
    close(nullDevice);
}

}  // namespace
