// The refusals of the settings transactions, road by road: each is given a server state it must
// not change, answers its own sentence, and leaves the manifest, the launch agent, the records
// and the running server as they were.

#include "settings_road_fixture.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <functional>
#include <memory>

#include "records/launch_agent_property_list.h"
#include "launch/launchd_control.h"
#include "settings/in_place_environment_change.h"
#include "settings/managed_environment_change.h"
#include "settings/work_folder_change.h"
#include "support/helper_error_text.h"

namespace settings_road {
namespace {

namespace fs = std::filesystem;

// A listener on the server's port that no service manager started.
class ForeignListener {
public:
    // SOCK_CLOEXEC keeps programs the test starts from inheriting the socket. An inherited copy
    // would hold the port after the destructor closed this one. The constructor reports no error
    // itself, so callers must check listening().
    explicit ForeignListener(int port) : descriptor_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
        // Lets bind succeed while old connections on the port are still in TIME_WAIT.
        const int reuse = 1;
        ::setsockopt(descriptor_, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(static_cast<uint16_t>(port));
        // Listening starts only if bind succeeded, and a failed socket call fails here too,
        // leaving false. Nothing ever accepts: a client can connect, up to the small backlog, but
        // gets no answer.
        listening_ = ::bind(descriptor_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                     ::listen(descriptor_, 4) == 0;
    }
    ~ForeignListener() { ::close(descriptor_); }
    // A copy would close the same descriptor twice.
    ForeignListener(const ForeignListener&) = delete;
    ForeignListener& operator=(const ForeignListener&) = delete;
    bool listening() const { return listening_; }

private:
    int descriptor_;
    bool listening_ = false;
};

// Everything a refused change must leave as it was.
struct Untouched {
    // The three strings hold whole file contents, so a rewrite with different bytes shows up even
    // when the file still exists.
    std::string manifest;
    std::string agent;
    std::string inPlaceRecord;
    // The two flags record only whether the file exists; its content is not compared.
    bool transaction = false;
    bool inPlaceTransaction = false;
    // A restart gives the server a new process id, so it is noticed even when every file is the
    // same. Empty means no server process was found.
    std::optional<pid_t> server;
    // The defaulted comparison takes in each field, so a field added here is checked without
    // further code, provided snapshot() fills it.
    bool operator==(const Untouched&) const = default;
};

// Declared ahead because the two types need each other: a state's arrange function takes the test,
// and the test has a method taking a pointer to a member of InPlaceState.
class SettingsRefusalsTest;

// A state of the adopted server and what each in-place road answers in it.
struct InPlaceState {
    const char* name;
    // Runs with the job unloaded and the port free, and must build its whole state from there.
    std::function<void(SettingsRefusalsTest&)> arrange;
    std::string environmentRefusal;
    std::string workFolderRefusal;
};

class SettingsRefusalsTest : public SettingsRoadTest {
public:
    // The marker keeps a missing file distinct from an empty one, so creating an empty file also
    // counts as a change.
    static std::string bytesOf(const fs::path& file) { return fs::exists(file) ? readFile(file) : "(none)"; }

    // The values are positional and must follow the field order of Untouched. Swapping two strings
    // would still compile.
    Untouched snapshot() const {
        return {bytesOf(helper().paths().manifestURL()),
                bytesOf(helper().paths().plistURL()),
                bytesOf(helper().paths().inPlaceURL()),
                transactionOnDisk(),
                fs::exists(helper().paths().inPlaceConfigurationURL()),
                serverPID()};
    }

    // A Kiv workspace to choose as the work folder.
    std::string workspace() const {
        // The file is written first because canonical fails on a path that does not exist.
        // Resolving links gives one fixed spelling of the folder.
        writeFile(home.path() / "assistant" / "AGENTS.md", "# workspace\n");
        return fs::canonical(home.path() / "assistant").string();
    }

