// "adopt-in-place" and "release-in-place": which servers may be taken over where they stand, what
// adoption records and installs, and that release hands the server back untouched.

#include "in_place/in_place_adoption.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <functional>
#include <thread>

#include "in_place_fixture.h"
#include "in_place/in_place_record.h"
#include "state/mutation_lock.h"
#include "state/state_files.h"
#include "support/run_program.h"

namespace {

using nlohmann::json;

// The tests call adoption and release directly and read back an error text, empty on success, and
// a reply. Most start from a server that can be adopted: a legacy agent file, a job marked as
// loaded and a healthy fake server. What happened is then judged by the record and recovery files
// on disk, by the launchctl calls logged in launchctlFolder(), and by the fake server's request
// log. The last test runs the helper as a separate program to show that the operation lock holds
// between processes.
const std::string kKindSentence =
    "In-place management requires your recognized Kiv glasses server (the legacy LaunchAgent).";
const std::string kListenerSentence =
    "In-place management requires the canonical LaunchAgent to own the active listeners.";
const std::string kManifestSentence =
    "A managed generation is installed. Roll back or stop it before switching to in-place management.";
// A prefix: each health failure appends its own reason.
const std::string kBridge = "In-place adoption requires a working AI provider bridge: ";

// A loopback listener of the test process that hangs up on every connection without a word: a
// server that is there but does not answer.
class HangingUpListener {
public:
    // The socket already listens when the constructor returns, so a client can connect even before
    // the thread reaches accept(). The thread closes each connection unanswered and ends when
    // accept() fails.
    HangingUpListener() {
        descriptor_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        ::bind(descriptor_, reinterpret_cast<sockaddr*>(&address), length);
        ::listen(descriptor_, 8);
        ::getsockname(descriptor_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this] {
            for (int connection; (connection = ::accept(descriptor_, nullptr, nullptr)) >= 0;) ::close(connection);
        });
    }
    // The order matters: shutdown makes the blocked accept() fail, which ends the thread, and the
    // descriptor is closed after the join. Joining first would wait forever; closing first could
    // leave the thread using a descriptor number that has been given out again.
    ~HangingUpListener() {
        ::shutdown(descriptor_, SHUT_RDWR);
        thread_.join();
        ::close(descriptor_);
    }
    int port() const { return port_; }

private:
    int descriptor_ = -1;
    int port_ = 0;
    std::thread thread_;
};

class AdoptionTest : public InPlaceTest {
protected:
    // A recognised legacy agent, loaded, whose process (the test) owns the fake server listening.
    void arrangeAdoptableServer() {
        writeLegacyAgent();
        markLoaded();
        serveHealthy();
    }

    CallOutcome adopt() {
        return outcomeOf([&] { adoptLegacyInPlace(helper()); });
    }
    CallOutcome release() {
        return outcomeOf([&] { releaseInPlace(helper()); });
    }

    // A refusal may query launchd but not change it, so each logged call must begin with "print ";
    // rfind with position 0 is a test for that prefix.
    void expectNothingChanged() {
        EXPECT_FALSE(std::filesystem::exists(helper().paths().inPlaceURL()));
        EXPECT_FALSE(std::filesystem::exists(helper().paths().recoveryPlistURL()));
        EXPECT_FALSE(std::filesystem::exists(helper().paths().stableHelper()));
        for (const auto& call : calls()) EXPECT_EQ(call.rfind("print ", 0), 0u) << call;
    }
};

struct RefusalCase {
    const char* name;
    // Runs after arrangeAdoptableServer() and spoils one part of it, so the expected sentence can
    // be traced to that part.
    std::function<void()> arrange;
    std::string sentence;
};

