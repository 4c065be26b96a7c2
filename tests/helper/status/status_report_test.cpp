// The whole status reply against a fake server in a test home: every key always present, no
// made-up values without a server, a healthy managed server read through launchd, the listeners
// and the three requests, the key set and JSON types shared with the application's golden reply,
// and the built helper's "status" command end to end.

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <filesystem>
#include <fstream>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include "frame/kiv_control_helper.h"
#include "platform/listeners.h"
#include "state/state_files.h"
#include "status/status_report.h"
#include "support/unused_port.h"
#include "support/servers/fake_server.h"
#include "support/run_program.h"
#include "support/temp_home.h"
#include "support/build_tree.h"

namespace {

using nlohmann::json;
namespace fs = std::filesystem;

// Written to the token file by writeToken and compared with the request headers later, so both
// sides must use this one constant.
const char* const kToken = "0123456789abcdef0123456789abcdef";

// A missing or broken fixture makes parse throw, and a fixture without details makes at throw, so
// the test fails instead of comparing against nothing.
json goldenDetails() {
    std::ifstream file(std::string(kiv_build::fixturesFolder) + "/status-golden.json");
    return json::parse(file).at("details");
}

// The JSON type a reader of the reply sees: every number is a number.
std::string typeName(const json& value) {
    if (value.is_number()) return "number";
    return value.type_name();
}

// A set makes the comparison independent of key order and lets a failure print both key sets in
// sorted order.
std::set<std::string> keysOf(const json& object) {
    std::set<std::string> keys;
    for (const auto& item : object.items()) keys.insert(item.key());
    return keys;
}

class StatusReportTest : public ::testing::Test {
protected:
    TempHome home;

    // The helper's environment with no coding tools on PATH, so that no provider is expected.
    Environment environmentFor(int port) const {
        Environment environment = home.environment();
        // This variable sends the helper's requests to the test's own port rather than to a real
        // server on the machine.
        environment["KIV_CONTROL_TEST_API_PORT"] = std::to_string(port);
        environment["PATH"] = (home.path() / "no-tools").string();
        return environment;
    }

    // The PORT line names 3141 although the fake server listens elsewhere; the port variable in
    // the environment is the one the helper follows. Folder and file are limited to the owner, as
    // suits a file that holds a token.
    void writeToken() const {
        const fs::path folder = home.path() / ".kiv-glasses";
        fs::create_directories(folder);
        chmod(folder.c_str(), 0700);
        std::ofstream(folder / ".env") << "KIV_API_TOKEN=" << kToken << "\nPORT=3141\n";
        chmod((folder / ".env").c_str(), 0600);
    }

    // The generation path follows from the version, for example ending in 6.28.1, but the folder
    // itself is not created here. An empty environment is left unset, so the manifest has no
    // provider environment rather than an empty one.
    static void writeManifest(const KivControlHelper& helper, const std::string& version, Environment environment = {},
                              std::optional<std::string> workDirectory = std::nullopt) {
        RuntimeManifest manifest;
        manifest.version = version;
        manifest.generationPath = (helper.paths().generations() / version).string();
        manifest.installedAt = "2026-05-01T09:30:00Z";
        manifest.schemaVersion = 2;
        manifest.desiredState = "running";
        manifest.workDirectory = std::move(workDirectory);
        if (!environment.empty()) manifest.providerEnvironment = std::move(environment);
        saveManifest(helper, manifest);
    }

    // The server agent as the helper writes it: node running the managed launcher in the support folder.
    static void writeManagedLaunchAgent(const KivControlHelper& helper, const Environment& environment = {}) {
        std::string variables;
        for (const auto& [key, value] : environment) variables += "<key>" + key + "</key><string>" + value + "</string>";
        // The folder must exist before the stream opens, because an ofstream creates no folders
        // and its failure would go unnoticed here.
        fs::create_directories(helper.paths().plistURL().parent_path());
        std::ofstream(helper.paths().plistURL())
            << R"(<?xml version="1.0" encoding="UTF-8"?><plist version="1.0"><dict>)"
            << "<key>Label</key><string>com.kiv.ziradez-ezoduv</string>"
            << "<key>ProgramArguments</key><array><string>/usr/bin/node</string><string>"
            << (helper.paths().support() / "runtime/generations/x/bin/managed-server.cjs").string() << "</string></array>"
            << "<key>EnvironmentVariables</key><dict>" << variables << "</dict></dict></plist>";
    }

