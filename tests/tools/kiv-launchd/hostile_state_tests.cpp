// kiv-launchd against state a corrupted home folder or a hostile process could leave: FIFOs and
// endless devices where its job files or a property list should be, job records whose numbers are
// out of range, and property lists whose nesting would exhaust libplist's recursion. It answers at
// once and never hangs or crashes.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fcntl.h>

#include <csignal>
#include <fstream>
#include <optional>

#include <nlohmann/json.hpp>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "store/job_store.h"
#include "launchd_fixture.h"
#include "kiv_common/bounded_input.h"
#include "kiv_common/property_list_bounds.h"
#include "kiv_launchd_in_process.h"
#include "frame/process_identity.h"
#include "support/binary_property_list.h"
#include "support/build_tree.h"

namespace {

using ::testing::HasSubstr;

class HostileStateTest : public LaunchdTest {};

TEST_F(HostileStateTest, AFifoOrEndlessDeviceInTheJobStoreReadsAsNoJob) {
    const auto jobs = home() / ".kiv-launchd/jobs";
    std::filesystem::create_directories(jobs);
    ASSERT_EQ(::mkfifo((jobs / "com.example.fifo.json").c_str(), 0600), 0);
    std::filesystem::create_symlink("/dev/zero", jobs / "com.example.zero.json");
    std::filesystem::create_symlink("/dev/zero", home() / ".kiv-launchd/disabled.json");

    const LaunchdRun list = launchd({"list"});
    EXPECT_EQ(list.exitStatus, 0);
    EXPECT_EQ(list.standardOutput, "PID\tStatus\tLabel\n");
    EXPECT_EQ(launchd({"print-disabled", domain()}).exitStatus, 0);
}

// One damage to a loaded job's record: the value put at a JSON pointer of it.
struct DamagedRecord {
    const char* name;
    const char* pointer;
    nlohmann::json value;
};

// Every number of a record is a whole number within its range, or the record reads as no job (as
// any other damaged record does), in the program and in a caller's own process alike.
TEST_F(HostileStateTest, ARecordWithANumberOutOfRangeReadsAsNoJob) {
    const std::string label = "com.example.damaged";
    const pid_t job = loadSleeper(label);
    const auto file = home() / ".kiv-launchd/jobs" / (label + ".json");
    const std::string intact = readText(file);
    const nlohmann::json record = nlohmann::json::parse(intact);

    const DamagedRecord damages[] = {
        {"a supervisor pid in floating point", "/supervisor/pid", 1e30},
        {"a supervisor pid beyond the range", "/supervisor/pid", 1LL << 40},
        {"a negative start time", "/supervisor/startTime", -1},
        {"a start time in floating point", "/process/startTime", 1e30},
        {"a job pid with a fraction", "/process/pid", 1.5},
        {"a run count in floating point", "/runs", 1e30},
        {"a throttle beyond the range", "/definition/throttleInterval", 1LL << 40},
        {"a start interval in floating point", "/definition/startInterval", -1e30},
        {"an exit timeout that is text", "/definition/exitTimeout", "5"},
        {"an exit code in floating point", "/lastExit", {{"code", 1e30}}},
        {"a signal beyond the range", "/lastExit", {{"signal", 1LL << 40}}},
    };
    for (const DamagedRecord& damage : damages) {
        nlohmann::json damaged = record;
        damaged[nlohmann::json::json_pointer(damage.pointer)] = damage.value;
        std::ofstream(file, std::ios::trunc) << damaged.dump();

        EXPECT_EQ(launchd({"list"}).standardOutput, "PID\tStatus\tLabel\n") << damage.name;
        EXPECT_EQ(launchd({"print", target(label)}).exitStatus, 113) << damage.name;
        const auto answer = answerReport({"print", target(label)}, {{"HOME", home().string()}}, ::getuid(),
                                         std::chrono::seconds(5), kiv_build::launchdBinary);
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->exitStatus, 113) << damage.name << ": " << answer->output;
    }
    std::ofstream(file, std::ios::trunc) << intact;
    EXPECT_EQ(runningPid(label), job) << "the intact record reads as the job again";
}

