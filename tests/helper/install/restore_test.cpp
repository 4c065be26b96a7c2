// Undoing a failed switch: without a previous managed generation the candidate is removed and what
// was there before is put back; with one, the previous generation returns and proves itself.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include <unistd.h>

#include "frame/property_list.h"
#include "launch/launchd_control.h"
#include "launch/service_loading.h"
#include "lease_opening/maintenance_lease_client.h"
#include "state/ownership.h"
#include "support/helper_error_text.h"
#include "support/machine/listener_of_another_user.h"
#include "support/machine/small_disk.h"
#include "switch_fixture.h"

namespace fs = std::filesystem;

namespace {

using lifecycle::json;

// The tests compare these sentences with what the restore returns, character for character, so a
// change of wording in the helper has to be made here too.
constexpr const char* kNoPrior = "No prior managed generation existed; the failed candidate was stopped and removed.";
constexpr const char* kLegacyBack =
    "The failed candidate was removed and the prior stopped legacy LaunchAgent was restored.";

// Builds the XML text of a launch agent from a label and the given arguments alone. It runs during
// static initialisation, before any test, since the two constants below are made with it.
std::string propertyListText(const std::vector<std::string>& programArguments) {
    PropertyListArray arguments;
    for (const auto& argument : programArguments) arguments.push_back({argument});
    // The label is the server's own in both texts, so a legacy agent and an unknown one differ
    // only in the program they run. The restore cannot tell them apart by label.
    const PropertyListDictionary agent{{"Label", {std::string(KivControlHelper::label)}},
                                       {"ProgramArguments", {arguments}}};
    return serializePropertyList({agent}, PropertyListFormat::xml).value();
}

// These bytes go into the record, not onto the disk. A test that finds them at the launch agent
// path afterwards therefore knows that the restore wrote them.
const std::string kLegacyPlist = propertyListText({"/bin/bash", "/Users/me/kiv-glasses-app/start-server.sh"});
const std::string kUnknownPlist = propertyListText({"/usr/local/bin/someone-elses-server"});

// --- Case A: no previous managed generation ------------------------------------------------------

struct FirstInstallRestore {
    // Also the last part of the test's name, so GoogleTest needs it to be unique among the rows
    // and made of letters, digits and underscores.
    const char* name;
    // When false, the candidate's launch agent is written but no server is started from it.
    bool candidateRunning = false;
    // The server launch agent when the restore begins: the candidate's, or another installation's.
    bool unknownAgentOnDisk = false;
    // Puts the legacy text into the record, and also selects which of the two sentences is
    // expected.
    bool legacyBytesKept = false;
    // Where the record says the candidate lies, relative to the generations folder.
    const char* candidateFolder = nullptr;
    // What is at the launch agent path afterwards: nothing, the legacy bytes or the unknown agent.
    enum class AgentAfter { none, legacy, unknown } agentAfter = AgentAfter::none;
    // False when the recorded path leads out of the generations folder: the restore may delete
    // only what lies inside it.
    bool candidateFolderDeleted = true;
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name when a test fails,
// in place of the struct's raw bytes.
void PrintTo(const FirstInstallRestore& restore, std::ostream* out) { *out << restore.name; }

class RestoreWithoutPrevious : public switching::SwitchTest,
                               public ::testing::WithParamInterface<FirstInstallRestore> {};

TEST_P(RestoreWithoutPrevious, RemovesTheCandidateAndPutsBackWhatWasThere) {
    const FirstInstallRestore& restore = GetParam();
    // The candidate is made the active generation, so the later check that the active manifest is
    // gone tests a removal and not a file that was never there.
    RuntimeManifest candidate = activate(makeGeneration("6.30.0"));
    if (restore.candidateRunning) {
        runServer(candidate);
    } else {
        writeLaunchAgent(helper(), candidate);
    }
    // The path is joined but not normalised: "../elsewhere/6.30.0-x" becomes
    // generations/../elsewhere/6.30.0-x. Its text begins with the generations folder while it
    // resolves to a sibling of it, so comparing prefixes would not be enough to protect it. The
    // file inside makes the folder exist, so that its survival can be checked.
    if (restore.candidateFolder) {
        candidate.generationPath = (helper().paths().generations() / restore.candidateFolder).string();
        writeFile(fs::path(candidate.generationPath) / "keep", "x");
    }
    // Has to come after the candidate's agent is written, because both use the same path and the
    // last one written is what the restore finds.
    if (restore.unknownAgentOnDisk) writeFile(helper().paths().plistURL(), kUnknownPlist);
    // The record is made after the candidate's path may have been changed, so it carries the
    // changed path. An empty previous manifest is what selects the road without a previous
    // generation.
    const RuntimeTransaction transaction =
        recordSwitch(candidate, std::nullopt, restore.legacyBytesKept ? std::optional(kLegacyPlist) : std::nullopt);

    const std::string sentence = restoreAfterFailedSwitch(helper(), transaction);

    EXPECT_EQ(sentence, restore.legacyBytesKept ? kLegacyBack : kNoPrior);
    EXPECT_FALSE(serviceLoaded(helper()));
    EXPECT_FALSE(listening());
    EXPECT_FALSE(fs::exists(helper().paths().manifestURL()));
    EXPECT_FALSE(transactionOnDisk());
    // In the escaping row this is the changed path, so the check is on the folder outside
    // generations and not on the one the generation was built in.
    EXPECT_EQ(fs::exists(candidate.generationPath), !restore.candidateFolderDeleted);
    switch (restore.agentAfter) {
        case FirstInstallRestore::AgentAfter::none:
            EXPECT_FALSE(fs::exists(helper().paths().plistURL()));
            break;
        case FirstInstallRestore::AgentAfter::legacy:
            EXPECT_EQ(readFile(helper().paths().plistURL()), kLegacyPlist);
            // Mode 0600 lets only the owner read and write. The restore has to set it as well as
            // the bytes, as the record is given only the text.
            EXPECT_EQ(modeOf(helper().paths().plistURL()), 0600);
            break;
        // The file at the path is not the candidate's, so it must come through byte for byte even
        // though the candidate itself is removed.
        case FirstInstallRestore::AgentAfter::unknown:
            EXPECT_EQ(readFile(helper().paths().plistURL()), kUnknownPlist);
            break;
    }
}

using AgentAfter = FirstInstallRestore::AgentAfter;

// A row names only what differs from the defaults, so the first one means: not running, no legacy
// bytes, no agent afterwards, folder deleted. Designated initialisers must keep the order in which
// the members are declared.
INSTANTIATE_TEST_SUITE_P(
    Cases, RestoreWithoutPrevious,
    ::testing::Values(
        FirstInstallRestore{.name = "candidateNeverStarted"},
        FirstInstallRestore{.name = "candidateRunning", .candidateRunning = true},
        FirstInstallRestore{.name = "legacyAgentPutBackUnloaded", .legacyBytesKept = true, .agentAfter = AgentAfter::legacy},
        FirstInstallRestore{.name = "otherInstallationsAgentLeftAlone", .unknownAgentOnDisk = true,
                            .agentAfter = AgentAfter::unknown},
        FirstInstallRestore{.name = "candidateEscapingGenerationsKept", .candidateFolder = "../elsewhere/6.30.0-x",
                            .candidateFolderDeleted = false}),
    [](const auto& info) { return std::string(info.param.name); });

class RestoreOutsideGenerations : public switching::SwitchTest {};

// Complements the escaping row above: here the path does not even begin with the generations
// folder, so it fails the simplest comparison too.
TEST_F(RestoreOutsideGenerations, ACandidatePathElsewhereIsNeverDeleted) {
    RuntimeManifest candidate = activate(makeGeneration("6.30.0"));
    const fs::path elsewhere = home.path() / "not-a-generation";
    writeFile(elsewhere / "keep", "x");
    // Changed after activation and before the switch is recorded, so the foreign path reaches the
    // restore through the record.
    candidate.generationPath = elsewhere.string();

    EXPECT_EQ(restoreAfterFailedSwitch(helper(), recordSwitch(candidate, std::nullopt)), kNoPrior);
    EXPECT_TRUE(fs::exists(elsewhere / "keep"));
}

// --- Case A after a drain: a managed server served without an active record ----------------------

// Where the failed switch left things when the restore begins.
enum class SwitchLeft { drainedServerServing, nothingServing, candidateServing };

// These rows differ only in what is serving. They hold no expected values, because the test
// demands the same end from all three.
struct DrainedFirstInstall {
    const char* name;
    SwitchLeft left;
};

void PrintTo(const DrainedFirstInstall& restore, std::ostream* out) { *out << restore.name; }

class RestoreAfterADrainedFirstInstall : public switching::SwitchTest,
                                         public ::testing::WithParamInterface<DrainedFirstInstall> {
protected:
    // Waits for the maintenance status to name this generation, since an answer on the port alone
    // would not tell this server from another. The manifest needs a generation id: a missing one
    // is read as an empty string, which would also match a status without an id.
    void bringUp(const RuntimeManifest& manifest) const {
        writeLaunchAgent(helper(), manifest);
        loadService(helper(), false);
        ASSERT_TRUE(lifecycle::eventually([&] {
            const auto status = maintenanceStatus(helper());
            return status && status->value("generationId", "") == manifest.generationID.value_or("");
        }));
    }

    // Unloading is followed by a wait for the port to fall silent, so that a candidate brought up
    // next does not meet the old server still listening there.
    void takeDown() const {
        unloadService(helper());
        ASSERT_TRUE(lifecycle::eventually([&] { return !listening(); }));
    }
};

TEST_P(RestoreAfterADrainedFirstInstall, TheCandidateReleasesTheDrainBeforeItIsRemoved) {
    // A managed server serves, but its active record is gone: an install takes the first-install road.
    const RuntimeManifest orphan = activate(makeGeneration("6.29.0"));
    // The order matters: the server is started while its generation is active, and only then is
    // the active manifest removed, which leaves it serving without a record.
    runServer(orphan);
    fs::remove(helper().paths().manifestURL());
    // Built but not activated, because activating it would put back the active record whose
    // absence this test is about.
    const RuntimeManifest candidate = manifestFor(makeGeneration("6.30.0"));
    // The install's drain, which only the candidate may take over.
    std::optional<MaintenanceLease> lease;
    // The helper's error is turned into text, so an empty string means that nothing was thrown.
    // The lease is assigned through the captured reference, and the next check makes sure that one
    // was really taken: without a drain, the rest of the test would prove nothing.
    ASSERT_EQ(helperErrorOf([&] {
                  lease = acquireMaintenanceLeaseIfNeeded(helper(), ownershipSnapshot(helper()), "server_update",
                                                          authorizedSuccessors(candidate, std::nullopt));
              }),
              "");
    ASSERT_TRUE(lease.has_value());
    const RuntimeTransaction transaction = recordSwitch(candidate, std::nullopt);
    // The drain is already committed in all three cases. Taking the server down and bringing up
    // the candidate happen after it, as they would in a switch that fails at that point.
    switch (GetParam().left) {
        case SwitchLeft::drainedServerServing:
            break;
        case SwitchLeft::nothingServing:
            takeDown();
            break;
        case SwitchLeft::candidateServing:
            takeDown();
            bringUp(candidate);
            break;
    }

    std::string sentence;
    ASSERT_EQ(helperErrorOf([&] { sentence = restoreAfterFailedSwitch(helper(), transaction); }), "");

    // The orphan server is not mentioned: without an active record it does not count as a previous
    // generation, so the sentence is that of a plain first install.
    EXPECT_EQ(sentence, kNoPrior);
    EXPECT_FALSE(drainCommittedOnServer()) << "the operation was released on the server, not only forgotten here";
    EXPECT_FALSE(receiptOnDisk());
    EXPECT_FALSE(transactionOnDisk());
    EXPECT_FALSE(serviceLoaded(helper()));
    EXPECT_FALSE(listening());
    EXPECT_FALSE(fs::exists(helper().paths().plistURL()));
    EXPECT_FALSE(fs::exists(candidate.generationPath));
    // Nothing is left for the next server to inherit: it opens its admissions at once.
    runServer(orphan);
}

// Between them the rows cover a drain held by the old server, by no running server, and by a
// candidate that serves but has not yet taken it over. The restore has to release it from each.
INSTANTIATE_TEST_SUITE_P(Cases, RestoreAfterADrainedFirstInstall,
                         ::testing::Values(DrainedFirstInstall{"drainedServerStillServing", SwitchLeft::drainedServerServing},
                                           DrainedFirstInstall{"nothingServing", SwitchLeft::nothingServing},
                                           DrainedFirstInstall{"candidateServingUnadopted", SwitchLeft::candidateServing}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- Case B: the previous managed generation returns -----------------------------------------------

struct PreviousRestore {
    const char* name;
    // Written into the previous manifest as its desired state. It also selects which half of the
    // final checks applies: disabled and not loaded, or serving healthily.
    bool previousWantedStopped = false;
    // When false, a receipt is left on disk without any server being run, so the restore has none
    // to stop.
    bool candidateRunning = true;
    // Rewrites the launcher of the previous generation after the switch is recorded, so that its
    // files no longer match what was recorded for it.
    bool previousTampered = false;
    // Without a provider tool nothing can be proved; the restore does not ask for the proof.
    bool noProviderTool = false;
    const char* sentence = nullptr;  // nothing: the restore throws `error`
    // Each row sets exactly one of the sentence and the error. With neither, the test would go on
    // to compare a string with a null pointer.
    const char* error = nullptr;
};

void PrintTo(const PreviousRestore& restore, std::ostream* out) { *out << restore.name; }

class RestoreOfPrevious : public switching::SwitchTest, public ::testing::WithParamInterface<PreviousRestore> {};

TEST_P(RestoreOfPrevious, PutsThePreviousGenerationBack) {
    const PreviousRestore& restore = GetParam();
    // Not activated here: the previous generation is known only from the candidate's list of
    // generations and from the record, as it is once a switch has moved the active manifest on.
    RuntimeManifest previous = manifestFor(makeGeneration("6.29.0"));
    // Must be set before the manifest is copied into the candidate's list and the record, since
    // the restored manifest is later compared with this one as a whole.
    if (restore.previousWantedStopped) previous.desiredState = "stopped";
    const RuntimeManifest candidate = activate(makeGeneration("6.30.0"), {currentGenerationRecord(previous)});
    // The failed switch left the candidate active (and perhaps running) with the record on disk.
    if (restore.candidateRunning) runServer(candidate);
    else leaveReceipt();
    // Passing the previous manifest is what makes the restore bring a generation back, where an
    // empty one would make it only remove the candidate.
    const RuntimeTransaction transaction = recordSwitch(candidate, previous);
    if (restore.previousTampered) writeFile(runtimePaths(previous.generationPath).launcher, "// altered\n");
    if (restore.noProviderTool) fs::remove(home.path() / "tools" / "claude");

    std::string sentence;
    const std::string error = helperErrorOf([&] { sentence = restoreAfterFailedSwitch(helper(), transaction); });

    // The tampered row starts no server of its own, so a listening port here would mean that the
    // restore had started the altered generation.
    if (restore.error) {
        EXPECT_EQ(error, restore.error);
        EXPECT_TRUE(transactionOnDisk()) << "a failed restore leaves the record for repair";
        EXPECT_FALSE(listening());
        return;
    }
    ASSERT_EQ(error, "");
    EXPECT_EQ(sentence, restore.sentence);
    // Compares the whole manifest, so the desired state has to return too: a server that was
    // stopped must not come back as one wanted running.
    EXPECT_EQ(loadManifest(helper()), previous);
    EXPECT_EQ(launchAgentKind(helper()), LaunchAgentKind::kivControl);
    // The kind of agent cannot tell the two generations apart, as both are managed. Only the
    // generation's path inside the text shows which of them the agent starts.
    EXPECT_NE(readFile(helper().paths().plistURL()).find(previous.generationPath), std::string::npos);
    EXPECT_FALSE(transactionOnDisk());
    EXPECT_EQ(receiptOnDisk(), restore.previousWantedStopped) << "only a stopped server keeps its receipt, for Start";
    EXPECT_TRUE(fs::exists(candidate.generationPath)) << "the candidate stays until an install prunes it";
    if (restore.previousWantedStopped) {
        // Both are needed for a stopped server: not loaded means that it is down now, and disabled
        // is the lasting mark that it was stopped on purpose.
        EXPECT_FALSE(serviceLoaded(helper()));
        EXPECT_TRUE(serviceDisabled(helper()));
    } else {
        EXPECT_TRUE(servesHealthy(previous)) << "the previous server runs again, its admissions open";
    }
}

// The tampered row keeps the candidate stopped, so its check for a silent port depends on the
// restore alone. The row without the provider tool expects the same sentence as the plain one,
// which shows that its absence changes nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, RestoreOfPrevious,
    ::testing::Values(
        PreviousRestore{.name = "runningPreviousRestoredAndVerified",
                        .sentence = "The previous server 6.29.0 was restored and verified."},
        PreviousRestore{.name = "previousThatCannotProveAProviderIsStillRestored", .noProviderTool = true,
                        .sentence = "The previous server 6.29.0 was restored and verified."},
        PreviousRestore{.name = "stoppedPreviousStaysStopped", .previousWantedStopped = true, .candidateRunning = false,
                        .sentence = "The previous stopped server 6.29.0 configuration was restored."},
        PreviousRestore{.name = "tamperedPreviousIsRefused", .candidateRunning = false, .previousTampered = true,
                        .error = "The active server generation failed its integrity check."}),
    [](const auto& info) { return std::string(info.param.name); });

// A stopped server keeps its stop's operation committed, and its receipt is what Start presents to
// reopen it. An update over it hands that receipt to the candidate, which the stop never authorized;
// once the restore puts the stopped server back, the receipt must still be there for Start.
class RestoreOfAStoppedServer : public switching::SwitchTest {};

// Goes through the real stop and start commands, where the stopped row above only sets the desired
// state and leaves a receipt. This shows that the kept receipt is accepted, and not merely
// present.
TEST_F(RestoreOfAStoppedServer, KeepsTheStopsReceiptSoThatStartReopensTheServer) {
    runServer(activate(makeGeneration("6.29.0")));
    const auto stopped = run("stop");
    ASSERT_TRUE(stopped.ok()) << stopped.program.standardOutput;
    // Read back after the stop, so that it holds the state which the stop wrote. The manifest the
    // server was started with would describe a server wanted running.
    const RuntimeManifest previous = loadManifest(helper()).value();
    const RuntimeManifest candidate = activate(makeGeneration("6.30.0"), {currentGenerationRecord(previous)});

    EXPECT_EQ(restoreAfterFailedSwitch(helper(), recordSwitch(candidate, previous)),
              "The previous stopped server 6.29.0 configuration was restored.");

    EXPECT_TRUE(receiptOnDisk());
    // The receipt and the server's committed operation belong together: if either were gone, Start
    // would have nothing to present or nothing to reopen.
    EXPECT_TRUE(drainCommittedOnServer()) << "the server stays closed until Start";
    const auto started = run("start");
    EXPECT_EQ(started.message(), "Kiv server started and verified") << started.program.standardError;
    EXPECT_TRUE(servesHealthy(previous));
    EXPECT_FALSE(drainCommittedOnServer());
}

// A disk that fills during the switch stops the restore as well, with nothing serving. The record
// stays and no file is half written, so once there is room Repair puts the previous server back; until
// then the error says that the server is down and what brings it back.
class RestoreOnAFullDisk : public switching::SwitchTest {};

// The setup stands for a switch that failed half way: the launch agent already names the
// candidate, while the active manifest still names the previous generation.
TEST_F(RestoreOnAFullDisk, SaysTheServerIsDownAndRepairBringsItBackOnceThereIsRoom) {
    const RuntimeManifest previous = activate(makeGeneration("6.29.0"));
    const RuntimeManifest candidate = manifestFor(makeGeneration("6.30.0"), {currentGenerationRecord(previous)});
    writeLaunchAgent(helper(), candidate);
    const RuntimeTransaction transaction = recordSwitch(candidate, previous);
    std::string whyNot;
    // 256 * 1024 is 262144 bytes. The disk is mounted and filled only after the record is written,
    // as the restore must find a complete record and then fail on its own writes. A machine that
    // cannot mount it skips the test with the reason.
    const auto disk = SmallDisk::tryMount(helper().paths().runtimeRoot(), 256 * 1024, whyNot);
    if (!disk) GTEST_SKIP() << whyNot;
    disk->fill();

    EXPECT_EQ(helperErrorOf([&] { restoreAfterFailedSwitch(helper(), transaction); }),
              "The server is not running: it could not be restored, as there is not enough free space on this "
              "computer. Free some space: Kiv Control then restores it within a minute, or choose Repair Managed "
              "Runtime.");
    EXPECT_FALSE(listening());
    EXPECT_EQ(loadTransaction(helper()), transaction) << "the record stays for the recovery check";
    // The active manifest has to stay readable and unchanged, since a failed write that had cut it
    // short would leave Repair nothing to go by.
    EXPECT_EQ(loadManifest(helper()), previous);
    // The complete expected content in byte order, with the disk's own filler first because a dot
    // sorts before letters. The comparison is exact, so one leftover temporary name fails it.
    const std::vector<std::string> leftInRuntime = {".small-disk-filler", "active.json", "generations", "staging",
                                                    "transaction.json"};
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(helper().paths().runtimeRoot())) {
        names.push_back(entry.path().filename().string());
    }
    // A directory iterator promises no order, so the names are sorted before they are compared.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, leftInRuntime) << "no temporary file is left";

    // The disk stays mounted and only gains room, so Repair works from the very files that the
    // failed restore left.
    disk->makeRoom();
    const auto repaired = run("repair");
    EXPECT_TRUE(repaired.ok()) << repaired.program.standardOutput << repaired.program.standardError;
    EXPECT_TRUE(servesHealthy(previous));
    EXPECT_FALSE(transactionOnDisk());
}

// A disk out of files (inodes) with space to spare stops the restore alike, and the sentence sends the
// user to remove files, since freeing space there mends nothing.
TEST_F(RestoreOnAFullDisk, OutOfFilesSaysToRemoveFilesRatherThanFreeSpace) {
    const RuntimeManifest previous = activate(makeGeneration("6.29.0"));
    const RuntimeManifest candidate = manifestFor(makeGeneration("6.30.0"), {currentGenerationRecord(previous)});
    writeLaunchAgent(helper(), candidate);
    const RuntimeTransaction transaction = recordSwitch(candidate, previous);
    std::string whyNot;
    // 4 << 20 is 4194304 bytes, sixteen times the disk of the test above, so that bytes are still
    // free when no further file can be made.
    const auto disk = SmallDisk::tryMount(helper().paths().runtimeRoot(), 4 << 20, whyNot, 64);
    if (!disk) GTEST_SKIP() << whyNot;
    disk->useUpFiles();

    // Differs from the full disk's sentence in the cause and in the remedy, so the restore has to
    // tell the two failures apart and not report both as missing space.
    EXPECT_EQ(helperErrorOf([&] { restoreAfterFailedSwitch(helper(), transaction); }),
              "The server is not running: it could not be restored, as no new file can be made on this computer's "
              "disk. Remove some files: Kiv Control then restores it within a minute, or choose Repair Managed "
              "Runtime.");
    EXPECT_EQ(loadTransaction(helper()), transaction) << "the record stays for the recovery check";
}

// Where the minute's check cannot run (the recovery job runs a stable copy on a disk mounted
// noexec), every sentence that would count on it sends the user to Repair and says why, in place of
// the check's promise: one row per sentence.
constexpr const char* kCheckCannotRun =
    "choose Repair Managed Runtime, as the minute's recovery check cannot run: the copy of the helper it runs lies "
    "on a file system mounted noexec, where no program may run.";

// Declared ahead because the two types need each other: a case holds a pointer to a member
// function of the fixture, and the fixture takes the case as its parameter.
class WhereTheMinutesCheckCannotRun;

struct PromiseCase {
    const char* name;
    // Set for the rows that listen as another user. They are skipped before any setup when the
    // tests do not run as root.
    bool needsRoot;
    // The sentence the case ends with.
    std::string (WhereTheMinutesCheckCannotRun::*sentence)();
    // What it says, given the test's port, up to the clause of the check.
    std::string (*before)(int port);
};

void PrintTo(const PromiseCase& item, std::ostream* out) { *out << item.name; }

// Starts in lower case so that it can follow "as" in a sentence. With port 3100 it begins "ports
// 3100/3143 are held by a program of another user".
std::string portsOfAnotherUser(int port) {
    return "ports " + std::to_string(port) + "/3143 are held by a program of another user of this computer, which Kiv "
           "Control can neither see nor stop";
}

// The methods that produce the sentences are public because the rows below take their addresses
// from outside the class.
class WhereTheMinutesCheckCannotRun : public switching::SwitchTest, public ::testing::WithParamInterface<PromiseCase> {
public:
    void SetUp() override {
        if (GetParam().needsRoot && geteuid() != 0) GTEST_SKIP() << "only root can listen as another user";
        std::string whyNot;
        // The folder has to exist before a disk can be mounted on it, and the helper's copy is
        // written after the mount so that it lies on the disk where programs are forbidden.
        fs::create_directories(helper().paths().stableBin());
        bin_ = SmallDisk::tryMount(helper().paths().stableBin(), 1 << 20, whyNot);
        // Programs are forbidden only if the mount succeeded, as the second test is not reached
        // without a disk. Whichever step fails, its reason becomes the skip message.
        if (!bin_ || !bin_->forbidPrograms(whyNot)) GTEST_SKIP() << whyNot;
        writeFile(helper().paths().stableHelper(), "#!/bin/sh\n");
        // Gives the copy its execute permission, so that it is the mount and not the file's mode
        // that keeps it from running.
        fs::permissions(helper().paths().stableHelper(), fs::perms::owner_all);
        installRecoveryLaunchAgent(helper());
    }
    // GoogleTest calls this even when the setup was skipped, so the job may never have been
    // loaded; the result is not checked. It runs before the members are destroyed, so the job is
    // unloaded while its disk is still mounted.
    void TearDown() override { launchctl(helper(), {"bootout", recoveryServiceTarget(helper())}); }