    // A launchctl stand-in that reports the server job loaded with `pid` and these variables, the
    // recovery job loaded beside it in the domain, and every other job as not loaded. Shell
    // built-ins only: the helper runs it with a PATH of no tools.
    fs::path standInLaunchctl(pid_t pid, const Environment& loaded) const {
        const fs::path folder = home.path() / "launchctl";
        fs::create_directories(folder);
        // The recovery job has "-" in the pid column: it is loaded but has no process, and this
        // still counts as recoveryLoaded in the healthy case.
        std::ofstream(folder / "domain")
            << "gui/" << getuid() << " = {\n\tservices = {\n\t\t" << pid
            << "\t0\tcom.kiv.ziradez-ezoduv\n\t\t-\t0\tcom.kiv.glasses-control-recovery\n\t}\n"
               "\tdisabled services = {\n\t\t\"com.kiv.ziradez-ezoduv\" => false\n\t}\n}\n";
        // This named stream is closed when the function returns, which is before the helper can be
        // given the script that reads the file.
        std::ofstream print(folder / "print");
        print << "gui/" << getuid() << "/com.kiv.ziradez-ezoduv = {\n\tstate = running\n\tpid = " << pid
              << "\n\tenvironment = {\n";
        for (const auto& [key, value] : loaded) print << "\t\t" << key << " => " << value << "\n";
        print << "\t}\n}\n";
        // The script finds its data beside itself by cutting the file name from $0. For "gui/501"
        // both expansions in the second test give "501", so the domain is printed; for
        // "gui/501/other" they give "501/other" and "other", so the call falls through to exit
        // 113. An empty IFS and read -r keep leading tabs and backslashes as written.
        std::ofstream(folder / "launchctl") << "#!/bin/sh\n"
                                               "dir=${0%/*}\n"
                                               "if [ \"$1\" = print ] && [ \"${2##*/}\" = com.kiv.ziradez-ezoduv ]; then\n"
                                               "  while IFS= read -r line; do printf '%s\\n' \"$line\"; done < \"$dir/print\"; exit 0\n"
                                               "fi\n"
                                               // The domain itself: "gui/<uid>" has no label part.
                                               "if [ \"$1\" = print ] && [ \"${2#gui/}\" = \"${2##*/}\" ]; then\n"
                                               "  while IFS= read -r l; do printf '%s\\n' \"$l\"; done < \"$dir/domain\"; exit 0\n"
                                               "fi\n"
                                               "if [ \"$1\" = print-disabled ]; then echo 'disabled services = {'; echo '}'; exit 0; fi\n"
                                               "echo 'Could not find service' >&2; exit 113\n";
        // The stream above was a temporary and is already closed, so the script is complete when
        // it becomes executable.
        chmod((folder / "launchctl").c_str(), 0700);
        return folder / "launchctl";
    }

