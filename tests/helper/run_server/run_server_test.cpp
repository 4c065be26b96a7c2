// The foreground server run: the helper process becomes node on the verified active generation,
// with the launch agent's four arguments, the package root as its folder and the launch
// environment laid over the caller's; anything it cannot prove or start ends in the usual error
// reply without node ever running.

#include <fstream>
#include <map>
#include <sstream>

#include "helper/launch_agents/generation_fixture.h"
#include "generations/generation_verification.h"
#include "launch/launch_agents.h"
#include "state/state_files.h"
#include "launch/launch_environment.h"
#include "support/run_program.h"

namespace fs = std::filesystem;

namespace {

// What the stand-in node saw: its folder, its arguments ($0 first) and its environment.
struct NodeRun {
    std::string folder;
    std::vector<std::string> arguments;
    std::map<std::string, std::string> environment;
};

// Fixture for runs of the real helper: it plants a recording shell script where the manifest
// expects node, and each test saves a manifest, calls runServer() and then reads what the script
// wrote through nodeRun(). No node installation is needed, and the record file doubles as proof
// that the script was started at all.
class RunServer : public GenerationTest {
protected:
    // The paths used here are declared further down, but their member initializers have already
    // run when this body starts, so the script text can hold the final path of the record. The
    // script resolves its folder with pwd -P and sends everything it prints into that file.
    RunServer() {
        // Records what it was started with, then ends with a status of its own, as a server would.
        writeFile(recorder, "#!/bin/sh\n"
                            "{\n"
                            "  echo \"folder=$(pwd -P)\"\n"
                            "  for argument in \"$0\" \"$@\"; do echo \"argument=$argument\"; done\n"
                            "  env | sed 's/^/environment=/'\n"
                            "} > '" + record.string() + "'\n"
                            "exit 7\n");
        // Without the execute bit the helper could not exec the script, and every run would end
        // like the NodeThatIsNotExecutable case below.
        fs::permissions(recorder, fs::perms::owner_all);
        callerEnvironment = home.environment();
        // The launch environment is expected to replace this value: the overlay test looks for the
        // folder of the recorder at the front of PATH instead.
        callerEnvironment["PATH"] = "/caller/bin:/usr/bin:/bin";
        callerEnvironment["KIV_CALLER_ONLY"] = "kept";
    }

    // Builds the manifest from a fresh verification of the folder, so its digests match the files
    // as they are at this moment. A test that wants a damaged generation must therefore change the
    // files after this call, or the verification here would already see the damage.
    RuntimeManifest manifestFor(const fs::path& folder) const {
        const GenerationRecord verified = verifyGeneration(*helper, folder, "6.29.0", integrityOf(folder));
        RuntimeManifest manifest;
        manifest.version = verified.version;
        manifest.generationPath = verified.path;
        manifest.workDirectory = (home.path() / "work").string();
        manifest.installedAt = "2026-05-01T09:00:00Z";
        manifest.registryIntegrity = verified.registryIntegrity;
        manifest.launcherSHA256 = verified.launcherSHA256;
        manifest.packageJSONSHA256 = verified.packageJSONSHA256;
        manifest.generationID = "generation-of-the-test";
        manifest.nodePath = recorder.string();
        // One provider setting, so that the overlay test can follow a value from the saved
        // manifest into the environment of the server.
        manifest.providerEnvironment = std::map<std::string, std::string>{{"KIV_OLLAMA_MODEL", "llama3:8b"}};
        return manifest;
    }

    // Passes callerEnvironment as it stands at the time of the call, so a test changes that map
    // first and then runs.
    ProgramRun runServer() const { return runHelper({"run-server"}, callerEnvironment); }

    // Turns the record back into a NodeRun by the prefix of each line; the offsets 7, 9 and 12 are
    // the lengths of "folder=", "argument=" and "environment=". Arguments keep the order in which
    // the script received them.
    NodeRun nodeRun() const {
        NodeRun run;
        std::istringstream lines(readFile(record));
        for (std::string line; std::getline(lines, line);) {
            if (line.starts_with("folder=")) run.folder = line.substr(7);
            if (line.starts_with("argument=")) run.arguments.push_back(line.substr(9));
            if (line.starts_with("environment=")) {
                const std::string entry = line.substr(12);
                // Splits at the first equals sign only, so "A=b=c" gives the key A with the value
                // "b=c".
                run.environment[entry.substr(0, entry.find('='))] = entry.substr(entry.find('=') + 1);
            }
        }
        return run;
    }

