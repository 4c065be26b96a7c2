// The drain lease against the fake server: what the helper commits and sends, the receipt it keeps,
// how it resumes a receipt, and adoption and release by the successor.

#include <gtest/gtest.h>

#include <regex>

#include "lease_fixture.h"
#include "encoding/digests.h"
#include "files/full_disk.h"
#include "http/json_body.h"
#include "space/lifecycle_room.h"
#include "server_answers/maintenance_status.h"
#include "text/timestamps.h"
#include "support/machine/small_disk.h"
#include "support/test_files.h"

namespace {

using nlohmann::json;

const char* kCommitRefused = "The server refused to commit the credentialed maintenance gate.";
const char* kAdoptionFailed = "The successor could not durably adopt the maintenance operation.";

class LeaseClient : public LeaseServerTest {};

TEST_F(LeaseClient, WithNothingListeningAndNoReceiptNothingIsSent) {
    shareToken();
    for (const char* kind : {"server_restart", "server_stop", "same_boot_maintenance"}) {
        EXPECT_EQ(acquireMaintenanceLeaseIfNeeded(helper(), OwnershipSnapshot{}, kind, {kSuccessor}), std::nullopt)
            << kind;
    }
    EXPECT_TRUE(server.requests().empty());
}

TEST_F(LeaseClient, ARunningServerIsDrainedUnderANewCredentialedOperation) {
    const json identity = shareToken();

    std::optional<MaintenanceLease> lease;
    const std::string progress = progressOf([&] {
        lease = acquireMaintenanceLeaseIfNeeded(helper(), runningServer(), "server_update",
                                                {kSuccessor, "", "6.30.0-0123456789ab", kSuccessor, "6.29.9-aaaaaaaaaaaa"});
    });

    ASSERT_TRUE(lease);
    EXPECT_EQ(progress, "Draining active work safely…\n") << "the proof held on the first pass";
    EXPECT_TRUE(std::regex_match(lease->nonce, std::regex("[A-Za-z0-9_-]{43}"))) << lease->nonce;
    EXPECT_EQ(lease->nonceSha256, tokenDigest(lease->nonce));
    EXPECT_TRUE(std::regex_match(lease->operationId, std::regex("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}")))
        << lease->operationId;
    EXPECT_EQ(lease->operationKind, "server_update");
    EXPECT_EQ(lease->scope, "cross_boot");
    EXPECT_EQ(lease->postcondition, "authorized_successor_adopted");
    EXPECT_EQ(lease->authorizedSuccessorGenerations,
              (std::vector<std::string>{"6.29.9-aaaaaaaaaaaa", "6.30.0-0123456789ab", kSuccessor}));
    EXPECT_EQ(lease->serverInstanceId, identity.at("serverInstanceId").get<std::string>());
    EXPECT_EQ(lease->bootId, identity.at("bootId").get<std::string>());
    EXPECT_EQ(lease->sourceBootId, identity.at("bootId").get<std::string>());
    EXPECT_EQ(lease->generationId, identity.at("generationId").get<std::string>());
    EXPECT_EQ(lease->sourceGenerationId, identity.at("generationId").get<std::string>());
    EXPECT_EQ(lease->expiresAt, std::nullopt);
    EXPECT_EQ(receiptOnDisk(), lease);

    auto status = maintenanceStatus(helper(), lease);
    ASSERT_TRUE(status);
    EXPECT_EQ((*status)["lifecycle"]["state"], "draining");
    EXPECT_EQ((*status)["lifecycle"]["operation"]["leaseId"], lease->id);

    // The drain carries the digest of the credential, never the credential, in sorted compact JSON.
    auto drains = requestsTo("/api/maintenance/drain");
    ASSERT_EQ(drains.size(), 1u);
    const json expectedBody = {{"authorizedSuccessorGenerations", lease->authorizedSuccessorGenerations},
                               {"bootId", lease->bootId},
                               {"generationId", lease->generationId},
                               {"serverInstanceId", lease->serverInstanceId},
                               {"nonceSha256", lease->nonceSha256},
                               {"operationId", lease->operationId},
                               {"operationKind", "server_update"},
                               {"postcondition", "authorized_successor_adopted"},
                               {"scope", "cross_boot"}};
    EXPECT_EQ(drains[0].at("body"), jsonBody(expectedBody));
    EXPECT_EQ(drains[0].at("method"), "POST");
    EXPECT_EQ(header(drains[0], "x-kiv-token"), kToken);
    EXPECT_EQ(header(drains[0], "content-type"), "application/json");
    EXPECT_EQ(header(drains[0], "x-kiv-maintenance-nonce"), "(absent)");
    EXPECT_EQ(header(drains[0], "x-kiv-maintenance-lease"), "(absent)");

    // The wait asked with the new operation's credential.
    auto statusReads = requestsTo("/api/maintenance/status");
    ASSERT_GE(statusReads.size(), 2u);
    EXPECT_EQ(header(statusReads[1], "x-kiv-maintenance-lease"), lease->id);
    EXPECT_EQ(header(statusReads[1], "x-kiv-maintenance-operation"), lease->operationId);
    EXPECT_EQ(header(statusReads[1], "x-kiv-maintenance-nonce"), lease->nonce);
}

TEST_F(LeaseClient, ASameBootOperationMayHaveNoSuccessorAndExpiresInTwoMinutes) {
    shareToken();
    // The wait for the drain sleeps on the test's clock as often as the fake server takes to
    // answer, so the expiry is held between the clock before the call and after it.
    const double askedAt = timestamps::secondsSince2001(clock.now());
    auto lease = acquireMaintenanceLeaseIfNeeded(helper(), runningServer(), "same_boot_maintenance", {});
    const double answeredAt = timestamps::secondsSince2001(clock.now());

    ASSERT_TRUE(lease);
    EXPECT_EQ(lease->scope, "same_boot");
    EXPECT_EQ(lease->postcondition, "same_boot_idle");
    EXPECT_GE(lease->expiresAt, askedAt + 120);
    EXPECT_LE(lease->expiresAt, answeredAt + 120);
    const json body = lastBody("/api/maintenance/drain");
    EXPECT_EQ(body.at("authorizedSuccessorGenerations"), json::array());
    EXPECT_EQ(body.at("ttlMs"), 120000);
}

TEST_F(LeaseClient, ACrossBootOperationWithoutASuccessorIsRefusedBeforeAnyDrain) {
    shareToken();
    for (const std::vector<std::string>& successors : {std::vector<std::string>{}, std::vector<std::string>{"", ""}}) {
        EXPECT_EQ(helperErrorOf([&] { acquireMaintenanceLeaseIfNeeded(helper(), runningServer(), "server_restart", successors); }),
                  "Cross-boot maintenance requires exact authorized successor generations.");
    }
    EXPECT_TRUE(requestsTo("/api/maintenance/drain").empty());
    EXPECT_EQ(receiptOnDisk(), std::nullopt);
}

// The refusal names what was asked for: a stop says Stop, every other operation restarts the server.
TEST_F(LeaseClient, ListenersLaunchdDoesNotOwnAreNeverDrained) {
    shareToken();
    OwnershipSnapshot notLoaded = runningServer();
    notLoaded.serviceLoaded = false;
    OwnershipSnapshot noServiceProcess = runningServer();
    noServiceProcess.servicePID.reset();
    const struct {
        const char* kind;
        const char* refusal;
    } refusals[] = {
        {"server_restart", "Restart refused because listener ownership cannot be verified."},
        {"server_update", "Restart refused because listener ownership cannot be verified."},
        {"server_stop", "Stop refused because listener ownership cannot be verified."},
    };
    for (const auto& refused : refusals) {
        for (const auto& snapshot : {notLoaded, noServiceProcess}) {
            EXPECT_EQ(helperErrorOf([&] { acquireMaintenanceLeaseIfNeeded(helper(), snapshot, refused.kind, {kSuccessor}); }),
                      refused.refusal)
                << refused.kind;
        }
    }
    EXPECT_TRUE(server.requests().empty());
}

TEST_F(LeaseClient, AServerWithoutTheLeaseContractOrAWholeIdentityIsRefused) {
    const std::string rev4 =
        "The running server lacks the rev4 credentialed maintenance contract required for safe lifecycle changes.";
    const std::vector<std::tuple<const char*, json, std::string>> cases = {
        {"managed contract 1", {{"contractVersion", 1}}, rev4},
        {"not managed", {{"managed", false}}, rev4},
        {"contract version as text", {{"contractVersion", "2"}}, rev4},
        {"empty boot id", {{"bootId", ""}}, "Managed maintenance identity is incomplete."},
        {"no instance id", {{"serverInstanceId", nullptr}}, "Managed maintenance identity is incomplete."},
    };
    shareToken();
    for (const auto& [name, overlay, sentence] : cases) {
        server.configure({{"status", overlay}});
        EXPECT_EQ(helperErrorOf([&] { acquireMaintenanceLeaseIfNeeded(helper(), runningServer(), "server_restart", {kSuccessor}); }),
                  sentence)
            << name;
    }
    server.configure({{"status", json::object()}});
    server.script(json::array({{{"path", "/api/maintenance/status"}, {"status", 503}, {"json", json::object()}}}));
    EXPECT_EQ(helperErrorOf([&] { acquireMaintenanceLeaseIfNeeded(helper(), runningServer(), "server_restart", {kSuccessor}); }),
              rev4);
    EXPECT_TRUE(requestsTo("/api/maintenance/drain").empty());
}

TEST_F(LeaseClient, ADrainWithoutALeaseIdentifierIsRefusedAndLeavesNoReceipt) {
    const std::vector<std::pair<const char*, json>> refusals = {
        {"refused with 503", {{"drainRefusal", 503}}},
        {"empty leaseId even with lease.id", {{"drainReply", {{"leaseId", ""}}}}},
        {"no identifier at all", {{"drainReply", {{"leaseId", nullptr}, {"lease", nullptr}}}}},
        {"lease.id not a string", {{"drainReply", {{"leaseId", nullptr}, {"lease", {{"id", 7}}}}}}},
    };
    for (const auto& [name, settings] : refusals) {
        server.reset();
        shareToken();
        server.configure(settings);
        EXPECT_EQ(helperErrorOf([&] { acquireMaintenanceLeaseIfNeeded(helper(), runningServer(), "server_restart", {kSuccessor}); }),
                  kCommitRefused)
            << name;
        EXPECT_EQ(receiptOnDisk(), std::nullopt) << name;
    }
}

TEST_F(LeaseClient, ALeaseIdThatIsNotAStringFallsBackToTheLeaseObject) {
    shareToken();
    server.configure({{"drainReply", {{"leaseId", 7}}}});
    auto lease = acquireMaintenanceLeaseIfNeeded(helper(), runningServer(), "server_restart", {kSuccessor});
    ASSERT_TRUE(lease);
    auto status = maintenanceStatus(helper(), lease);
    ASSERT_TRUE(status);
    EXPECT_EQ(lease->id, (*status)["lifecycle"]["operation"]["leaseId"].get<std::string>());
}

// --- A receipt already on disk ------------------------------------------------------------------

TEST_F(LeaseClient, AReceiptIsAnsweredUnchangedWhenNothingListens) {
    shareToken();
    const MaintenanceLease lease = commitUpdate();
    const size_t sent = server.requests().size();

    EXPECT_EQ(acquireMaintenanceLeaseIfNeeded(helper(), OwnershipSnapshot{}, "same_boot_maintenance", {"other"}), lease);
    EXPECT_EQ(server.requests().size(), sent);
}

TEST_F(LeaseClient, AnExpiredSameBootReceiptIsClearedWithoutAsking) {
    shareToken();
    MaintenanceLease lease = commitUpdate();
    lease.scope = "same_boot";
    lease.expiresAt = timestamps::secondsSince2001(clock.now());
    saveMaintenanceLease(helper(), lease);
    const size_t sent = server.requests().size();

    EXPECT_EQ(helperErrorOf([&] { acquireMaintenanceLeaseIfNeeded(helper(), runningServer()); }),
              "A stale same-boot maintenance receipt was cleared. Retry the operation.");
    EXPECT_EQ(receiptOnDisk(), std::nullopt);
    EXPECT_EQ(server.requests().size(), sent);
}

// A receipt that does not match the operation the server holds is kept, and the reply says what
// opens the server: its own receipt back, since waiting or Repair cannot.
TEST_F(LeaseClient, AReceiptTheServerCannotAuthenticateIsKeptAndTheRemedyNamed) {
    shareToken();
    MaintenanceLease lease = commitUpdate();
    lease.nonceSha256 = std::string(64, 'f');
    saveMaintenanceLease(helper(), lease);

    EXPECT_EQ(helperErrorOf([&] { acquireMaintenanceLeaseIfNeeded(helper(), runningServer()); }),
              "Nothing was changed: the server keeps its admissions closed for an update or restart made earlier, "
              "and this computer no longer holds the receipt that reopens them. Put maintenance-lease.json back into "
              "~/.kiv-glasses from the Trash or from a backup of your home folder, then try again.");
    EXPECT_EQ(receiptOnDisk(), lease);
}

// The server's answer is the fact: a receipt whose operation the accepting server no longer holds
// (released, only the receipt's deletion lost) is over. Stop, Repair, Update and Install then commit
// their own operation instead of refusing, and say that the receipt was cleared; unless launchd's job
// does not own the listener, or the server has not finished starting (not healthy yet), whose word
// counts for nothing.
TEST_F(LeaseClient, AReceiptTheAcceptingServerNoLongerHoldsIsClearedAndANewOperationCommitted) {
    shareToken();
    const MaintenanceLease ended = commitUpdate();
    // The server forgets the operation (and everything else a test set); the receipt stays.
    server.reset();
    shareToken();
    const char* refused =
        "The server did not confirm the maintenance operation of the receipt on this computer, so nothing was "
        "changed. Wait a minute for the server to finish starting, then try again.";
    EXPECT_EQ(helperErrorOf([&] { acquireMaintenanceLeaseIfNeeded(helper(), runningServer(), "server_stop", {kSuccessor}); }),
              refused)
        << "a server without a healthy answer yet";
    server.script(json::array({{{"path", "/api/health"},
                                {"json", {{"status", "ok"}, {"server", "ok"}, {"features", {{"claude", true}}}}}}}));
    OwnershipSnapshot foreign = runningServer();
    foreign.serviceLoaded = false;
    EXPECT_EQ(helperErrorOf([&] { acquireMaintenanceLeaseIfNeeded(helper(), foreign, "server_stop", {kSuccessor}); }),
              refused);
    EXPECT_EQ(receiptOnDisk(), ended);

    std::optional<MaintenanceLease> committed;
    const std::string progress = progressOf(
        [&] { committed = acquireMaintenanceLeaseIfNeeded(helper(), runningServer(), "server_stop", {kSuccessor}); });

    ASSERT_TRUE(committed);
    EXPECT_EQ(progress,
              "The server no longer holds the maintenance operation of the receipt on this computer; the receipt was "
              "cleared.\nDraining active work safely…\n");
    EXPECT_EQ(committed->operationKind, "server_stop");
    EXPECT_NE(committed->operationId, ended.operationId);
    EXPECT_EQ(receiptOnDisk(), committed);
    EXPECT_EQ(requestsTo("/api/maintenance/drain").size(), 1u);
}

// The stop's receipt names the version of the server that granted it, for the reply that has to
// say which version opens it once nothing else on this computer knows.
TEST_F(LeaseClient, TheReceiptKeepsTheVersionOfTheGrantingServer) {
    const json identity = shareToken();
    EXPECT_EQ(commitUpdate().sourceServerVersion, identity.at("serverVersion").get<std::string>());
}

TEST_F(LeaseClient, TheSameServerStillHoldingTheReceiptIsWaitedOnNotDrainedAgain) {
    shareToken();
    const MaintenanceLease lease = commitUpdate();

    std::optional<MaintenanceLease> resumed;
    const std::string progress = progressOf(
        [&] { resumed = acquireMaintenanceLeaseIfNeeded(helper(), runningServer(), "server_stop", {"other"}); });

    EXPECT_EQ(resumed, lease);
    EXPECT_EQ(progress, "Draining active work safely…\n");
    EXPECT_EQ(requestsTo("/api/maintenance/drain").size(), 1u);
}

TEST_F(LeaseClient, AReceiptCarriedAcrossARestartIsRefreshedToTheNewBoot) {
    shareToken();
    const MaintenanceLease lease = commitUpdate();
    restartAsSuccessor();
    const json identity = server.configure(json::object());

    std::optional<MaintenanceLease> resumed;
    const std::string progress =
        progressOf([&] { resumed = acquireMaintenanceLeaseIfNeeded(helper(), runningServer()); });

    ASSERT_TRUE(resumed);
    EXPECT_EQ(progress, "") << "no drain wait on a restarted server";
    EXPECT_EQ(resumed->bootId, identity.at("bootId").get<std::string>());
    EXPECT_EQ(resumed->serverInstanceId, identity.at("serverInstanceId").get<std::string>());
    EXPECT_EQ(resumed->generationId, kSuccessor);
    EXPECT_EQ(resumed->sourceBootId, lease.sourceBootId);
    EXPECT_EQ(resumed->nonce, lease.nonce);
    EXPECT_EQ(receiptOnDisk(), resumed);
    EXPECT_TRUE(requestsTo("/api/maintenance/drain").empty());
}

// --- Adoption and release ------------------------------------------------------------------------

TEST_F(LeaseClient, TheSuccessorAdoptsAndTheReleaseReopensAdmissions) {
    shareToken();
    const MaintenanceLease lease = commitUpdate();
    restartAsSuccessor();
    auto status = maintenanceStatus(helper(), lease);
    ASSERT_TRUE(status);
    EXPECT_EQ((*status)["lifecycle"]["state"], "draining") << "the committed operation outlived the restart";
    EXPECT_EQ((*status)["lifecycle"]["operation"]["carriedAcrossBoot"], true);

    const MaintenanceLease adopted = adoptMaintenanceOperation(helper(), lease, *status);

    EXPECT_EQ(adopted.serverInstanceId, (*status)["serverInstanceId"].get<std::string>());
    EXPECT_EQ(adopted.bootId, (*status)["bootId"].get<std::string>());
    EXPECT_EQ(adopted.generationId, kSuccessor);
    EXPECT_EQ(adopted.sourceBootId, lease.sourceBootId);
    EXPECT_EQ(adopted.sourceGenerationId, lease.sourceGenerationId);
    EXPECT_EQ(receiptOnDisk(), adopted);
    auto adoptions = requestsTo("/api/maintenance/drain/adopt");
    ASSERT_EQ(adoptions.size(), 1u);
    EXPECT_EQ(json::parse(adoptions[0].at("body").get<std::string>()),
              json({{"serverInstanceId", adopted.serverInstanceId},
                    {"bootId", adopted.bootId},
                    {"generationId", kSuccessor},
                    {"operationId", lease.operationId},
                    {"nonce", lease.nonce}}));
    EXPECT_EQ(header(adoptions[0], "x-kiv-maintenance-lease"), lease.id);
    EXPECT_EQ(header(adoptions[0], "x-kiv-maintenance-nonce"), lease.nonce);
    EXPECT_EQ(header(adoptions[0], "x-kiv-token"), kToken);

    EXPECT_TRUE(releaseMaintenanceLease(helper(), adopted));

    EXPECT_EQ(receiptOnDisk(), std::nullopt);
    EXPECT_EQ(lastBody("/api/maintenance/drain/release"),
              json({{"serverInstanceId", adopted.serverInstanceId},
                    {"bootId", adopted.bootId},
                    {"generationId", kSuccessor},
                    {"operationId", lease.operationId},
                    {"nonce", lease.nonce}}));
    EXPECT_EQ((*maintenanceStatus(helper()))["lifecycle"]["state"], "accepting");
}

// The disk fills between the server's confirmation and the receipt's save: the successor holds the
// operation all the same, so the adoption stands on the lease it answered with and the release
// that follows (which needs no room) reopens the server; the receipt on disk is the one it clears.
TEST_F(LeaseClient, AnAdoptionWhoseReceiptCannotBeSavedOnAFullDiskStillStands) {
    shareToken();
    const MaintenanceLease lease = commitUpdate();
    restartAsSuccessor();
    auto status = maintenanceStatus(helper(), lease);
    ASSERT_TRUE(status);
    std::string whyNot;
    const auto disk = SmallDisk::tryMount(helper().paths().maintenanceLeaseURL().parent_path(), 256 * 1024, whyNot);
    if (!disk) GTEST_SKIP() << whyNot;
    disk->fill();

    const MaintenanceLease adopted = adoptMaintenanceOperation(helper(), lease, *status);

    EXPECT_EQ(adopted.generationId, kSuccessor);
    EXPECT_EQ(adopted.bootId, (*status)["bootId"].get<std::string>());
    EXPECT_EQ(receiptOnDisk(), lease) << "the receipt on disk changed on a full disk";
    EXPECT_TRUE(releaseMaintenanceLease(helper(), adopted));
    EXPECT_EQ(receiptOnDisk(), std::nullopt);
    EXPECT_EQ((*maintenanceStatus(helper()))["lifecycle"]["state"], "accepting");
    disk->makeRoom();
}

// The server refuses when its own write fails, and the folder where it keeps its state is out of
// room: each refusal keeps its sentence, says where the server stands and what the user can do.
TEST_F(LeaseClient, ARefusalWhereTheServersFolderIsFullNamesTheDiskAndWhereTheServerStands) {
    shareToken();
    const MaintenanceLease lease = commitUpdate();
    restartAsSuccessor();
    std::string whyNot;
    const auto disk = SmallDisk::tryMount(helper().paths().maintenanceLeaseURL().parent_path(), 256 * 1024, whyNot);
    if (!disk) GTEST_SKIP() << whyNot;
    disk->fill();
    const std::string advice = " There is not enough free space on this computer. Free some space, then try again.";

    server.configure({{"adoptRefused", true}});
    auto status = maintenanceStatus(helper(), lease);
    ASSERT_TRUE(status);
    EXPECT_EQ(helperErrorOf([&] { adoptMaintenanceOperation(helper(), lease, *status); }),
              kAdoptionFailed + std::string(" The server is running with its admissions closed.") + advice);
    EXPECT_EQ(receiptOnDisk(), lease);

    // The successor's operation is forgotten and the receipt gone: a server that serves, asked again.
    server.reset();
    clearMaintenanceLease(helper());
    server.configure({{"token", kToken}, {"drainRefusal", 507}});
    // Room for the commit itself (its receipt and the server's record), not for the whole change.
    disk->makeRoom();
    disk->fill(kRoomToRecordACommit);
    EXPECT_EQ(helperErrorOf([&] { acquireMaintenanceLeaseIfNeeded(helper(), runningServer(), "server_stop", {kSuccessor}); }),
              kCommitRefused + std::string(" The server is still running.") + advice);
    EXPECT_EQ(receiptOnDisk(), std::nullopt);
    disk->makeRoom();
}

// Short of the room the commit's records take (no block, no file, one file where two are written),
// the helper refuses before it asks the server to commit, saying what the disk is short of:
// nothing is committed, no receipt and no file of its own is left; once there is room, the same
// commit goes through.
TEST_F(LeaseClient, ACommitShortOfRoomIsRefusedBeforeTheServerIsAsked) {
    struct ShortOfRoom {
        const char* name;
        std::function<void(const SmallDisk&)> useUp;
        std::string_view advice;
    };
    const std::vector<ShortOfRoom> cases = {
        {"no block", [](const SmallDisk& disk) { disk.fill(); }, kNoSpaceAdvice},
        {"no file", [](const SmallDisk& disk) { disk.useUpFiles(); }, kNoNewFileAdvice},
        {"one file", [](const SmallDisk& disk) { disk.useUpFiles(1); }, kNoNewFileAdvice},
    };
    shareToken();
    const std::filesystem::path serversFolder = helper().paths().maintenanceLeaseURL().parent_path();
    for (const ShortOfRoom& shortOfRoom : cases) {
        SCOPED_TRACE(shortOfRoom.name);
        std::string whyNot;
        const auto disk = SmallDisk::tryMount(serversFolder, 256 * 1024, whyNot, 64);
        if (!disk) GTEST_SKIP() << whyNot;
        const std::vector<std::string> before = namesIn(serversFolder);
        shortOfRoom.useUp(*disk);
        const std::vector<std::string> filled = namesIn(serversFolder);

        EXPECT_EQ(helperErrorOf([&] { acquireMaintenanceLeaseIfNeeded(helper(), runningServer(), "server_stop", {kSuccessor}); }),
                  "There is no room to record the stop, so nothing was changed. The server is still running. " +
                      std::string(shortOfRoom.advice));
        EXPECT_TRUE(requestsTo("/api/maintenance/drain").empty()) << "the server was asked to commit";
        EXPECT_EQ(namesIn(serversFolder), filled);

        disk->makeRoom();
        EXPECT_EQ(namesIn(serversFolder), before);
        std::optional<MaintenanceLease> committed;
        progressOf([&] { committed = acquireMaintenanceLeaseIfNeeded(helper(), runningServer(), "server_stop", {kSuccessor}); });
        EXPECT_TRUE(committed);
        EXPECT_EQ(receiptOnDisk(), committed);
        server.reset();
        server.configure({{"token", kToken}});
        clearMaintenanceLease(helper());
    }
}

// The receipt's room is a block, taken before the commit; a receipt longer than that (the granting
// server's version thousands of characters long) meets the full disk once the server has committed. The
// helper then ends the operation it opened, so the server is not left closed without its receipt,
// and says nothing was changed; an operation the server will not end (a cross-boot one, which only
// its successor may release) is named as still closing the server.
TEST_F(LeaseClient, AReceiptThatCannotBeSavedOnceCommittedEndsTheOperationItOpened) {
    shareToken();
    std::string whyNot;
    const auto disk = SmallDisk::tryMount(helper().paths().maintenanceLeaseURL().parent_path(), 256 * 1024, whyNot);
    if (!disk) GTEST_SKIP() << whyNot;
    server.configure({{"serverVersion", std::string(12000, '6')}});
    disk->fill(kRoomToRecordACommit);

    EXPECT_EQ(helperErrorOf([&] { acquireMaintenanceLeaseIfNeeded(helper(), runningServer(), "same_boot_maintenance", {}); }),
              "There is no room to record the maintenance, so nothing was changed. The server is still running. " +
                  std::string(kNoSpaceAdvice));
    EXPECT_EQ(requestsTo("/api/maintenance/drain/release").size(), 1u);
    EXPECT_EQ((*maintenanceStatus(helper()))["lifecycle"]["state"], "accepting");
    EXPECT_EQ(receiptOnDisk(), std::nullopt);

    EXPECT_EQ(helperErrorOf([&] { acquireMaintenanceLeaseIfNeeded(helper(), runningServer(), "server_stop", {kSuccessor}); }),
              "Could not write durable state file. " + std::string(kNoSpaceAdvice) +
                  " The server keeps its admissions closed for the stop, and the receipt that opens them could not be "
                  "saved on this computer. Kiv Control kept what it needs to make it: once ~/.kiv-glasses takes "
                  "writes again, try again.");
    disk->makeRoom();
}

TEST_F(LeaseClient, AGenerationOutsideTheAuthorizedListIsRefusedWithoutARequest) {
    shareToken();
    const MaintenanceLease lease = commitUpdate();
    server.restart();
    server.configure({{"token", kToken}, {"generationId", "6.31.0-000000000000"}});
    auto status = maintenanceStatus(helper(), lease);
    ASSERT_TRUE(status);

    EXPECT_EQ(helperErrorOf([&] { adoptMaintenanceOperation(helper(), lease, *status); }),
              "Candidate generation is not authorized by the committed maintenance operation.");
    EXPECT_TRUE(requestsTo("/api/maintenance/drain/adopt").empty());
    EXPECT_EQ(receiptOnDisk(), lease) << "the receipt still names the drained server";
}

TEST_F(LeaseClient, AnAdoptionTheServerDoesNotConfirmKeepsTheReceipt) {
    shareToken();
    const MaintenanceLease lease = commitUpdate();
    restartAsSuccessor();
    server.configure({{"adoptRefused", true}});
    auto status = maintenanceStatus(helper(), lease);
    ASSERT_TRUE(status);

    EXPECT_EQ(helperErrorOf([&] { adoptMaintenanceOperation(helper(), lease, *status); }), kAdoptionFailed);
    EXPECT_EQ(receiptOnDisk(), lease);
    EXPECT_EQ(requestsTo("/api/maintenance/drain/adopt").size(), 1u);
}

TEST_F(LeaseClient, TheServerThatCommittedTheOperationCannotAdoptIt) {
    shareToken();
    server.configure({{"generationId", kSuccessor}});
    const MaintenanceLease lease = commitUpdate();
    auto status = maintenanceStatus(helper(), lease);
    ASSERT_TRUE(status);

    EXPECT_EQ(helperErrorOf([&] { adoptMaintenanceOperation(helper(), lease, *status); }), kAdoptionFailed);
    EXPECT_EQ(receiptOnDisk(), lease);
}

TEST_F(LeaseClient, ReleasingNothingSucceedsWithoutARequest) {
    shareToken();
    EXPECT_TRUE(releaseMaintenanceLease(helper(), std::nullopt));
    EXPECT_TRUE(server.requests().empty());
}

TEST_F(LeaseClient, AnUnconfirmedReleaseKeepsTheReceipt) {
    shareToken();
    auto lease = acquireMaintenanceLeaseIfNeeded(helper(), runningServer(), "same_boot_maintenance", {});
    ASSERT_TRUE(lease);
    server.configure({{"releaseRefused", true}});

    EXPECT_FALSE(releaseMaintenanceLease(helper(), lease));
    EXPECT_EQ(receiptOnDisk(), lease);
    EXPECT_EQ(header(requestsTo("/api/maintenance/drain/release").at(0), "x-kiv-maintenance-operation"),
              lease->operationId);

    server.configure({{"releaseRefused", false}});
    EXPECT_TRUE(releaseMaintenanceLease(helper(), lease));
    EXPECT_EQ(receiptOnDisk(), std::nullopt);
}

TEST_F(LeaseClient, ACrossBootOperationNoSuccessorAdoptedIsNotReleased) {
    shareToken();
    const MaintenanceLease lease = commitUpdate();
    EXPECT_FALSE(releaseMaintenanceLease(helper(), lease));
    EXPECT_EQ(receiptOnDisk(), lease);
}

TEST_F(LeaseClient, ANonceIsFortyThreeBase64URLCharactersAndNeverRepeats) {
    const std::string first = randomMaintenanceNonce();
    EXPECT_TRUE(std::regex_match(first, std::regex("[A-Za-z0-9_-]{43}"))) << first;
    EXPECT_NE(randomMaintenanceNonce(), first);
}

}  // namespace