// A look reads a job's file again only where a rename over it may be why the read failed: a record
// over the size bound, or one this user may not read, stays so, and is judged at the first read
// rather than after every retry of a moment meant for a file system that cannot open a file while
// it is replaced (which a failure with EIO stands for).
TEST_F(HostileStateTest, ALookReadsAgainOnlyWhatARenameCanCause) {
    const std::string label = "com.example.unreadable";
    const pid_t job = loadSleeper(label);
    const auto file = home() / ".kiv-launchd/jobs" / (label + ".json");
    const std::string intact = readText(file);
    struct Case {
        const char* name;
        std::string content;
        std::optional<int> firstReadFails;  // the errno of a reader that fails the first read
        int reads;
        bool found;
    };
    const Case cases[] = {
        {"a record over the size bound", intact + std::string(maximumStateFileBytes, ' '), std::nullopt, 1, false},
        {"a record this user may not read", intact, EACCES, 1, false},
        {"a record being replaced", intact, EIO, 2, true},
    };
    for (const Case& item : cases) {
        std::ofstream(file, std::ios::trunc) << item.content;
        int reads = 0;
        const JobStore store = JobStore::forHome(home()).withReader([&](const std::filesystem::path& path) {
            if (++reads == 1 && item.firstReadFails) {
                errno = *item.firstReadFails;
                return std::optional<std::string>();
            }
            return readBoundedRegularFile(path, maximumStateFileBytes);
        });
        const JobStore::Look look = store.look(label);
        EXPECT_EQ(reads, item.reads) << item.name;
        EXPECT_EQ(look.record.has_value(), item.found) << item.name;
        EXPECT_EQ(look.unreadable.empty(), item.found) << item.name << ": " << look.unreadable;
    }
    std::ofstream(file, std::ios::trunc) << intact;
    EXPECT_EQ(runningPid(label), job) << "the intact record reads as the job again";
}

// A property list that would hang or exhaust the reader is refused at once, saying why: a FIFO, and
// a few hundred bytes whose containers share their children into trillions of values.
TEST_F(HostileStateTest, BootstrapOfAnUnreadablePropertyListIsRefusedAtOnce) {
    const auto fifo = home() / "fifo.plist";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const auto shared = home() / "shared.plist";
    std::ofstream(shared, std::ios::binary) << sharedChildrenPropertyList(15, 8);
    const auto wideCount = home() / "wide-count.plist";
    std::ofstream(wideCount, std::ios::binary) << sharedChildrenPropertyList(15, 8, 4);
    const struct {
        std::filesystem::path plist;
        const char* reason;
    } rows[] = {
        {fifo, "must be a regular file"},
        {shared, "more than 50000 values"},
        {wideCount, "a length or reference that cannot be read"},
    };
    for (const auto& row : rows) {
        const LaunchdRun run = launchd({"bootstrap", domain(), row.plist.string()});
        EXPECT_EQ(run.exitStatus, 5) << row.plist;
        EXPECT_THAT(run.standardError, HasSubstr(row.reason));
    }
    EXPECT_EQ(launchd({"list"}).standardOutput, "PID\tStatus\tLabel\n");
}