TEST_F(AdoptionTest, RefusesEachServerItCannotOwnCleanlyAndChangesNothing) {
    // A live process outside the test's own process tree. With its pid as the job's, the fake
    // server's listener, which belongs to the test, no longer counts as the job's.
    UnrelatedProcess stranger;
    ASSERT_GT(stranger.pid(), 0);
    const auto unload = [&] { std::filesystem::remove(launchctlFolder() / (std::string("loaded-") + kServerLabel)); };
    const std::vector<RefusalCase> cases = {
        {"agent written by Kiv Control",
         [&] {
             writeAgent({"/usr/bin/env", "KIV_ENTRYPOINT=kiv-control", "node"});
         },
         kKindSentence},
        {"unknown agent",
         [&] {
             writeAgent({"/usr/bin/node", "x.js"});
         },
         kKindSentence},
        {"no agent", [&] { std::filesystem::remove(plist()); }, kKindSentence},
        {"job not loaded", unload, kListenerSentence},
        {"job without a process", [&] { markLoaded(std::nullopt); }, kListenerSentence},
        {"listener outside the job's process tree", [&] { markLoaded(stranger.pid()); }, kListenerSentence},
        {"managed generation installed",
         [&] {
             saveManifest(helper(), RuntimeManifest{.version = "6.30.0",
                                                    .generationPath = "/g",
                                                    .installedAt = "2026-05-01T09:30:00Z",
                                                    .previousVersions = {}});
         },
         kManifestSentence},
        {"health refused", [&] { serveHealth(kHealthyBody, 503); }, kBridge + "health endpoint returned HTTP 503"},
        {"no provider available",
         [&] {
             serveHealth({{"status", "ok"}, {"server", "ok"}, {"features", json::object()}});
         },
         kBridge + "managed server reports no available AI provider"},
        {"server degraded",
         [&] {
             // This payload lists no provider either, yet the error is about the server's state:
             // that check comes before the one for providers.
             serveHealth({{"status", "degraded"}, {"server", "ok"}});
         },
         kBridge + "health payload does not report an operational server"},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // The rounds share one home, so the previous case's call log and manifest must go first. A
        // manifest left over from the "managed generation" case would make the later cases fail
        // with its sentence. The agent file and loaded marker that other cases remove are put back
        // by arrangeAdoptableServer().
        std::filesystem::remove(launchctlFolder() / "calls");
        std::filesystem::remove(helper().paths().manifestURL());
        server.reset();
        arrangeAdoptableServer();
        testCase.arrange();
        const CallOutcome outcome = adopt();
        EXPECT_EQ(outcome.error, testCase.sentence);
        EXPECT_TRUE(outcome.reply.is_null());
        expectNothingChanged();
    }
}

// The manifest alone would give kManifestSentence, so getting kKindSentence shows which check runs
// first. The empty request log shows that the server was not asked either.
TEST_F(AdoptionTest, TheKindIsJudgedBeforeAnythingElse) {
    writeAgent({"/usr/bin/node", "x.js"});  // unknown, and nothing else is in order either
    saveManifest(helper(), RuntimeManifest{
                               .version = "1.0.0", .generationPath = "/g", .installedAt = "t", .previousVersions = {}});
    EXPECT_EQ(adopt().error, kKindSentence);
    EXPECT_TRUE(server.requests().empty());
}

TEST_F(AdoptionTest, AServerThatDoesNotAnswerIsNotAdopted) {
    // The listener belongs to the test process, which is also the loaded job's process. Ownership
    // therefore passes, and the refusal comes from the health request.
    HangingUpListener silent;
    environment_["KIV_CONTROL_TEST_API_PORT"] = std::to_string(silent.port());
    arrangeAdoptableServer();
    EXPECT_EQ(adopt().error, kBridge + "health endpoint did not answer");
    expectNothingChanged();
}

TEST_F(AdoptionTest, AdoptionRecordsTheServerAndInstallsTheRecoveryAgent) {
    arrangeAdoptableServer();
    // Configuring with an empty object serves here to read the fake's current identity.
    const std::string instance = server.configure(json::object()).at("serverInstanceId");

    const CallOutcome outcome = adopt();
    ASSERT_EQ(outcome.error, "");
    EXPECT_EQ(outcome.reply.at("ok"), true);
    EXPECT_EQ(outcome.reply.at("message"), "Kiv Control now manages your server in place");
    EXPECT_EQ(outcome.reply.at("details").at("managedInPlace"), true);

    EXPECT_EQ(modeOf(helper().paths().inPlaceURL()), 0600);
    // adoptedAt comes from the test clock, so the time can be compared exactly.
    EXPECT_EQ(loadInPlace(helper()), (InPlaceRecord{.plistPath = plist().string(),
                                                    .appDir = appFolder().string(),
                                                    .serverInstanceId = instance,
                                                    .adoptedAt = "2026-05-01T09:30:00Z"}));
    EXPECT_TRUE(std::filesystem::exists(helper().paths().stableHelper()));
    EXPECT_TRUE(std::filesystem::exists(helper().paths().recoveryPlistURL()));
    EXPECT_EQ(callsOf("bootstrap"),
              std::vector<std::string>{"bootstrap " + domain() + " " + helper().paths().recoveryPlistURL().string()});
    // The adopted server itself is neither stopped nor started.
    EXPECT_TRUE(callsOf("bootout").empty());
    EXPECT_TRUE(callsOf("kickstart").empty());
    // Adoption must do its checks without sending the token, so no logged request may carry that
    // header.
    for (const auto& request : server.requests()) {
        EXPECT_FALSE(request.at("headers").contains("x-kiv-token")) << request.at("path");
    }
}

