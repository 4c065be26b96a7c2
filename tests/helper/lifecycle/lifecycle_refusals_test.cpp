// The lifecycle commands' refusals: each names what is missing and leaves the manifest, the
// transaction record and the lease receipt exactly as they were.

#include <gtest/gtest.h>

#include "commands/command_table.h"
#include "frame/helper_error.h"
#include "managed_runtime_fixture.h"
#include "support/servers/launchd_fake_server.h"
#include "support/build_tree.h"

namespace lifecycle {
namespace {

// A manifest that names a generation without proving it: the refusals come before verification.
RuntimeManifest bareManifest(const KivControlHelper& helper, const std::string& version) {
    // Only the fields these refusals read are filled in, and no generation folder is created here.
    // A command that went as far as verifying the generation would fail there with some other
    // sentence.
    RuntimeManifest manifest;
    manifest.version = version;
    // The folder name is the version, a dash and the first twelve digits of the generation ID set
    // below: "6.30.0" gives 6.30.0-0123456789ab under the generations folder.
    manifest.generationPath = (helper.paths().generations() / (version + "-0123456789ab")).string();
    manifest.installedAt = "2026-05-01T09:30:00Z";
    manifest.generationID = "0123456789abcdef01234567";
    manifest.retainedGenerations = std::vector<GenerationRecord>{};
    return manifest;
}

// One row of the refusal table: the command to run, the state it finds on disk and the exact words
// expected back. The manifest is a function because its paths depend on the helper of each test's
// own home.
struct RefusalCase {
    const char* name;
    const char* command;
    // The manifest on disk before the command; nothing for none.
    std::function<std::optional<RuntimeManifest>(const KivControlHelper&)> manifest;
    const char* sentence;
    // What the command writes to standard error before it refuses. Left empty, it asserts that
    // nothing is written at all.
    const char* progress = "";
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in place of the
// struct's raw bytes.
void PrintTo(const RefusalCase& refusal, std::ostream* out) { *out << refusal.name; }

std::optional<RuntimeManifest> noManifest(const KivControlHelper&) { return std::nullopt; }

// Stop must answer this manifest with the same sentence as a missing one: a version and a path
// without an ID do not count as a verified generation.
std::optional<RuntimeManifest> withoutGenerationID(const KivControlHelper& helper) {
    RuntimeManifest manifest = bareManifest(helper, "6.30.0");
    manifest.generationID = std::nullopt;
    return manifest;
}

std::optional<RuntimeManifest> installedWithNothingRetained(const KivControlHelper& helper) {
    return bareManifest(helper, "6.30.0");
}

// Rolling back below 6.27.3 needs proof that no video upload is queued, which no server gives.
std::optional<RuntimeManifest> retainingAnOldRelease(const KivControlHelper& helper) {
    // 6.26.0 is the only retained generation and lies below 6.27.3, so rollback has a target and
    // gets past the "nothing retained" refusal to the upload queue check.
    RuntimeManifest manifest = bareManifest(helper, "6.30.0");
    manifest.retainedGenerations = std::vector<GenerationRecord>{
        {.version = "6.26.0", .path = (helper.paths().generations() / "6.26.0-0123456789ab").string()}};
    return manifest;
}

class LifecycleRefusal : public ManagedRuntimeTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(LifecycleRefusal, NamesWhatIsMissingAndChangesNothing) {
    const RefusalCase& refusal = GetParam();
    if (const auto manifest = refusal.manifest(helper())) saveManifest(helper(), *manifest);
    // Read after the case's own manifest is saved, so the comparison at the end covers only what
    // the command did.
    const std::string manifestBefore = readFile(helper().paths().manifestURL());
    const CommandRow* row = findCommand(refusal.command);
    ASSERT_NE(row, nullptr);
    EXPECT_TRUE(row->takesLock);

    // Stays empty when the command does not throw, and an empty optional never equals the expected
    // sentence, so a command that wrongly succeeds fails the test.
    std::optional<std::string> error;
    ::testing::internal::CaptureStderr();
    try {
        runCommandRow(helper(), *row, CommandArguments({refusal.command}));
    } catch (const HelperError& thrown) {
        error = thrown.description();
    }
    // Collected after the catch, because the capture has to be ended whether or not the command
    // threw.
    const std::string progress = ::testing::internal::GetCapturedStderr();

