// The judgements the drain wait makes on one maintenance status: does it prove a safe restart for
// this operation, and what does the user read while it does not.

#include <gtest/gtest.h>

#include <functional>

#include "server_answers/drain_wait.h"
#include "text/timestamps.h"

namespace {

using nlohmann::json;
using Strings = std::vector<std::string>;

// 2026-05-01T09:30:00Z
const std::chrono::system_clock::time_point kNow{std::chrono::seconds(1777627800)};

MaintenanceLease receipt() {
    MaintenanceLease lease;
    lease.id = "lease-1";
    lease.operationId = "operation-1";
    lease.nonce = "nonce";
    lease.nonceSha256 = std::string(64, 'a');
    lease.operationKind = "server_restart";
    lease.scope = "cross_boot";
    lease.postcondition = "authorized_successor_adopted";
    lease.authorizedSuccessorGenerations = {"gen-2"};
    lease.serverInstanceId = "instance-1";
    lease.sourceBootId = "boot-1";
    lease.sourceGenerationId = "gen-1";
    lease.bootId = "boot-1";
    lease.generationId = "gen-1";
    return lease;
}

MaintenanceLease sameBootReceipt(double expiresInSeconds) {
    MaintenanceLease lease = receipt();
    lease.scope = "same_boot";
    lease.expiresAt = timestamps::secondsSince2001(kNow) + expiresInSeconds;
    return lease;
}

// Draining, nothing running, every confirmation given for the receipt's identity.
json provingStatus() {
    return {{"managed", true},
            {"contractVersion", 2},
            {"safeToRestart", true},
            {"lifecycle",
             {{"state", "draining"},
              {"activeTotal", 0},
              {"activeByKind", json::object()},
              {"restartProof",
               {{"valid", true},
                {"leaseMatches", true},
                {"operationMatches", true},
                {"nonceMatches", true},
                {"sourceIdentityMatches", true},
                {"serverInstanceId", "instance-1"},
                {"bootId", "boot-1"},
                {"generationId", "gen-1"}}}}}};
}

json& proof(json& status) { return status["lifecycle"]["restartProof"]; }

struct ProofCase {
    const char* name;
    std::function<void(json&)> change;
    MaintenanceLease operation;
    bool proves;
};

TEST(RestartProof, HoldsOnlyWhenEveryConditionDoes) {
    const std::vector<ProofCase> cases = {
        {"proving status", [](json&) {}, receipt(), true},
        {"stale sessions never block", [](json& s) { s["staleTranscriptionSessions"] = 3; }, receipt(), true},
        {"not safe to restart", [](json& s) { s["safeToRestart"] = false; }, receipt(), false},
        {"safeToRestart missing", [](json& s) { s.erase("safeToRestart"); }, receipt(), false},
        {"safeToRestart as text", [](json& s) { s["safeToRestart"] = "true"; }, receipt(), false},
        {"lifecycle not an object", [](json& s) { s["lifecycle"] = "draining"; }, receipt(), false},
        {"no proof", [](json& s) { s["lifecycle"].erase("restartProof"); }, receipt(), false},
        {"proof not valid", [](json& s) { proof(s)["valid"] = false; }, receipt(), false},
        {"lease differs", [](json& s) { proof(s)["leaseMatches"] = false; }, receipt(), false},
        {"operation differs", [](json& s) { proof(s)["operationMatches"] = false; }, receipt(), false},
        {"nonce as text", [](json& s) { proof(s)["nonceMatches"] = "true"; }, receipt(), false},
        {"source identity missing", [](json& s) { proof(s).erase("sourceIdentityMatches"); }, receipt(), false},
        {"proof for another instance", [](json& s) { proof(s)["serverInstanceId"] = "instance-2"; }, receipt(), false},
        {"proof for another boot", [](json& s) { proof(s)["bootId"] = "boot-2"; }, receipt(), false},
        {"proof without generation", [](json& s) { proof(s).erase("generationId"); }, receipt(), false},
        {"accepting", [](json& s) { s["lifecycle"]["state"] = "accepting"; }, receipt(), false},
        {"work running", [](json& s) { s["lifecycle"]["activeTotal"] = 1; }, receipt(), false},
        {"active total missing", [](json& s) { s["lifecycle"].erase("activeTotal"); }, receipt(), false},
        {"active total as text", [](json& s) { s["lifecycle"]["activeTotal"] = "0"; }, receipt(), false},
        {"same boot before expiry", [](json&) {}, sameBootReceipt(1), true},
        {"same boot expiring now", [](json&) {}, sameBootReceipt(0), false},
        {"same boot expired", [](json&) {}, sameBootReceipt(-30), false},
    };
    for (const auto& proofCase : cases) {
        json status = provingStatus();
        proofCase.change(status);
        EXPECT_EQ(restartProofMatches(status, proofCase.operation, kNow), proofCase.proves) << proofCase.name;
    }
}

TEST(RestartProof, ACrossBootReceiptHasNoTimeCondition) {
    MaintenanceLease lease = receipt();
    lease.expiresAt = timestamps::secondsSince2001(kNow) - 3600;
    EXPECT_TRUE(restartProofMatches(provingStatus(), lease, kNow));
}

struct BlockerCase {
    const char* name;
    std::function<void(json&)> change;
    Strings blockers;
};

TEST(RestartBlockers, NameWhatStillHoldsTheDrain) {
    const std::vector<BlockerCase> cases = {
        {"nothing blocks", [](json&) {}, {}},
        {"empty payload", [](json& s) { s = json::object(); }, {}},
        {"running work by kind, counts above zero, names ascending",
         [](json& s) {
             s["lifecycle"]["activeByKind"] = {
                 {"transcription", 2}, {"chat", 1}, {"idle", 0}, {"half", 1.5}, {"text", "3"}, {"negative", -1}};
         },
         {"chat=1", "transcription=2"}},
        {"activeByKind not an object", [](json& s) { s["lifecycle"]["activeByKind"] = json::array({1}); }, {}},
        {"one receiving upload",
         [](json& s) { s["videoUploads"] = {{"blocksRestart", true}, {"receiving", 1}}; },
         {"video upload (receiving=1)"}},
        {"receiving and finalizing",
         [](json& s) { s["videoUploads"] = {{"blocksRestart", true}, {"receiving", 2}, {"finalizing", 1}}; },
         {"video upload (receiving=2, finalizing=1)"}},
        {"blocking uploads without counts",
         [](json& s) { s["videoUploads"] = {{"blocksRestart", true}, {"receiving", 0}}; },
         {"video upload"}},
        {"uploads that do not block",
         [](json& s) { s["videoUploads"] = {{"blocksRestart", false}, {"receiving", 3}}; },
         {}},
        {"shutting down", [](json& s) { s["shuttingDown"] = true; }, {"server shutting down"}},
        {"gate with a reason",
         [](json& s) { s["lifecycle"]["blockedGate"] = {{"reason", "meeting capture"}}; },
         {"gate blocked: meeting capture"}},
        {"gate without a reason", [](json& s) { s["lifecycle"]["blockedGate"] = {{"reason", 4}}; }, {"gate blocked: unknown"}},
        {"gate not an object", [](json& s) { s["lifecycle"]["blockedGate"] = "meeting"; }, {}},
        {"nonce refused", [](json& s) { proof(s)["nonceMatches"] = false; }, {"proof nonce mismatch"}},
        {"empty proof for another server",
         [](json& s) { proof(s) = json::object(); },
         {"proof lease mismatch", "proof operation id mismatch", "proof nonce mismatch", "proof source identity mismatch",
          "server instance changed", "server rebooted", "generation changed"}},
        {"valid flag alone has no text", [](json& s) { proof(s)["valid"] = false; s["safeToRestart"] = false; }, {}},
        {"accepting", [](json& s) { s["lifecycle"]["state"] = "accepting"; }, {"lifecycle state is accepting"}},
        {"stale sessions", [](json& s) { s["staleTranscriptionSessions"] = 2; }, {"(2 stale session(s), not blocking)"}},
        {"no stale sessions", [](json& s) { s["staleTranscriptionSessions"] = 0; }, {}},
        {"everything at once, in reading order",
         [](json& s) {
             s["lifecycle"]["activeByKind"] = {{"chat", 1}};
             s["videoUploads"] = {{"blocksRestart", true}, {"finalizing", 1}};
             s["shuttingDown"] = true;
             s["lifecycle"]["blockedGate"] = json::object();
             proof(s)["generationId"] = "gen-9";
             s["lifecycle"]["state"] = "accepting";
             s["staleTranscriptionSessions"] = 1;
         },
         {"chat=1", "video upload (finalizing=1)", "server shutting down", "gate blocked: unknown", "generation changed",
          "lifecycle state is accepting", "(1 stale session(s), not blocking)"}},
    };
    for (const auto& blockerCase : cases) {
        json status = provingStatus();
        blockerCase.change(status);
        EXPECT_EQ(restartBlockers(status, receipt()), blockerCase.blockers) << blockerCase.name;
    }
}

TEST(DrainLabel, SaysWhatBlocksOrThatNothingWasReported) {
    EXPECT_EQ(drainLabel({}), "restart proof (no cause reported)");
    EXPECT_EQ(drainLabel({"video upload (receiving=1)"}), "video upload (receiving=1)");
    EXPECT_EQ(drainLabel({"chat=1", "server shutting down"}), "chat=1, server shutting down");
}

}  // namespace