// A 404 from /api/models leaves serverInstanceId empty but doesn't stop adoption. The second call
// finds a record and replaces it: 3600 seconds later, 09:30 becomes 10:30.
TEST_F(AdoptionTest, AServerWithoutAnIdentityIsAdoptedAndAdoptingAgainRenewsTheRecord) {
    arrangeAdoptableServer();
    server.script(json::array({{{"path", "/api/models"}, {"status", 404}, {"body", "not here"}}}));
    ASSERT_EQ(adopt().error, "");
    EXPECT_EQ(loadInPlace(helper())->serverInstanceId, std::nullopt);

    clock.advance(3600);
    ASSERT_EQ(adopt().error, "");
    EXPECT_EQ(loadInPlace(helper())->adoptedAt, "2026-05-01T10:30:00Z");
}

// The record is written before the recovery agent is enabled and isn't rolled back, so the server
// stays adopted although the call reports an error.
TEST_F(AdoptionTest, AFailedRecoveryInstallationIsTheErrorAndKeepsTheRecord) {
    arrangeAdoptableServer();
    failing("enable");
    const CallOutcome outcome = adopt();
    EXPECT_EQ(outcome.error, "Could not enable the recovery controller: Boom: enable");
    EXPECT_TRUE(outcome.reply.is_null());
    EXPECT_TRUE(loadInPlace(helper()).has_value());
}

TEST_F(AdoptionTest, ReleaseRemovesTheRecordAndTheRecoveryAgentOnly) {
    arrangeAdoptableServer();
    ASSERT_EQ(adopt().error, "");
    // Marks the recovery job as loaded, as a real bootstrap would leave it. The call log is then
    // cleared so that adoption's own bootstrap doesn't count against release.
    markLoaded(::getpid(), kRecoveryLabel);
    std::filesystem::remove(launchctlFolder() / "calls");
    const std::string agentBytes = readFile(plist());

    const CallOutcome outcome = release();
    ASSERT_EQ(outcome.error, "");
    EXPECT_EQ(outcome.reply.at("ok"), true);
    EXPECT_EQ(outcome.reply.at("message"), "Kiv Control released your server; it keeps running untouched");
    EXPECT_EQ(outcome.reply.at("details").at("managedInPlace"), false);
    EXPECT_FALSE(std::filesystem::exists(helper().paths().inPlaceURL()));
    EXPECT_FALSE(std::filesystem::exists(helper().paths().recoveryPlistURL()));
    EXPECT_TRUE(std::filesystem::exists(helper().paths().stableHelper()));
    // The one bootout names the recovery job; the server's job stays loaded and its agent file
    // keeps the same bytes.
    EXPECT_EQ(callsOf("bootout"), std::vector<std::string>{"bootout " + target(kRecoveryLabel)});
    EXPECT_TRUE(callsOf("bootstrap").empty());
    EXPECT_TRUE(loaded());
    EXPECT_EQ(readFile(plist()), agentBytes);
}

// Nothing was adopted here, so there is no record or recovery file to remove. The bootout is still
// tried, and its failure doesn't reach the caller.
TEST_F(AdoptionTest, ReleaseSucceedsWhateverIsMissingOrFails) {
    failing("bootout");
    const CallOutcome outcome = release();
    EXPECT_EQ(outcome.error, "");
    EXPECT_EQ(outcome.reply.at("message"), "Kiv Control released your server; it keeps running untouched");
    EXPECT_EQ(callsOf("bootout"), std::vector<std::string>{"bootout " + target(kRecoveryLabel)});
}

TEST_F(AdoptionTest, BothSubcommandsRunOnlyUnderTheOperationLock) {
    arrangeAdoptableServer();
    // Held by the test process while runHelper starts another one, so both commands meet a lock
    // owned by someone else. They must report it as JSON on standard output with exit status 1,
    // and adoption must leave no record.
    MutationLock held(helper());
    for (const std::string command : {"adopt-in-place", "release-in-place"}) {
        SCOPED_TRACE(command);
        const ProgramRun run = runHelper({command}, environment_);
        EXPECT_EQ(run.exitStatus, 1);
        EXPECT_EQ(nlohmann::json::parse(run.standardOutput).at("message"),
                  "Another Kiv Control lifecycle operation is running. This lock is crash-safe; retry after the "
                  "current helper exits.");
    }
    EXPECT_FALSE(std::filesystem::exists(helper().paths().inPlaceURL()));
}

}  // namespace