    std::string aRestoreOnAFullDisk() {
        const RuntimeTransaction transaction = failedSwitch();
        std::string whyNot;
        disk_ = SmallDisk::tryMount(helper().paths().runtimeRoot(), 256 * 1024, whyNot);
        if (!disk_) {
            // The skip macro returns without a value, which a function returning a string cannot
            // do, so it sits in a lambda called at once. The empty string that follows is not
            // compared, as the test body looks for the skip first.
            [&] { GTEST_SKIP() << whyNot; }();
            return {};
        }
        disk_->fill();
        return helperErrorOf([&] { restoreAfterFailedSwitch(helper(), transaction); });
    }
    std::string aRestoreBesideAnotherUsersProgram() {
        const RuntimeTransaction transaction = failedSwitch();
        // Kept in a member so that the port is still held while the restore runs and until the
        // fixture is destroyed.
        theirs_ = std::make_unique<ListenerOfAnotherUser>("127.0.0.1", port);
        return helperErrorOf([&] { restoreAfterFailedSwitch(helper(), transaction); });
    }
    // Needs no switch: a receipt on disk and a port held by someone else are enough to make taking
    // the lease fail with its own sentence.
    std::string aReceiptBesideAnotherUsersProgram() {
        leaveReceipt();
        theirs_ = std::make_unique<ListenerOfAnotherUser>("127.0.0.1", port);
        return helperErrorOf([&] { acquireMaintenanceLeaseIfNeeded(helper(), std::nullopt, "server_restart", {}); });
    }

private:
    // A failed switch from 6.29.0 to 6.30.0, recorded.
    RuntimeTransaction failedSwitch() {
        const RuntimeManifest previous = activate(makeGeneration("6.29.0"));
        const RuntimeManifest candidate = manifestFor(makeGeneration("6.30.0"), {currentGenerationRecord(previous)});
        writeLaunchAgent(helper(), candidate);
        return recordSwitch(candidate, previous);
    }