    const fs::path generation = makeGeneration("6.29.0-abcdef012345");
    const fs::path recorder = home.path() / "node-bin" / "node";
    const fs::path record = home.path() / "node-run.txt";
    Environment callerEnvironment;
};

TEST_F(RunServer, BecomesNodeOnTheActiveGenerationWithTheLaunchAgentsArguments) {
    const RuntimeManifest manifest = manifestFor(generation);
    saveManifest(*helper, manifest);

    const ProgramRun run = runServer();
    // The process that started as the helper ended with the stand-in's own status and no reply.
    EXPECT_EQ(run.exitStatus, 7) << run.standardOutput << run.standardError;
    // The script prints nothing of its own, so any text here would be a reply from the helper.
    EXPECT_EQ(run.standardOutput, "");

    const RuntimePaths layout = runtimePaths(generation);
    const NodeRun node = nodeRun();
    EXPECT_EQ(node.folder, layout.root.string());
    EXPECT_EQ(node.arguments,
              (std::vector<std::string>{recorder.string(), "--import", layout.tsx.string(), layout.server.string()}));
    // Builds the property list of the launch agent for the same layout and node path, then
    // compares its whole argument array with what the script received, so the foreground run and
    // the agent cannot drift apart unnoticed.
    const PropertyListDictionary agent = serverLaunchAgent(*helper, layout, recorder.string(), {});
    PropertyListArray sameArguments;
    for (const auto& argument : node.arguments) sameArguments.push_back({argument});
    EXPECT_EQ(agent.at("ProgramArguments"), PropertyListValue{sameArguments});
}

TEST_F(RunServer, LaysTheLaunchEnvironmentOverTheCallersOwn) {
    const RuntimeManifest manifest = manifestFor(generation);
    saveManifest(*helper, manifest);

    ASSERT_EQ(runServer().exitStatus, 7);
    NodeRun node = nodeRun();
    // Built on the same caller environment as the child process, so that launchEnvironment
    // computes here the values that the run should have used.
    const KivControlHelper sameAsTheRun(callerEnvironment);
    const Environment launch = launchEnvironment(sameAsTheRun, manifest);
    // Looking up a missing key yields an empty string, so a variable that was lost on the way
    // fails against its expected value.
    for (const auto& [key, value] : launch) EXPECT_EQ(node.environment[key], value) << key;

    EXPECT_EQ(node.environment["KIV_MANAGED"], "1");
    EXPECT_EQ(node.environment["KIV_SERVER_GENERATION_ID"], "generation-of-the-test");
    EXPECT_EQ(node.environment["KIV_OLLAMA_MODEL"], "llama3:8b");
    EXPECT_EQ(node.environment["KIV_WORKDIR"], (home.path() / "work").string());
    EXPECT_TRUE(node.environment["PATH"].starts_with(recorder.parent_path().string() + ":"))
        << node.environment["PATH"];
    EXPECT_EQ(node.environment["KIV_CALLER_ONLY"], "kept");
    EXPECT_FALSE(node.environment.contains("KIV_GLASSES_APP_DIR"));
}

// The helper reads UTC where the user's zone could block it, but the server it becomes keeps the
// zone variables as the user gave them.
TEST_F(RunServer, TheServerKeepsTheUsersZoneWhereTheHelperReadsUTC) {
    saveManifest(*helper, manifestFor(generation));
    const fs::path zones = home.path() / "zones";
    fs::create_directories(zones);
    const std::string fifo = (zones / "fifo").string();
    // Opening a FIFO for reading normally blocks until a writer appears, and none ever does here,
    // so a helper that tried to load this as zone data would hang.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // Three ways to name something that is no zone file: an absolute path after a colon, a name
    // looked up under TZDIR, and a folder.
    const struct {
        std::string tz;
        std::string tzdir;
    } zoneSettings[] = {{":" + fifo, ""}, {"fifo", zones.string()}, {zones.string(), ""}};
    for (const auto& setting : zoneSettings) {
        callerEnvironment["TZ"] = setting.tz;
        if (setting.tzdir.empty()) {
            // The map lives on between rounds, so the TZDIR set by the second setting has to be
            // removed before the third.
            callerEnvironment.erase("TZDIR");
        } else {
            callerEnvironment["TZDIR"] = setting.tzdir;
        }
        ASSERT_EQ(runServer().exitStatus, 7) << setting.tz;
        NodeRun node = nodeRun();
        EXPECT_EQ(node.environment["TZ"], setting.tz);
        // Checked with contains, because reading through operator[] would itself insert the key.
        EXPECT_EQ(node.environment.contains("TZDIR"), !setting.tzdir.empty()) << setting.tz;
        if (!setting.tzdir.empty()) EXPECT_EQ(node.environment["TZDIR"], setting.tzdir) << setting.tz;
    }
}

struct RefusalCase {
    // Becomes the suffix of the test name, so it must be unique and made of characters GoogleTest
    // accepts there.
    const char* name;
    // Changes the manifest before it is saved (or drops it) and the files after.
    std::function<std::optional<RuntimeManifest>(RuntimeManifest, const fs::path& generation, const fs::path& home)>
        arrange;
    std::string message;
};

class RunServerRefusal : public RunServer, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(RunServerRefusal, RepliesWithTheErrorAndNeverStartsNode) {
    // The manifest is made from the intact generation before arrange touches any file, so a
    // changed launcher no longer matches its recorded digest. An empty result means that nothing
    // is saved.
    const auto manifest = GetParam().arrange(manifestFor(generation), generation, home.path());
    if (manifest) saveManifest(*helper, *manifest);