    // The adopted server's launch agent rewritten by someone else to run another program under
    // another label: no longer the server's shape.
    void reshapeAdoptedAgent() const {
        // Needs adoptLegacyServer to have written the agent. Only the label and the program are
        // replaced; the other entries stay.
        PropertyListDictionary agent = launchAgentPropertyList(helper()).value();
        agent["Label"] = PropertyListValue{std::string("com.example.other")};
        agent["ProgramArguments"] =
            PropertyListValue{PropertyListArray{{std::string("/usr/bin/env")}, {std::string("/opt/other/serve")}}};
        // Written back to the same path, so the in-place record still names this file and only its
        // content is out of shape.
        writeFile(helper().paths().plistURL(), serializePropertyList({agent}, PropertyListFormat::xml).value());
    }

    // The adopted server's job loaded with a program that never listens.
    void loadSilentAdoptedServer() const {
        // Not started yet, so that the start script can be replaced before launchd runs it.
        adoptLegacyServer({}, false);
        // With exec, sleep takes over the shell's process, so the job stays alive under one
        // process id without opening the port.
        writeFile(home.path() / "kiv-glasses-app" / "start-server.sh", "#!/bin/bash\nexec sleep 600\n");
        bootstrapService(helper(), helper().paths().plistURL(), "could not load the silent server: ");
        // Waits for a process only; waiting for the port would never succeed here.
        ASSERT_TRUE(lifecycle::eventually([&] { return serverPID().has_value(); })) << "the job never ran";
    }

    // The in-place record names a launch agent other than the server's.
    void adoptElsewhere() const {
        adoptLegacyServer({}, false);
        // Overwrites the record adoptLegacyServer just saved, while the server's own launch agent
        // keeps its recognized shape. Only the recorded path differs.
        saveInPlace(helper(), InPlaceRecord{.plistPath = (home.path() / "Other.plist").string(),
                                            .adoptedAt = "2026-05-01T09:30:00Z"});
    }

    // The adopted server's job not loaded, and something else listening on its port.
    void listenForeign() {
        // The adopted server must stay down, or it would hold the port the listener needs.
        adoptLegacyServer({}, false);
        // Kept in the fixture so that the listener outlives this method and still holds the port
        // while the change is tried.
        foreign_ = std::make_unique<ForeignListener>(port);
        ASSERT_TRUE(foreign_->listening());
    }

    // Arranges each adopted-server state in turn and expects `change` refused with its sentence.
    void expectEveryStateRefused(const std::function<void()>& change, std::string InPlaceState::*refusal);