    // Members are destroyed in reverse order, so the foreign listener ends first and the disk
    // holding the helper's copy goes last.
    std::unique_ptr<SmallDisk> bin_;
    std::unique_ptr<SmallDisk> disk_;
    std::unique_ptr<ListenerOfAnotherUser> theirs_;
};

TEST_P(WhereTheMinutesCheckCannotRun, TheSentenceSendsTheUserToRepairAndSaysWhy) {
    const std::string said = (this->*GetParam().sentence)();
    // A sentence's method may itself have skipped the test and returned an empty string, and
    // comparing that would add a failure to a skipped test.
    if (IsSkipped()) return;
    // Each first part ends in the middle of a sentence, after a colon or a comma, which is why the
    // clause on the check begins in lower case.
    EXPECT_EQ(said, GetParam().before(port) + kCheckCannotRun);
}

INSTANTIATE_TEST_SUITE_P(
    EverySentence, WhereTheMinutesCheckCannotRun,
    ::testing::Values(
        PromiseCase{"aRestoreOnAFullDisk", false, &WhereTheMinutesCheckCannotRun::aRestoreOnAFullDisk,
                    [](int) {
                        // The string is built explicitly because the lambda converts to a plain
                        // function pointer only if its return type is exactly std::string. For the
                        // same reason these lambdas capture nothing.
                        return std::string("The server is not running: it could not be restored, as there is not "
                                           "enough free space on this computer. Free some space: ");
                    }},
        PromiseCase{"aRestoreBesideAnotherUsersProgram", true,
                    &WhereTheMinutesCheckCannotRun::aRestoreBesideAnotherUsersProgram,
                    [](int port) {
                        return "The server is not running: it could not be restored, as " + portsOfAnotherUser(port) +
                               ". Ask that user to stop it: ";
                    }},
        PromiseCase{"aReceiptBesideAnotherUsersProgram", true,
                    &WhereTheMinutesCheckCannotRun::aReceiptBesideAnotherUsersProgram,
                    [](int port) {
                        // Here the phrase opens the sentence, so its first letter is replaced:
                        // "ports 3100/3143" loses its "p" and becomes "Ports 3100/3143".
                        return "P" + portsOfAnotherUser(port).substr(1) +
                               ". Ask that user to stop it and try again. The Kiv server is not running while that "
                               "program holds its ports: once it lets them go, ";
                    }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