    // Keeps the order of arrival and any repeats, so comparing the list also shows that no further
    // request was made.
    static std::vector<std::string> pathsRequested(const FakeServer& server) {
        std::vector<std::string> paths;
        for (const auto& request : server.requests()) paths.push_back(request.at("path").get<std::string>());
        return paths;
    }
};

// Uses an empty home and a port without a listener, so each value in the reply is a default.
// Unknown facts are null, while counts such as memoryCount are 0 and lists are empty arrays.
TEST_F(StatusReportTest, WithNoServerEveryKeyIsPresentAndNothingIsMadeUp) {
    const int port = unusedLoopbackPort();
    KivControlHelper helper(environmentFor(port));
    const json details = statusDetails(helper);

    // Compares the full key set, so a key added to the reply or dropped from it fails here until
    // the golden file agrees.
    EXPECT_EQ(keysOf(details), keysOf(goldenDetails()));
    // providerCapabilityError is null although no server answered, because nothing is installed;
    // with a manifest present the same silence is reported as a failure. desiredState is "running"
    // even without a manifest.
    const json expected = {
        {"installed", false},          {"serviceLoaded", false},
        {"running", false},            {"managedContract", false},
        {"launchAgentKind", "absent"}, {"runtimeState", "notInstalled"},
        {"servicePID", nullptr},       {"listenerPIDs", json::array()},
        {"version", nullptr},          {"installedVersion", nullptr},
        {"desiredState", "running"},   {"providerCapabilitiesReady", false},
        {"providerCapabilityError", nullptr}, {"contextState", nullptr},
        {"memoryCount", 0},            {"safeToRestart", false},
        {"videoUploadV2BlocksRollback", false}, {"whisperReady", false},
        {"transcriptionRequestedCommitModel", nullptr}, {"hqPolishModel", nullptr},
        {"threadAttachProviders", json::array()}, {"unsavedCaptures", 0},
        {"transactionPending", false}, {"apiURL", "http://127.0.0.1:" + std::to_string(port)},
        {"maintenanceContractVersion", nullptr}, {"activeJobs", nullptr},
        {"meetingSyncActive", false},  {"meetingSyncLabel", "Idle"},
        {"meetingSyncMeetings", json::array()}, {"meetingLibraryLayout", "standalone"},
        {"claudeCliReady", nullptr},   {"learningCount", nullptr},
        {"ownerName", nullptr},        {"workDirectory", nullptr},
        {"workDirectoryPending", false},
    };
    for (const auto& [key, value] : expected.items()) EXPECT_EQ(details[key], value) << key;
}

// The progress comes from the batch folder on disk, since no server runs. Two of five segments
// give 2/5 = 40%, which appears in the label. The work counts as one meeting and blocks a restart,
// while the list of meetings stays an empty array.
TEST_F(StatusReportTest, MeetingWorkOnDiskIsReportedWithTheMeetingListKeptPresent) {
    KivControlHelper helper(environmentFor(unusedLoopbackPort()));
    const fs::path batch = home.path() / ".kiv-glasses/data/pending-batch/meeting_1";
    fs::create_directories(batch);
    std::ofstream(batch / "_batch_progress.json") << R"json({"segmentsDone": 2, "segmentsTotal": 5})json";

    const json details = statusDetails(helper);
    EXPECT_EQ(details["meetingSyncActive"], true);
    EXPECT_EQ(details["meetingSyncLabel"], "HQ polish 40% (2/5)");
    EXPECT_EQ(details["meetingSyncBlocksRestart"], true);
    EXPECT_EQ(details["meetingSyncCount"], 1);
    EXPECT_EQ(details["meetingSyncMeetings"], json::array());
}

// With a manifest and an agent but no job or listener, the values come from what is installed: the
// version and the Claude sessions setting from the manifest, and the tier from the version. As
// 6.28.1 is past 6.21.0, the tier defaults to balanced, which maps to turbo.
TEST_F(StatusReportTest, AStoppedManagedServerReportsWhyItIsNotReady) {
    KivControlHelper helper(environmentFor(unusedLoopbackPort()));
    writeManifest(helper, "6.28.1", {{"KIV_CLAUDE_SESSIONS_ENABLED", "1"}});
    writeManagedLaunchAgent(helper);

    json details = statusDetails(helper);
    EXPECT_EQ(details["launchAgentKind"], "kivControl");
    EXPECT_EQ(details["runtimeState"], "stopped");
    EXPECT_EQ(details["running"], false);
    EXPECT_EQ(details["version"], "6.28.1");
    EXPECT_EQ(details["providerCapabilityError"], "health endpoint did not answer");
    EXPECT_EQ(details["providerCapabilitiesReady"], false);
    EXPECT_EQ(details["claudeSessionsEnabled"], true);
    EXPECT_EQ(details["transcriptionRequestedTier"], "balanced");
    EXPECT_EQ(details["transcriptionRequestedCommitModel"], "turbo");
    EXPECT_EQ(details["contextState"], "unavailable") << "6.28.1 is new enough, but no server answers";
}

// A server wanted running whose job is not loaded and that nothing serves (a reboot before the
// login step) starts at the next login, but only while the login step would load it and no change
// of the server is under way.
TEST_F(StatusReportTest, AServerWaitingForTheLoginStepStartsAtLogin) {
    // The two flags choose which files exist in a round, and the last field is the expected
    // startsAtLogin.
    struct Case {
        const char* name;
        bool startupEntry;
        bool changeUnderWay;
        bool startsAtLogin;
    };
    for (const Case& c : {Case{"waiting for the login step", true, false, true},
                          Case{"without the startup entry", false, false, false},
                          Case{"while an update switches it", true, true, false}}) {
        SCOPED_TRACE(c.name);
        // The helper is new in each round, but the home belongs to the fixture and is shared by
        // all three.
        KivControlHelper helper(environmentFor(unusedLoopbackPort()));
        writeManifest(helper, "6.28.1");
        writeManagedLaunchAgent(helper);
        const fs::path entry = home.path() / ".config/autostart/kiv-launchd.desktop";
        // Clears what an earlier round left behind, since the first round's startup entry would
        // otherwise spoil the second. Removing a file that does not exist is no error for
        // fs::remove.
        fs::remove(entry);
        fs::remove(helper.paths().transactionURL());
        if (c.startupEntry) {
            fs::create_directories(entry.parent_path());
            std::ofstream(entry) << "[Desktop Entry]\nExec=kiv-launchd login\n";
        }
        if (c.changeUnderWay) {
            RuntimeTransaction transaction;
            // The optional may be dereferenced without a check because the manifest was saved a
            // few lines above in the same round.
            transaction.candidate = *loadManifest(helper);
            transaction.phase = "switching";
            transaction.startedAt = "2026-05-01T09:00:00Z";
            saveTransaction(helper, transaction);
        }

        const json details = statusDetails(helper);
        // The state is the same in all three rounds, so it cannot be used to tell whether the
        // server will start at login; that needs the startup entry and the absence of a
        // transaction.
        EXPECT_EQ(details["runtimeState"], "stopped");
        EXPECT_EQ(details["startsAtLogin"], c.startsAtLogin);
    }
}

TEST_F(StatusReportTest, AnAnswerThatIsNotA200JsonObjectIsNotRunning) {
    FakeServer server;
    KivControlHelper helper(environmentFor(server.port()));
    writeManifest(helper, "6.28.1");
    writeManagedLaunchAgent(helper);

    // The body alone would pass for a healthy server, so this shows that the HTTP status is judged
    // as well.
    server.script(json::array({{{"path", "/api/health"}, {"status", 503}, {"json", {{"status", "ok"}}}}}));
    json details = statusDetails(helper);
    EXPECT_EQ(details["running"], false);
    EXPECT_EQ(details["providerCapabilityError"], "health endpoint returned HTTP 503");

    // "[]" parses as JSON but is not an object. It is therefore reported as no payload, with a
    // different text from that of a wrong HTTP status.
    server.script(json::array({{{"path", "/api/health"}, {"body", "[]"}}}));
    details = statusDetails(helper);
    EXPECT_EQ(details["running"], false);
    EXPECT_EQ(details["providerCapabilityError"], "health endpoint returned no JSON payload");
}

// No token file is written, and only the health path is scripted. The exact comparison of the
// request list fails if either of the other two endpoints is asked.
TEST_F(StatusReportTest, WithoutATokenNeitherTheMaintenanceNorTheContextStatusIsAsked) {
    FakeServer server;
    KivControlHelper helper(environmentFor(server.port()));
    server.script(json::array({{{"path", "/api/health"},
                                {"json", {{"status", "ok"}, {"server", "ok"}, {"server_version", "6.21.35"},
                                          {"features", {{"cursor", true}}}}}}}));
    const json details = statusDetails(helper);
    EXPECT_EQ(pathsRequested(server), std::vector<std::string>{"/api/health"});
    EXPECT_EQ(details["running"], true);
    // 6.21.35 is just high enough for the context feature, so the missing reply gives
    // "unavailable" rather than null.
    EXPECT_EQ(details["contextState"], "unavailable");
    EXPECT_EQ(details["runtimeState"], "legacyForeground") << "a listener answering health, no job, no contract";
    EXPECT_EQ(details["providerCapabilitiesReady"], true) << "no provider check for a server that is not ours";
    EXPECT_EQ(details["ownershipVerified"], false);
}

// A server the helper manages, answering as a healthy one does.
class HealthyManagedServerTest : public StatusReportTest {
protected:
    // Declared before the helper, so it is destroyed after it and the helper never outlives the
    // server it talks to.
    FakeServer server;
    std::unique_ptr<KivControlHelper> helper;
    pid_t serverPID = 0;
    // May use home because the members of the base class are initialised first.
    fs::path workspace = home.path() / "Kiv";