    EXPECT_EQ(error, refusal.sentence);
    EXPECT_EQ(progress, refusal.progress);
    EXPECT_EQ(readFile(helper().paths().manifestURL()), manifestBefore);
    EXPECT_FALSE(std::filesystem::exists(helper().paths().transactionURL()));
    EXPECT_FALSE(std::filesystem::exists(helper().paths().maintenanceLeaseURL()));
    EXPECT_FALSE(serviceLoaded(helper()));
}

// The last argument turns each case's name into the test's suffix, so names must be unique and
// hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Commands, LifecycleRefusal,
    ::testing::Values(
        RefusalCase{"startWithoutManifest", "start", noManifest, "Install the managed server first."},
        RefusalCase{"restartWithoutManifest", "restart", noManifest, "Install the managed server first."},
        RefusalCase{"restartWhisperWithoutManifest", "restart-whisper", noManifest,
                    "Install the managed server first."},
        RefusalCase{"rollbackWithoutManifest", "rollback", noManifest, "Install the managed server first."},
        RefusalCase{"stopWithoutManifest", "stop", noManifest,
                    "A verified managed generation is required before Stop."},
        RefusalCase{"stopWithoutGenerationID", "stop", withoutGenerationID,
                    "A verified managed generation is required before Stop."},
        RefusalCase{"repairWithNothingInstalled", "repair", noManifest, "No managed installation exists to repair.",
                    "Inspecting managed runtime…\n"},
        RefusalCase{"rollbackWithNothingRetained", "rollback", installedWithNothingRetained,
                    "No retained server generation is available."},
        RefusalCase{"rollbackBelowTheUploadQueueRelease", "rollback", retainingAnOldRelease,
                    "Downgrade refused because Kiv Control could not prove the Reliable video upload queue is empty."},
        RefusalCase{"restartWhisperWithNothingListening", "restart-whisper", installedWithNothingRetained,
                    "Local Whisper repair requires verified direct LaunchAgent ownership."}),
    [](const auto& info) { return std::string(info.param.name); });

// With no server and no receipt, a stop still stops, but cannot say admissions stay closed.
TEST_F(ManagedRuntimeTest, AStopWithNothingToDrainKeepsTheServerStoppedAndSaysNoReceiptWasKept) {
    saveManifest(helper(), bareManifest(helper(), "6.30.0"));

    std::optional<std::string> error;
    try {
        runCommandRow(helper(), *findCommand("stop"), CommandArguments({"stop"}));
    } catch (const HelperError& thrown) {
        error = thrown.description();
    }

    // The error does not mean the stop was undone: the checks below find it recorded in the
    // manifest and the service both disabled and unloaded.
    EXPECT_EQ(error, "Stop did not retain its committed cross-boot operation receipt.");
    EXPECT_EQ(loadManifest(helper())->desiredState, "stopped");
    EXPECT_TRUE(serviceDisabled(helper()));
    EXPECT_FALSE(serviceLoaded(helper()));
}

// The job's shell stays its process and serves through a child: launchd owns the listener only
// through a descendant, which is not enough to restart local Whisper safely.
TEST(RestartWhisperOwnership, AListenerThatIsNotTheJobsOwnProcessIsRefusedBeforeAnyLease) {
    // Declared first so that it is destroyed last, after the server and the helper that use it.
    TempHome home;
    LaunchdFakeServer server(home, LaunchdFakeServer::Launch::throughShell);
    KivControlHelper helper(server.helperEnvironment());
    helper.useServiceManager(ServiceManager(kiv_build::launchdBinary));
    saveManifest(helper, bareManifest(helper, "6.30.0"));
    const auto pid = servicePID(helper);

    // Run as a separate program, unlike the tests above, so the refusal is seen as callers get it:
    // exit status 1 and a JSON object on standard output.
    const ProgramRun run = runHelper({"restart-whisper"}, server.helperEnvironment());

    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_EQ(json::parse(run.standardOutput),
              (json{{"details", json::object()},
                    {"message", "Local Whisper repair requires verified direct LaunchAgent ownership."},
                    {"ok", false}}));
    EXPECT_FALSE(std::filesystem::exists(helper.paths().maintenanceLeaseURL()));
    // The same process ID as before shows that the job was not restarted on the way to the
    // refusal.
    EXPECT_EQ(servicePID(helper), pid);
    // Other requests may reach the server while the helper inspects it; only a drain would mean
    // that the operation had begun.
    for (const json& request : server.control().requests()) {
        EXPECT_NE(request.at("path"), "/api/maintenance/drain");
    }
}

}  // namespace
}  // namespace lifecycle