    const ProgramRun run = runServer();
    EXPECT_EQ(run.exitStatus, 1);
    // Parsing the whole output also demands that it be one JSON value, since text after it would
    // make the parser throw.
    EXPECT_EQ(nlohmann::json::parse(run.standardOutput),
              (nlohmann::json{{"details", nlohmann::json::object()}, {"message", GetParam().message}, {"ok", false}}));
    EXPECT_FALSE(fs::exists(record));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RunServerRefusal,
    ::testing::Values(
        RefusalCase{"NoActiveManifest", [](RuntimeManifest, const fs::path&, const fs::path&) { return std::nullopt; },
                    "No active server manifest."},
        RefusalCase{"ChangedLauncher",
                    [](RuntimeManifest manifest, const fs::path& generation, const fs::path&) {
                        // Appending one line leaves the file in place and changes only its digest,
                        // which separates this case from the missing file below.
                        std::ofstream(runtimePaths(generation).launcher, std::ios::app) << "// changed\n";
                        return std::optional(manifest);
                    },
                    "The active server generation failed its integrity check."},
        RefusalCase{"MissingServerEntry",
                    [](RuntimeManifest manifest, const fs::path& generation, const fs::path&) {
                        fs::remove(runtimePaths(generation).server);
                        return std::optional(manifest);
                    },
                    "The staged server is incomplete (missing index.ts)."},
        RefusalCase{"NodeThatIsNotExecutable",
                    [](RuntimeManifest manifest, const fs::path&, const fs::path& home) {
                        writeFile(home / "plain-file", "not a program");
                        fs::permissions(home / "plain-file", fs::perms::owner_read | fs::perms::owner_write);
                        // Only the node path changes and the generation stays intact, so the run
                        // gets as far as the exec, which fails with EACCES (13) for want of an
                        // execute bit.
                        manifest.nodePath = (home / "plain-file").string();
                        return std::optional(manifest);
                    },
                    "Could not exec managed Node server (errno 13, result -1)."},
        RefusalCase{"NodeThatIsMissing",
                    [](RuntimeManifest manifest, const fs::path&, const fs::path& home) {
                        // Nothing exists at this path, so the exec fails with ENOENT (2).
                        manifest.nodePath = (home / "no-node-here").string();
                        return std::optional(manifest);
                    },
                    "Could not exec managed Node server (errno 2, result -1)."}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