    // Some values are here to be transformed rather than copied: "2.0.14 (Claude Code)" is
    // reported as version "2.0.14", and the session with 3 of 10 sealed supplies the sealed total
    // of 10. The meeting list holds one queued meeting although meeting_sync says it is idle.
    static json health() {
        return json::parse(R"json({
            "status": "ok", "server": "ok", "server_version": "6.28.1",
            "features": {"claude": true, "codex": true, "cursor": false, "durableQueryJobs": true, "ollama": true,
                         "claudeSessions": true, "morningBrief": true},
            "claude": "2.0.14 (Claude Code)", "codex": "codex-cli 0.46.0",
            "threadAttachSupported": true, "threadAttachEnabled": true, "threadAttachProviders": ["claude", "codex"],
            "speaker_id": "ready",
            "whisper_health": {"server": true, "circuitOpen": false, "startupState": "ready", "lastError": null},
            "review_audio": {"adaptivePlayback": {"enabled": true}},
            "ollama_models": {"ready": true, "model": "llama3.1:8b"},
            "unsaved_captures": {"count": 2},
            "capabilities": {
                "transcription": {
                    "live": {"effectiveModel": "base.en", "ready": true, "previewDegraded": false,
                             "committedModel": "turbo", "effectiveTier": "balanced", "requestedTier": "balanced",
                             "requestedCommitModel": "turbo", "commitDegraded": false},
                    "hq": {"model": "large-v3", "hqAvailable": true},
                    "profile": {"vocabularyTerms": 42}},
                "morningBrief": {"enabled": true, "time": "07:30", "timezone": "Europe/Berlin",
                                 "nextRunAt": "2025-03-15T06:30:00.000Z", "lastRunAt": "2025-03-14T06:30:04.112Z",
                                 "lastRunStatus": "delivered", "gate": "enabled"},
                "tasks": {"gate": "enabled"},
                "meetingLifecycle": {
                    "earlySyncClaim": {"enabled": true, "requested": true, "available": true, "inFlight": false,
                                       "pendingCount": 0, "lastOutcome": "synced", "lastAt": "2025-03-14T09:41:12.000Z"},
                    "progressiveHq": {"enabled": true, "requested": true, "tier": "max", "mode": "sealed",
                                      "threads": 6, "sessions": [{"sealedDone": 3, "sealedTotal": 10}]},
                    "finalization": {"pending": 0, "failed": 0, "malformed": 0}}},
            "meeting_sync": {"active": false, "label": "Idle",
                             "meetings": [{"meetingId": "meeting_1", "phase": "queued", "chunkFiles": 37}]}
        })json");
    }
    // Contract version 2, the accepting lifecycle and ready providers together lead to
    // managedHealthy; with version 1 or a draining lifecycle the server would count as
    // managedDegraded. The one active transcription session stands beside safeToRestart true.
    static json maintenance() {
        return json::parse(R"json({"managed": true, "contractVersion": 2, "serverVersion": "6.28.1",
            "safeToRestart": true, "activeJobs": 1, "activeTranscriptionSessions": 1,
            "lifecycle": {"state": "accepting"},
            "videoUploads": {"enabled": true, "receiving": 0, "finalizing": 1, "unacknowledgedPublished": 0,
                             "blocksRollback": true}})json");
    }
    // The learning counts differ so that their source is visible: the reply expects
    // learningToReview to be 4, the needs_you count, and not 12 + 3 = 15 from to_review.
    static json context() {
        return json::parse(R"json({"available": true, "protocol": 2,
            "memory": {"available": true, "total": 1843, "state": "ready"},
            "threads": {"available": true, "total": 57, "active": 6, "state": "ready"},
            "learning": {"available": true, "state": "ready", "count": 311, "last_ts": "2025-03-14T08:02:51.000Z",
                         "to_review": {"patterns": 12, "task_proposals": 3},
                         "needs_you": {"count": 4, "reward_enabled": false}},
            "graph": {"available": true, "state": "ready", "entities": 2204, "relationships": 5817,
                      "source_updated_at": "2025-03-14T08:00:00.000Z", "index_state": "fresh", "queue_pending": 0,
                      "owner_host": "maras-macbook", "is_owner": true, "replica": false,
                      "processor_state": "none", "lock_state": "free"}})json");
    }

    void SetUp() override {
        // Asks the system which process holds the fake server's port instead of assuming one. The
        // server must already be listening, which holds because the member is constructed before
        // SetUp; with an empty set, begin could not be dereferenced.
        serverPID = *listeningProcesses(readListeningSockets({server.port()}), {server.port()}).at(server.port()).begin();
        fs::create_directories(workspace);
        std::ofstream(workspace / "AGENTS.md") << "# Kiv\n";
        // Built here rather than in an initializer because its environment needs the server's
        // port. The later steps write through its paths, so it has to come before them.
        helper = std::make_unique<KivControlHelper>(environmentFor(server.port()));
        // Replaces the service manager before the first status is read, so the job appears loaded
        // with the fake server's pid and its variables.
        helper->useServiceManager(ServiceManager(standInLaunchctl(
            serverPID, {{"KIV_WORKDIR", workspace.string()}, {"KIV_OLLAMA_MODEL", "llama3.1:8b"}})));
        writeToken();
        // The wanted folder in the manifest equals KIV_WORKDIR in the loaded job, which is why
        // workDirectoryPending is expected to be false.
        writeManifest(*helper, "6.28.1", {}, workspace.string());
        writeManagedLaunchAgent(*helper, {{"KIV_WORKDIR", workspace.string()}});
        // The list order does not prescribe the order of the requests; each answer is tied to its
        // path.
        server.script(json::array({
            {{"path", "/api/health"}, {"json", health()}},
            {{"path", "/api/maintenance/status"}, {"json", maintenance()}},
            {{"path", "/api/context/status"}, {"json", context()}},
        }));
    }
};