// The exit status of `pid` once it ends within `bound`; none when it is still running then.
std::optional<int> exitWithin(pid_t pid, std::chrono::seconds bound) {
    const auto deadline = std::chrono::steady_clock::now() + bound;
    while (std::chrono::steady_clock::now() < deadline) {
        int status = 0;
        if (::waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        ::usleep(10'000);
    }
    return std::nullopt;
}

// What lies at the temporary name a verb writes a store file through ("<file>.tmp-<its pid>"),
// put there while the verb waits for the store's lock, is no file of the store's: a FIFO there is
// removed and the verb writes its file all the same; a folder that cannot be removed fails the verb
// at once. Either way it answers at once and the next verb finds the lock free.
TEST_F(HostileStateTest, WhatLiesAtAVerbsTemporaryNameNeitherBlocksItNorHoldsTheLock) {
    const std::string label = "com.example.fifo-name";
    const std::string plist = writeJobPlist(label, "exec sleep 30");
    const std::filesystem::path disabled = home() / ".kiv-launchd/disabled.json";
    const std::filesystem::path record = home() / ".kiv-launchd/jobs" / (label + ".json");
    const struct {
        const char* name;
        std::vector<std::string> arguments;
        std::filesystem::path file;
        bool fifo;  // else a folder holding a file
    } rows[] = {
        {"enable over a FIFO", {"enable", target(label)}, disabled, true},
        {"bootstrap over a FIFO", {"bootstrap", domain(), plist}, record, true},
        {"disable over a folder", {"disable", target(label)}, disabled, false},
    };
    const JobStore store = JobStore::forHome(home());
    for (const auto& row : rows) {
        std::filesystem::path placed;
        pid_t verb = -1;
        {
            const JobStore::Lock held = store.lock();
            verb = startLaunchd(row.arguments);
            placed = row.file.string() + ".tmp-" + std::to_string(verb);
            if (row.fifo) {
                ASSERT_EQ(::mkfifo(placed.c_str(), 0600), 0) << row.name;
            } else {
                std::filesystem::create_directories(placed);
                std::ofstream(placed / "kept") << "kept";
            }
        }
        std::optional<int> status = exitWithin(verb, std::chrono::seconds(5));
        if (!status) {
            // Let a verb blocked in opening the FIFO go on, so that the test ends.
            const int reader = ::open(placed.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
            ADD_FAILURE() << row.name << ": the verb waited on what lay at its temporary name";
            finish(verb);
            if (reader >= 0) ::close(reader);
            continue;
        }
        if (row.fifo) {
            EXPECT_EQ(*status, 0) << row.name;
            EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(placed))) << row.name;
            EXPECT_TRUE(std::filesystem::is_regular_file(row.file)) << row.name;
        } else {
            EXPECT_NE(*status, 0) << row.name;
            EXPECT_TRUE(std::filesystem::exists(placed / "kept")) << row.name;
        }
        EXPECT_NO_THROW(store.withLockWait(std::chrono::seconds(1)).lock()) << row.name;
        EXPECT_EQ(launchd({"enable", target(label)}).exitStatus, 0) << row.name;
    }
}

std::string repeated(const std::string& piece, int count) {
    std::string text;
    for (int index = 0; index < count; ++index) text += piece;
    return text;
}

TEST(PropertyListDepth, CountsContainerElementsOfXML) {
    const int bound = maximumPropertyListDepth;
    const auto within = PropertyListExtent::withinBounds;
    EXPECT_EQ(measurePropertyList(repeated("<array>", bound) + repeated("</array>", bound)), within);
    EXPECT_EQ(measurePropertyList(repeated("<dict>", bound + 1) + repeated("</dict>", bound + 1)),
              PropertyListExtent::nestedTooDeeply);
    // Empty elements, comments and CDATA sections open nothing.
    EXPECT_EQ(measurePropertyList(repeated("<array/><dict />", 100)), within);
    EXPECT_EQ(measurePropertyList("<!--" + repeated("<array>", 100) + "-->"), within);
    EXPECT_EQ(measurePropertyList("<string><![CDATA[" + repeated("<array>", 100) + "]]></string>"), within);
    EXPECT_EQ(measurePropertyList("not a property list"), within);
}

// Tags the parser reads otherwise than a search for the first ">" would: closing tags hidden in a
// quoted attribute value, closers that would take the count below zero to make room for more
// openers, a tag that never ends. Each is refused, while a quoted ">" in a real attribute is not.
TEST(PropertyListDepth, FollowsTagsAsTheParserReadsThem) {
    const int deep = 49'000;
    const auto unbalanced = PropertyListExtent::unbalanced;
    EXPECT_EQ(measurePropertyList(repeated("<array a=\"></array>\">", deep) + repeated("</array>", deep)),
              unbalanced);
    EXPECT_EQ(measurePropertyList(repeated("<dict a='></dict>'>", deep) + repeated("</dict>", deep)), unbalanced);
    EXPECT_EQ(measurePropertyList(repeated("</array>", deep) + repeated("<array>", deep) + repeated("</array>", deep)),
              unbalanced);
    EXPECT_EQ(measurePropertyList("<plist><array a=\"never closed></array></plist>"), unbalanced);
    EXPECT_EQ(measurePropertyList(repeated("<array a=\">\">", maximumPropertyListDepth + 1) +
                                  repeated("</array>", maximumPropertyListDepth + 1)),
              PropertyListExtent::nestedTooDeeply);
    EXPECT_EQ(measurePropertyList("<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\">"
                                  "<array a=\">\"><string>x</string></array></plist>"),
              PropertyListExtent::withinBounds);
}

// Comments, processing instructions and declarations end where libplist ends them, not at the
// first ">": each of the first rows is a document libplist reads whole, whose containers nested
// past the bound a measure ending the markup there would take for a CDATA section (closed inside
// the comment after them); and a document that uses them as property lists do is within bounds.
TEST(PropertyListDepth, SkipsCommentsInstructionsAndDeclarationsAsTheParserDoes) {
    const std::string deep = repeated("<array>", maximumPropertyListDepth + 1) + repeated("</array>", maximumPropertyListDepth + 1);
    const std::string plist = "<plist version=\"1.0\">";
    const std::string hiddenUntilHere = "<!--]]>--></plist>";
    const struct {
        const char* name;
        std::string bytes;
        PropertyListExtent extent;
    } rows[] = {
        {"a comment opened by \"<!-->\"", plist + "<!--><![CDATA[-->" + deep + hiddenUntilHere,
         PropertyListExtent::nestedTooDeeply},
        {"a comment opened by \"<!--->\"", plist + "<!---><![CDATA[-->" + deep + hiddenUntilHere,
         PropertyListExtent::nestedTooDeeply},
        {"an internal subset holding a \">\"", "<!DOCTYPE plist [ <!ENTITY a '>'> <![CDATA[ ]>" + plist + deep + hiddenUntilHere,
         PropertyListExtent::nestedTooDeeply},
        {"a processing instruction holding a \">\"", plist + "<?x > <![CDATA[ ?>" + deep + hiddenUntilHere,
         PropertyListExtent::unbalanced},
        {"an element inside an internal subset", "<!DOCTYPE plist [ " + deep + " ]>" + plist + "</plist>",
         PropertyListExtent::unbalanced},
        {"an internal subset that never ends", "<!DOCTYPE plist [ <!ENTITY a 'b'>" + plist + "</plist>",
         PropertyListExtent::unbalanced},
        {"the declarations property lists have",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
         "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n" + plist + "<!-- a note --><array/></plist>",
         PropertyListExtent::withinBounds},
        {"an internal subset of declarations", "<!DOCTYPE plist [ <!ENTITY a '>'> <!-- x --> ]>" + plist + "<array/></plist>",
         PropertyListExtent::withinBounds},
    };
    for (const auto& row : rows) EXPECT_EQ(measurePropertyList(row.bytes), row.extent) << row.name;
}

// Binary property lists of every shape that ends libplist's reading: nested past the bound
// through arrays or a dictionary's values, an array holding itself, containers sharing their
// children into more values than the bound, and the same shapes within the bounds.
TEST(PropertyListDepth, WalksTheObjectsOfABinaryList) {
    // Object i is an array holding object i + 1; the last is an empty array.
    auto chain = [](int length) {
        std::vector<std::string> objects;
        for (int index = 0; index + 1 < length; ++index) objects.push_back(std::string("\xA1") + static_cast<char>(index + 1));
        objects.push_back("\xA0");
        return binaryPropertyList(objects, 0);
    };
    // One key, whose value is a chain one level past the bound.
    std::vector<std::string> deepValue{std::string("\xD1\x01\x02", 3), "\x51k"};
    for (int index = 0; index < maximumPropertyListDepth; ++index) {
        deepValue.push_back(std::string("\xA1") + static_cast<char>(deepValue.size() + 1));
    }
    deepValue.push_back("\xA0");
    const struct {
        const char* name;
        std::string bytes;
        PropertyListExtent extent;
    } rows[] = {
        {"a chain as deep as the bound", chain(maximumPropertyListDepth), PropertyListExtent::withinBounds},
        {"a chain one level deeper", chain(maximumPropertyListDepth + 1), PropertyListExtent::nestedTooDeeply},
        {"an array that holds itself", binaryPropertyList({std::string("\xA1\x00", 2)}, 0),
         PropertyListExtent::nestedTooDeeply},
        {"a dictionary whose value is too deep", binaryPropertyList(deepValue, 0), PropertyListExtent::nestedTooDeeply},
        // 37,456 values and keys, then 299,600.
        {"five levels of eight shared children", sharedChildrenPropertyList(5, 8), PropertyListExtent::withinBounds},
        {"six levels of eight shared children", sharedChildrenPropertyList(6, 8), PropertyListExtent::tooManyValues},
        {"fifteen levels of eight shared children", sharedChildrenPropertyList(15, 8), PropertyListExtent::tooManyValues},
        {"five levels of eight behind a count of 8 bytes", sharedChildrenPropertyList(5, 8, 3), PropertyListExtent::withinBounds},
        {"fifteen levels of eight behind a count of 16 bytes", sharedChildrenPropertyList(15, 8, 4),
         PropertyListExtent::unreadable},
        {"fifteen levels of eight behind a count of 32 bytes", sharedChildrenPropertyList(15, 8, 5),
         PropertyListExtent::unreadable},
        {"an array whose count runs into the offset table", binaryPropertyList({std::string("\xA9\x00", 2)}, 0),
         PropertyListExtent::unreadable},
        {"an array referring to no object", binaryPropertyList({std::string("\xA1\x07", 2)}, 0),
         PropertyListExtent::unreadable},
        {"a string whose length runs into the offset table", binaryPropertyList({"\xA1\x01", "\x5F\x10\x40" "ab"}, 0),
         PropertyListExtent::unreadable},
    };
    for (const auto& row : rows) EXPECT_EQ(measurePropertyList(row.bytes), row.extent) << row.name;
}

// The identifier of a process that has ended and been collected.
pid_t endedProcess() {
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    int status = 0;
    ::waitpid(child, &status, 0);
    return child;
}

// A write killed between making its temporary file and moving it into place leaves
// "<file>.tmp-<pid>": the next write of the store removes those of processes that have ended, and
// leaves one whose process still runs (it may be writing it) and every other file.
TEST_F(HostileStateTest, AWriteRemovesTheTemporaryFilesOfEndedWritersOnly) {
    const auto store = home() / ".kiv-launchd";
    std::filesystem::create_directories(store / "jobs");
    const std::string ended = std::to_string(endedProcess());
    const std::string running = std::to_string(::getpid());
    const std::filesystem::path leftovers[] = {store / "jobs" / ("com.example.killed.json.tmp-" + ended),
                                               store / ("disabled.json.tmp-" + ended)};
    const std::filesystem::path kept[] = {store / "jobs" / ("com.example.writing.json.tmp-" + running),
                                          store / "jobs" / ("notes.tmp-" + ended + ".txt"),
                                          store / "jobs" / "com.example.json.tmp-"};
    for (const auto& file : leftovers) std::ofstream(file) << "{";
    for (const auto& file : kept) std::ofstream(file) << "{";

    loadSleeper("com.example.saved");

    for (const auto& file : leftovers) EXPECT_FALSE(std::filesystem::exists(file)) << file;
    for (const auto& file : kept) EXPECT_TRUE(std::filesystem::exists(file)) << file;
}

}  // namespace