    // Runs `change`, which must be refused with `sentence` and change nothing.
    void expectRefusedUntouched(const std::function<void()>& change, const std::string& sentence) const {
        // The state must have settled by now: a process that starts or ends between the two
        // snapshots would look like a change made by the refused call.
        const Untouched before = snapshot();
        EXPECT_EQ(helperErrorOf(change), sentence);
        EXPECT_TRUE(snapshot() == before) << "a refused change altered the server's files or process";
    }

private:
    std::unique_ptr<ForeignListener> foreign_;
};

// The label becomes part of the refusal sentences: as written at the start ("Background jobs off
// refused because...") and in lower case further on ("before changing background jobs off").
const EnvironmentChange kBackgroundJobsOff{.values = {{"KIV_DURABLE_QUERY_JOBS", "0"}},
                                           .operationLabel = "Background jobs off"};

// Each row arranges its state through adoptLegacyServer, which rewrites the start script, the
// launch agent and the record, so files altered by one row do not reach the next.
const InPlaceState kInPlaceStates[] = {
    {"adopted elsewhere", [](SettingsRefusalsTest& test) { test.adoptElsewhere(); },
     "Manage in place must be completed before changing background jobs off.",
     "Manage in place must be completed before changing this LaunchAgent."},
    {"agent reshaped",
     [](SettingsRefusalsTest& test) {
         test.adoptLegacyServer({}, false);
         test.reshapeAdoptedAgent();
     },
     "The adopted glasses LaunchAgent no longer matches the recognized server shape.",
     "The adopted LaunchAgent shape changed; folder selection was not applied."},
    {"loaded but silent", [](SettingsRefusalsTest& test) { test.loadSilentAdoptedServer(); },
     "The adopted server is loaded but not healthy. Repair it before changing background jobs off.",
     "The adopted server is loaded but not healthy. Repair it before changing the work folder."},
    {"a foreign listener", [](SettingsRefusalsTest& test) { test.listenForeign(); },
     "Background jobs off refused because launchd does not own the active listeners.",
     "Folder selection refused because launchd does not own the active listeners."},
};

// The member pointer picks the column of expected sentences: with
// &InPlaceState::workFolderRefusal, state.*refusal reads the work folder sentence of the current
// row.
void SettingsRefusalsTest::expectEveryStateRefused(const std::function<void()>& change,
                                                   std::string InPlaceState::*refusal) {
    for (const InPlaceState& state : kInPlaceStates) {
        SCOPED_TRACE(state.name);
        state.arrange(*this);
        expectRefusedUntouched(change, state.*refusal);
        // Unloads whatever the row started, so the next one begins without a job. Some rows load
        // nothing, so the result is ignored.
        launchctl(helper(), {"bootout", serviceTarget(helper())});
        // Frees the port; does nothing in rows that opened no listener.
        foreign_.reset();
    }
}

// The manifest is saved without starting its server, then a legacy launch agent is written and
// started. A managed manifest thus exists while another agent runs the server.
TEST_F(SettingsRefusalsTest, TheManagedRoadRefusesAServerItsLaunchAgentDoesNotOwn) {
    const RuntimeManifest manifest = installed();
    adoptLegacyServer({});
    const std::string folder = workspace();
    const std::pair<const char*, std::function<void()>> changes[] = {
        {"Background jobs off", [&] { applyManagedProviderEnvironment(helper(), kBackgroundJobsOff, manifest); }},
        {"Work folder", [&] { applyManagedWorkDirectory(helper(), folder, manifest); }},
    };
    // The label doubles as the start of the expected sentence, as in "Work folder change refused
    // because...".
    for (const auto& [label, change] : changes) {
        SCOPED_TRACE(label);
        expectRefusedUntouched(change,
                               std::string(label) + " change refused because Kiv Control does not own the active LaunchAgent.");
    }
}

TEST_F(SettingsRefusalsTest, TheInPlaceEnvironmentRoadRefusesUnsafeStates) {
    expectEveryStateRefused([&] { applyInPlaceProviderEnvironment(helper(), kBackgroundJobsOff); },
                            &InPlaceState::environmentRefusal);
}

TEST_F(SettingsRefusalsTest, TheInPlaceWorkFolderRoadRefusesUnsafeStates) {
    // Made once and shared by all rows; it holds a real workspace, so the refusal comes from the
    // server's state and not from the folder.
    const std::string folder = workspace();
    expectEveryStateRefused([&] { applyInPlaceWorkDirectory(helper(), folder); }, &InPlaceState::workFolderRefusal);
}

// Setting and removing are separate inputs with separate sentences, so each road is tried with one
// change that only sets a key and one that only removes a key.
TEST_F(SettingsRefusalsTest, BothApplyRoutinesRefuseKeysOutsideTheAllowList) {
    const EnvironmentChange setting{.values = {{"PATH", "/tmp/elsewhere"}}, .operationLabel = "Path"};
    const EnvironmentChange removal{.removingKeys = {"HOME"}, .operationLabel = "Home"};
    const RuntimeManifest manifest = installed("6.30.0", "stopped");
    expectRefusedUntouched([&] { applyManagedProviderEnvironment(helper(), setting, manifest); },
                           "Unsupported environment key: PATH");
    expectRefusedUntouched([&] { applyManagedProviderEnvironment(helper(), removal, manifest); },
                           "Unsupported environment key removal: HOME");
    // The managed manifest goes before the legacy server is adopted, leaving just the in-place
    // configuration for the second half.
    fs::remove(helper().paths().manifestURL());
    adoptLegacyServer({}, false);
    expectRefusedUntouched([&] { applyInPlaceProviderEnvironment(helper(), setting); },
                           "Unsupported environment key: PATH");
    expectRefusedUntouched([&] { applyInPlaceProviderEnvironment(helper(), removal); },
                           "Unsupported environment key removal: HOME");
}

// A server that runs a requested Max tier as Balanced: the health reply of every next boot.
json balancedFallbackHealth() {
    // Starts from a healthy reply so that the server still counts as healthy; the live tier, "max"
    // requested but "balanced" effective, is what the test is about.
    json health = lifecycle::healthyHealth();
    health["server_version"] = "6.30.0";
    health["capabilities"] = {
        {"transcription",
         {{"live", {{"requestedTier", "max"}, {"requestedCommitModel", "large-v3"}, {"effectiveTier", "balanced"}}}}}};
    return health;
}

TEST_F(SettingsRefusalsTest, MaxTranscriptionRunningBalancedSaysSoOnBothRoads) {
    running();
    // Written after the server is up, so the rules first apply to the restart that the tier change
    // causes.
    spoilNextBoots(json::array({{{"path", "/api/health"}, {"json", balancedFallbackHealth()}}}));
    const auto restarted = runArguments({"set-transcription-tier", "max"});
    ASSERT_TRUE(restarted.ok()) << restarted.program.standardOutput << restarted.program.standardError;
    EXPECT_EQ(restarted.message(), "Max transcription saved; running Balanced fallback because Large-v3 is unavailable");
    EXPECT_EQ(manifestEnvironment().at("KIV_WHISPER_TRANSCRIPTION_TIER"), "max");

    // The adopted server already runs the Max settings: saved without a restart.
    launchctl(helper(), {"bootout", serviceTarget(helper())});
    // The boot rules stay in place, so the adopted server started below reports the same fallback.
    fs::remove(helper().paths().manifestURL());
    adoptLegacyServer({{"KIV_WHISPER_TRANSCRIPTION_TIER", "max"},
                       {"KIV_WHISPER_PREVIEW_MODEL", "turbo"},
                       {"KIV_WHISPER_COMMIT_MODEL", "large-v3"},
                       {"KIV_MEETING_PROGRESSIVE_HQ_THREADS", "6"}});
    const auto before = serverPID();
    // The tier is given as "Max" here and "max" above; both spellings are accepted.
    const auto saved = runArguments({"set-transcription-tier", "Max"});
    ASSERT_TRUE(saved.ok()) << saved.program.standardOutput << saved.program.standardError;
    EXPECT_EQ(saved.message(), "Max transcription is saved; running Balanced fallback because Large-v3 is unavailable");
    // The same process id shows that saving settings already in force restarted nothing.
    EXPECT_EQ(serverPID(), before);
    EXPECT_FALSE(inPlaceRecordOnDisk());
}

TEST_F(SettingsRefusalsTest, CreatingTheNotesFoldersPinsThemThroughTheApplyRoutine) {
    installed("6.30.0", "stopped");
    fs::create_directories(home.path() / "notes");
    const std::string root = fs::canonical(home.path() / "notes").string();
    const auto created = runArguments({"create-context-folders", "--path", root});
    ASSERT_TRUE(created.ok()) << created.program.standardOutput << created.program.standardError;
    EXPECT_EQ(created.message(), "Memory and Threads folders ready");
    EXPECT_EQ(created.reply.at("details").at("pinnedContextDir"), true);
    EXPECT_EQ(manifestEnvironment().at("KIV_CONTEXT_DIR"), root);
    // The folder must reach the launch agent file as well as the manifest, even though the server
    // is marked stopped.
    EXPECT_NE(readFile(helper().paths().plistURL()).find(root), std::string::npos);
    EXPECT_FALSE(transactionOnDisk());
}

}  // namespace
}  // namespace settings_road