TEST_F(HealthyManagedServerTest, IsReportedAsHealthyAndOwned) {
    const json details = statusDetails(*helper);
    // servicePID and the only entry of listenerPIDs are the same process, which is what makes
    // ownershipVerified true. The meeting label is "Recording in progress" and blocks a restart
    // even though the health reply says "Idle", so that label is worked out and not copied.
    const json expected = {
        {"runtimeState", "managedHealthy"}, {"running", true}, {"installed", true}, {"serviceLoaded", true},
        {"ownershipVerified", true}, {"ownerConflict", false}, {"servicePID", serverPID},
        {"listenerPIDs", {serverPID}}, {"managedContract", true}, {"maintenanceContractVersion", 2},
        {"launchAgentKind", "kivControl"}, {"version", "6.28.1"}, {"installedVersion", "6.28.1"},
        {"providerCapabilitiesReady", true}, {"providerCapabilityError", nullptr},
        {"safeToRestart", true}, {"activeJobs", 1}, {"videoUploadV2Finalizing", 1},
        {"contextState", "ready"}, {"contextProtocol", 2}, {"memoryCount", 1843}, {"activeThreadCount", 6},
        {"workDirectory", workspace.string()}, {"activeWorkDirectory", workspace.string()},
        {"workDirectoryPending", false}, {"ollamaConfiguredModel", "llama3.1:8b"}, {"ollamaReady", true},
        {"unsavedCaptures", 2}, {"claudeCliReady", true}, {"claudeCliVersion", "2.0.14"},
        {"learningToReview", 4}, {"graphOwnerHost", "maras-macbook"}, {"progressiveHqSealedTotal", 10},
        {"threadAttachEnabled", true}, {"videoUploadV2Enabled", true}, {"adaptiveAudioCleanupEnabled", true},
        {"meetingSyncCount", 1}, {"meetingSyncActive", false},
        {"meetingSyncLabel", "Recording in progress"}, {"meetingSyncBlocksRestart", true},
        {"serviceDisabled", false}, {"recoveryLoaded", true},
    };
    // Checks the listed keys one by one, so each wrong value is named and keys outside the list do
    // not matter here.
    for (const auto& [key, value] : expected.items()) EXPECT_EQ(details[key], value) << key;
}

