// Every verb of the command table that commits an operation on the server asks for the room of its
// records first, whichever verb it is: on a full disk each is refused in the user's words before the
// server is asked and leaves the server, its records and the receipt as they were; with room the same
// verb goes through. Which verbs commit is found by running each locked row of the real table against
// a server that refuses every commit, so that a verb added to the table is held to the rule at once.
// Each refusal is read as the user reads it: no word said twice over where its parts are joined.

#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <sstream>

#include "commands/command_table.h"
#include "files/full_disk.h"
#include "space/lifecycle_room.h"
#include "helper/settings/settings_road_fixture.h"
#include "support/machine/small_disk.h"
#include "support/unused_port.h"

namespace lifecycle {
namespace {

// The first word of `sentence` that follows itself ("the the"), ignoring case; empty when none does.
std::string doubledWord(const std::string& sentence) {
    std::istringstream words(sentence);
    std::string previous;
    for (std::string word; words >> word;) {
        for (char& letter : word) letter = static_cast<char>(std::tolower(static_cast<unsigned char>(letter)));
        if (word == previous) return word;
        previous = word;
    }
    return {};
}

class CommittingVerbs : public settings_road::SettingsRoadTest {
protected:
    // The jobs go before the small disk that holds their records: unmounted first, it would take the
    // records with it and leave the jobs loaded, beyond the reach of any bootout, past their home.
    void TearDown() override {
        bootOutJobs();
        disk.reset();
    }

    // What a row whose first argument is a value of its own is given: a change from the defaults.
    std::map<std::string, Arguments> valuesOfRowsTakingOne() const {
        return {{"set-transcription-tier", {"max"}},
                {"set-background-jobs", {"off"}},
                {"set-meeting-preview", {"on"}},
                {"set-idle-metal-hq", {"on"}},
                {"set-adaptive-audio-cleanup", {"on"}},
                {"set-video-upload-v2", {"on"}},
                {"set-claude-sessions", {"off"}},
                {"set-thread-attach", {"on"}},
                {"set-ollama-model", {"llama3.2:3b"}},
                {"set-workdir", {folderHolding("work", "AGENTS.md")}},
                {"set-operations-dir", {folderHolding("operations", "2026-05/notes.md")}},
                {"set-context-dir", {folderHolding("context", "memory/note.md")}}};
    }

    // A folder of the home holding `file`, as the setting it is given to expects one.
    std::string folderHolding(const std::string& name, const std::string& file) const {
        const std::filesystem::path folder = home.path() / name;
        writeFile(folder / file, "# A note\n");
        return folder.string();
    }

    // npm, for the rows that install, only ever meets a closed loopback port.
    Environment closedRegistry() const {
        return {{"NPM_CONFIG_REGISTRY", "http://127.0.0.1:" + std::to_string(unusedLoopbackPort()) + "/"},
                {"NPM_CONFIG_FETCH_RETRIES", "0"},
                {"NPM_CONFIG_CACHE", (home.path() / "npm-cache").string()}};
    }

    // What a refused verb must leave as it was.
    struct Standing {
        std::string manifest;
        bool receipt;
        bool transaction;
        std::optional<pid_t> server;
        bool operator==(const Standing&) const = default;
    };
    Standing standing() const {
        return {readFile(helper().paths().manifestURL()), std::filesystem::exists(helper().paths().maintenanceLeaseURL()),
                std::filesystem::exists(helper().paths().transactionURL()), serverPID()};
    }

    std::size_t drainsAsked() const { return control().requestsTo("/api/maintenance/drain").size(); }

    // The server of 6.30.0 serving from a small disk over the home, with 6.29.0 to roll back to.
    void serveOnASmallDisk() {
        std::string whyNot;
        // Room for the stable helper copy Repair makes, and for the server's generations; files
        // (inodes) few enough to use up in a moment.
        disk = SmallDisk::tryMount(home.path(), 2 * std::filesystem::file_size(kiv_build::helperBinary) + (64 << 20),
                                   whyNot, kFilesOfTheSmallDisk);
        if (!disk) GTEST_SKIP() << whyNot;
        const GenerationRecord earlier = makeGenerationServing("6.29.0", settingsServerEntry());
        RuntimeManifest manifest = manifestFor(makeGenerationServing("6.30.0", settingsServerEntry()), {earlier});
        saveManifest(helper(), manifest);
        runServer(manifest);
        settleRecoveryAgent();
    }

    // The row's verb, with the value its first argument takes when it takes one.
    Arguments argumentsOf(const CommandRow& row) const {
        Arguments arguments{row.name};
        if (!row.arguments.leadingPositional) return arguments;
        const std::map<std::string, Arguments> values = valuesOfRowsTakingOne();
        const auto value = values.find(row.name);
        EXPECT_NE(value, values.end()) << "no value to give " << row.name;
        if (value == values.end()) return arguments;
        arguments.insert(arguments.end(), value->second.begin(), value->second.end());
        return arguments;
    }

    // Runs the verb with room, against a server that refuses to commit: one that asks is a
    // committing one, and its refused run is answered; any other, nothing.
    std::optional<HelperRun> runIfItCommits(const Arguments& arguments) {
        const std::size_t asked = drainsAsked();
        control().configure({{"drainRefusal", 503}});
        HelperRun refused = runArguments(arguments, closedRegistry());
        control().configure({{"drainRefusal", nullptr}});
        settleRecoveryAgent();
        if (drainsAsked() == asked) return std::nullopt;
        return refused;
    }

