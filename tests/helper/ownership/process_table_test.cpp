// The process table read from /proc: a real child's parent, arguments, name and start time, and
// the ancestry walk that decides whether a listener belongs to a service's process tree.

#include <chrono>
#include <gtest/gtest.h>
#include <map>

#include "ownership_test_support.h"
#include "platform/process_table.h"

namespace {

using namespace std::chrono_literals;

TEST(ProcessTable, ReadsAChildsParentArgumentsNameAndStartTime) {
    const auto before = std::chrono::system_clock::now();
    // sleep adds up its arguments, so the second one is a real argument that keeps it running.
    ChildProcess child({"/bin/sleep", "29", "1"});
    ASSERT_TRUE(finishedExec(child.pid(), "/bin/sleep"));

    EXPECT_EQ(parentProcessID(child.pid()), getpid());
    EXPECT_EQ(processArguments(child.pid()), (std::vector<std::string>{"/bin/sleep", "29", "1"}));
    auto status = processStatus(child.pid());
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(status->parent, getpid());
    EXPECT_EQ(status->name, "sleep");
    // The boot time is known to the second and the start time to a clock tick.
    EXPECT_GE(status->startTime, before - 2s);
    EXPECT_LE(status->startTime, std::chrono::system_clock::now() + 2s);
}

TEST(ProcessTable, AnExitedProcessHasNoEntry) {
    pid_t gone = 0;
    {
        ChildProcess child({"/bin/true"});
        gone = child.pid();
    }
    EXPECT_EQ(processStatus(gone), std::nullopt);
    EXPECT_EQ(parentProcessID(gone), std::nullopt);
    EXPECT_EQ(processArguments(gone), std::nullopt);
    EXPECT_EQ(processStatus(0), std::nullopt);
    EXPECT_EQ(processStatus(-1), std::nullopt);
}

TEST(ProcessTable, OwnExecutableIsTheFileTheKernelRuns) {
    auto path = currentExecutablePath();
    ASSERT_TRUE(path.has_value());
    EXPECT_TRUE(path->is_absolute());
    EXPECT_EQ(path->filename(), "helper_ownership_tests");
    EXPECT_TRUE(std::filesystem::is_regular_file(*path));
}

TEST(ProcessTable, AChildAndItsChildDescendFromTheTest) {
    ChildProcess shell({"/bin/sh", "-c", "/bin/sleep 30 & wait"});
    pid_t grandchild = 0;
    ASSERT_TRUE(eventually([&] {
        for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
            pid_t pid = std::atoi(entry.path().filename().c_str());
            if (pid > 0 && parentProcessID(pid) == shell.pid()) grandchild = pid;
        }
        return grandchild != 0;
    }));

    EXPECT_TRUE(isSelfOrDescendant(grandchild, shell.pid()));
    EXPECT_TRUE(isSelfOrDescendant(grandchild, getpid()));
    EXPECT_TRUE(isSelfOrDescendant(shell.pid(), shell.pid()));
    EXPECT_FALSE(isSelfOrDescendant(getpid(), shell.pid()));
    EXPECT_FALSE(isSelfOrDescendant(shell.pid(), grandchild));
    kill(grandchild, SIGKILL);
}

struct AncestryCase {
    const char* name;
    std::map<pid_t, pid_t> parents;  // a process missing here has no readable parent
    pid_t process;
    pid_t ancestor;
    bool expected;
};

// Process 100 is the service; chains are built below it.
std::map<pid_t, pid_t> chainBelow100(int length) {
    std::map<pid_t, pid_t> parents{{100, 1}};
    for (int depth = 1; depth <= length; ++depth) parents[100 + depth] = 100 + depth - 1;
    return parents;
}

TEST(Ancestry, FollowsAtMostTwelveParentsAndStopsAtLoopsAndInit) {
    const AncestryCase cases[] = {
        {"itself, even when unknown", {}, 100, 100, true},
        {"direct child", {{101, 100}}, 101, 100, true},
        {"grandchild", {{102, 101}, {101, 100}}, 102, 100, true},
        {"twelve steps up", chainBelow100(12), 112, 100, true},
        {"thirteen steps up", chainBelow100(13), 113, 100, false},
        {"chain ends at init", {{102, 101}, {101, 1}}, 102, 100, false},
        {"init is no ancestor to find", {{101, 1}}, 101, 1, false},
        {"parent unreadable", {{102, 101}}, 102, 100, false},
        {"parent zero", {{101, 0}}, 101, 100, false},
        {"loop", {{101, 102}, {102, 101}}, 101, 100, false},
        {"self loop", {{101, 101}}, 101, 100, false},
        {"sibling", {{101, 50}, {102, 50}, {50, 1}}, 101, 102, false},
    };
    for (const auto& item : cases) {
        int lookups = 0;
        ParentLookup lookup = [&](pid_t pid) -> std::optional<pid_t> {
            ++lookups;
            auto found = item.parents.find(pid);
            if (found == item.parents.end()) return std::nullopt;
            return found->second;
        };
        EXPECT_EQ(isSelfOrDescendant(item.process, item.ancestor, lookup), item.expected) << item.name;
        EXPECT_LE(lookups, kMaximumAncestrySteps) << item.name;
    }
}

}  // namespace