TEST_F(HealthyManagedServerTest, AsksMaintenanceThenHealthThenContextWithTheTokenWhereNeeded) {
    statusDetails(*helper);
    const json requests = server.requests();
    // A hard stop, because the checks below index the first three requests.
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0]["path"], "/api/maintenance/status");
    // The value lookup with an empty default turns a missing header into a failed comparison
    // instead of an exception.
    EXPECT_EQ(requests[0]["headers"].value("x-kiv-token", ""), kToken);
    EXPECT_EQ(requests[1]["path"], "/api/health");
    EXPECT_FALSE(requests[1]["headers"].contains("x-kiv-token")) << "health is asked without the token";
    EXPECT_EQ(requests[2]["path"], "/api/context/status");
    EXPECT_EQ(requests[2]["headers"].value("x-kiv-token", ""), kToken);
}

TEST_F(HealthyManagedServerTest, HasTheGoldenKeysWithTheGoldenTypes) {
    const json details = statusDetails(*helper);
    const json golden = goldenDetails();
    // A hard stop as well: the loop below reads each golden key from the details, and a missing
    // key in a const json object must not be indexed.
    ASSERT_EQ(keysOf(details), keysOf(golden));
    int compared = 0;
    for (const auto& [key, value] : golden.items()) {
        // A null on either side says nothing about the type of the key, so the pair is skipped and
        // not counted.
        if (value.is_null() || details[key].is_null()) continue;
        EXPECT_EQ(typeName(details[key]), typeName(value)) << key;
        ++compared;
    }
    // Guards against a hollow pass: if many values turned null, the loop would skip them and find
    // no mismatch.
    EXPECT_GE(compared, 120) << "most keys are known for a healthy server";
    // The rows are held to the keys of the first golden row, so the golden list must contain at
    // least one meeting.
    for (const auto& row : details["meetingSyncMeetings"]) EXPECT_EQ(keysOf(row), keysOf(golden["meetingSyncMeetings"][0]));
}