    // A server stopped by the verb done is started again; the next verb finds one serving, and no
    // check of the recovery job under the lock: Start, Repair and Install load the job again, which
    // runs its check at once and then every minute, and a verb that met its run would be refused
    // for the lock instead of for the room.
    void serveAgain(const std::string& verb) {
        if (!listening()) {
            const HelperRun started = run("start");
            EXPECT_TRUE(started.ok()) << started.message();
        }
        ASSERT_TRUE(eventually([&] { return servesHealthy(loadManifest(helper()).value()); }))
            << "no healthy server after " << verb;
        settleRecoveryAgent();
    }

    static constexpr std::uintmax_t kFilesOfTheSmallDisk = 20000;

    std::unique_ptr<SmallDisk> disk;
};

TEST_F(CommittingVerbs, AreRefusedOnAFullDiskWithNothingChangedAndDoneOnceThereIsRoom) {
    serveOnASmallDisk();
    if (IsSkipped() || HasFatalFailure()) return;
    const std::string noRoom = "There is no room to record ";
    const std::string refusedTail =
        ", so nothing was changed. The server is still running. " + std::string(kNoSpaceAdvice);

    std::set<std::string> committing;
    for (const CommandRow& row : commandTable()) {
        if (!row.takesLock) continue;
        SCOPED_TRACE(row.name);
        const Arguments arguments = argumentsOf(row);

        const Standing before = standing();
        const std::size_t askedBefore = drainsAsked();
        disk->fill();
        const HelperRun full = runArguments(arguments, closedRegistry());
        disk->makeRoom();
        ASSERT_TRUE(listening()) << "the server went down on a full disk: " << full.message();
        EXPECT_EQ(drainsAsked(), askedBefore) << "asked the server to commit on a full disk: " << full.message();
        EXPECT_EQ(standing(), before) << full.message();
        EXPECT_TRUE(servesHealthy(loadManifest(helper()).value())) << full.message();
        EXPECT_EQ(doubledWord(full.message()), "") << full.message();

        const std::optional<HelperRun> refusedByTheServer = runIfItCommits(arguments);
        if (!refusedByTheServer) continue;
        committing.insert(row.name);
        // Its own sentence where a step of its own before the commit met the full disk (Repair's copy
        // of the helper), else the refusal for want of room.
        EXPECT_TRUE(full.message().ends_with(kNoSpaceAdvice)) << full.message();
        if (full.message().starts_with(noRoom)) EXPECT_TRUE(full.message().ends_with(refusedTail)) << full.message();
        EXPECT_EQ(standing(), before) << refusedByTheServer->message();

        const HelperRun done = runArguments(arguments, closedRegistry());
        EXPECT_TRUE(done.ok()) << done.message() << done.program.standardError;
        serveAgain(row.name);
        if (HasFatalFailure()) return;
    }
    EXPECT_FALSE(committing.empty()) << "no row of the table commits an operation";
}

// The locked rows dealt into parts, each part a test of its own, so that CTest's shards share them
// out: the rows' tight disks take most of a minute together.
constexpr int kPartsOfTheLockedRows = 3;
class CommittingVerbsOfAPart : public CommittingVerbs, public testing::WithParamInterface<int> {
protected:
    bool inThisPart(std::size_t lockedRow) const {
        return static_cast<int>(lockedRow % kPartsOfTheLockedRows) == GetParam();
    }
};

// The room a commit takes (its receipt and the server's own record of it), and each amount more
// short of the room of the whole change, in blocks and in files (inodes): a committing verb that
// finds only that much either goes through, or is refused before the server is drained, the server
// serving on with its records as they were. What the verb writes once the server has committed is
// never left to the room that happens to be there. That some row commits at all is held by the test
// above, which meets every row.
TEST_P(CommittingVerbsOfAPart, WithExactlyTheRoomOfTheirCommitAreDoneOrRefusedWithTheServerServing) {
    serveOnASmallDisk();
    if (IsSkipped() || HasFatalFailure()) return;
    struct Shortfall {
        const char* left;
        std::function<void(std::uintmax_t)> takeAllBut;
        // What a refusal then advises: freeing space, or removing files where files ran short.
        std::string_view advice;
    };
    const std::vector<Shortfall> shortfalls{{"pages", [&](std::uintmax_t pages) { disk->fill(pages); }, kNoSpaceAdvice},
                                            {"files", [&](std::uintmax_t files) { disk->useUpFiles(files); }, kNoNewFileAdvice}};

    std::size_t lockedRow = 0;
    for (const CommandRow& row : commandTable()) {
        if (!row.takesLock || !inThisPart(lockedRow++)) continue;
        SCOPED_TRACE(row.name);
        const Arguments arguments = argumentsOf(row);
        if (!runIfItCommits(arguments)) continue;
        for (const Shortfall& shortfall : shortfalls) {
            for (std::uintmax_t room = kRoomToRecordACommit; room < kRoomToCommitAnOperation; ++room) {
                SCOPED_TRACE(std::to_string(room) + " " + shortfall.left + " left");
                const Standing before = standing();
                const std::size_t askedBefore = drainsAsked();
                shortfall.takeAllBut(room);
                const HelperRun tight = runArguments(arguments, closedRegistry());
                const bool servingOnTheTightDisk = listening();
                disk->makeRoom();
                if (tight.ok()) {
                    serveAgain(row.name);
                    if (HasFatalFailure()) return;
                    continue;
                }
                EXPECT_TRUE(tight.message().ends_with(shortfall.advice)) << tight.message();
                if (servingOnTheTightDisk) {
                    EXPECT_EQ(drainsAsked(), askedBefore) << "drained, then refused: " << tight.message();
                    EXPECT_EQ(standing(), before) << tight.message();
                } else {
                    ADD_FAILURE() << "the server went down: " << tight.message();
                }
                serveAgain(row.name);
                if (HasFatalFailure()) return;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(LockedRows, CommittingVerbsOfAPart, testing::Range(0, kPartsOfTheLockedRows));

}  // namespace
}  // namespace lifecycle