// Runs the built program rather than calling statusDetails, so argument handling, the reply
// envelope and the exit status are covered too.
TEST(StatusCommand, TheBuiltHelperRepliesWithTheStatus) {
    TempHome home;
    Environment environment = home.environment();
    environment["KIV_CONTROL_TEST_API_PORT"] = std::to_string(unusedLoopbackPort());
    const ProgramRun run = runHelper({"status"}, environment);
    // Stops before the output is parsed and shows the program's error text, which explains more
    // than a parse exception would.
    ASSERT_EQ(run.exitStatus, 0) << run.standardError;
    ASSERT_FALSE(run.standardOutput.empty());
    EXPECT_EQ(run.standardOutput.back(), '\n');
    // The first newline must be the last character. A second line of output would put the first
    // newline earlier and fail, which matters to a reader that takes one line as one reply.
    EXPECT_EQ(run.standardOutput.find('\n'), run.standardOutput.size() - 1) << "exactly one reply line";
    const json reply = json::parse(run.standardOutput);
    EXPECT_EQ(reply["ok"], true);
    EXPECT_EQ(reply["message"], "Status refreshed");
    // The set comparison holds the separate process to the same key list as the calls made inside
    // the test.
    EXPECT_EQ(keysOf(reply["details"]), keysOf(goldenDetails()));
    EXPECT_EQ(reply["details"]["running"], false);
}

// The home gets no manifest, agent or token from this test, so the version can only come from the
// health reply. The answering listener has no loaded job and claims no contract, which makes it
// legacyForeground.
TEST(StatusCommand, TheBuiltHelperReadsAServerThatAnswers) {
    TempHome home;
    FakeServer server;
    server.script(json::array({{{"path", "/api/health"},
                                {"json", {{"status", "ok"}, {"server", "ok"}, {"server_version", "6.28.1"}}}}}));
    const ProgramRun run = runHelper({"status"}, server.helperEnvironment(home));
    ASSERT_EQ(run.exitStatus, 0) << run.standardError;
    const json details = json::parse(run.standardOutput).at("details");
    EXPECT_EQ(details["running"], true);
    EXPECT_EQ(details["version"], "6.28.1");
    EXPECT_EQ(details["serviceLoaded"], false);
    EXPECT_EQ(details["runtimeState"], "legacyForeground");
    EXPECT_EQ(details["apiURL"], "http://127.0.0.1:" + std::to_string(server.port())) << "the port the helper asks";
}

}  // namespace
