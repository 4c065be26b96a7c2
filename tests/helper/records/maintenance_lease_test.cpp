// The lease receipt: its file form and the rules that decide whether it can still prove an operation.
#include <gtest/gtest.h>

#include <functional>

#include "frame/json_writer.h"
#include "records/maintenance_lease.h"
#include "text/timestamps.h"

namespace {

using nlohmann::json;
using timestamps::timePointFromSecondsSince2001;

// Checks a maintenance lease's JSON form, when its receipt is still usable, whether it matches the
// operation in a server status, and what adoption changes. The tests build on one cross-boot
// lease: sameBootLease alters its kind, scope, postcondition, successors and expiry, and
// statusWithOperation wraps a lease's own JSON in a status. Each refusal case then changes one
// thing in a fresh copy. Source and holder identities start out equal, so a later move of the
// holder shows as a difference between the two.
MaintenanceLease crossBootLease() {
    return {.id = "lease-1",
            .operationId = "0f8fad5b-d9cb-469f-a165-70867728950e",
            .nonce = "q83vEjRWeJCrze8SNFZ4kKvN7xI0VniQq83vEjRWeJA",
            .nonceSha256 = std::string(64, 'c'),
            .operationKind = "server_update",
            .scope = "cross_boot",
            .postcondition = "authorized_successor_adopted",
            .authorizedSuccessorGenerations = {"aaa", "bbb"},
            .serverInstanceId = "instance-1",
            .sourceBootId = "boot-1",
            .sourceGenerationId = "gen-1",
            .bootId = "boot-1",
            .generationId = "gen-1"};
}

// The expiry is optional here so that a same-boot lease without one can be tested. Nonce,
// operation id and identities stay those of the cross-boot lease.
MaintenanceLease sameBootLease(std::optional<double> expiresAt) {
    MaintenanceLease lease = crossBootLease();
    lease.operationKind = "same_boot_maintenance";
    lease.scope = "same_boot";
    lease.postcondition = "same_boot_idle";
    lease.authorizedSuccessorGenerations = {};
    lease.expiresAt = expiresAt;
    return lease;
}

// The reported operation is deliberately not the same object as the receipt: it has no expiresAt
// and carries an extra carriedAcrossBoot. A match must therefore compare chosen fields, since
// comparing the whole JSON would fail even for the right lease.
json statusWithOperation(const MaintenanceLease& lease) {
    json operation = lease.toJSON();
    operation.erase("expiresAt");
    operation["carriedAcrossBoot"] = true;
    return {{"managed", true}, {"contractVersion", 2}, {"lifecycle", {{"state", "draining"}, {"operation", operation}}}};
}

TEST(MaintenanceLeaseCoding, RoundTripsAndLeavesOutAbsentExpiry) {
    const json written = json::parse(json_text::compact(crossBootLease().toJSON()));
    // An absent expiry leaves no key at all, not a null.
    EXPECT_FALSE(written.contains("expiresAt"));
    EXPECT_EQ(MaintenanceLease::fromJSON(written), crossBootLease());

    // The half second must survive the trip through text, because expiry is compared with
    // fractions of a second.
    const MaintenanceLease sameBoot = sameBootLease(799320660.5);
    EXPECT_EQ(MaintenanceLease::fromJSON(json::parse(json_text::compact(sameBoot.toJSON()))), sameBoot);
}

// The version of the granting server is added beside the fields earlier releases read and write,
// none renamed: their receipts read whole without it, and theirs read ours.
TEST(MaintenanceLeaseCoding, TheSourceServerVersionIsAFieldAddedBesideTheEarlierOnes) {
    MaintenanceLease withVersion = crossBootLease();
    withVersion.sourceServerVersion = "6.29.0";
    const json written = json::parse(json_text::compact(withVersion.toJSON()));
    // The default makes a missing key a plain failed comparison, where at() would throw and end
    // the test.
    EXPECT_EQ(written.value("sourceServerVersion", ""), "6.29.0");
    EXPECT_EQ(MaintenanceLease::fromJSON(written), withVersion);

    json earlierRelease = written;
    // With that one key gone the record must equal the lease that never had a version, which
    // proves both that the field is optional and that nothing else depends on it.
    earlierRelease.erase("sourceServerVersion");
    EXPECT_EQ(MaintenanceLease::fromJSON(earlierRelease), crossBootLease());
    // expiresAt is not in this list because a cross-boot lease built here has none to write.
    for (const char* key : {"id", "operationId", "nonce", "nonceSha256", "operationKind", "scope", "postcondition",
                            "authorizedSuccessorGenerations", "serverInstanceId", "sourceBootId", "sourceGenerationId",
                            "bootId", "generationId"}) {
        EXPECT_TRUE(written.contains(key)) << key;
    }
}

TEST(MaintenanceLeaseCoding, DamagedReceiptReadsAsNone) {
    // Each damage is a function because some cases remove a key and others replace its value.
    // Optional fields are covered as well: expiresAt may be absent, but a string in it refuses the
    // whole receipt, even one made of digits.
    const std::pair<const char*, std::function<void(json&)>> damages[] = {
        {"no nonce", [](json& lease) { lease.erase("nonce"); }},
        {"expiresAt as string", [](json& lease) { lease["expiresAt"] = "799320660"; }},
        {"successors not strings", [](json& lease) { lease["authorizedSuccessorGenerations"] = json::array({1}); }},
        {"bootId null", [](json& lease) { lease["bootId"] = nullptr; }},
    };
    for (const auto& [name, damage] : damages) {
        // Starting from a lease with an expiry means that field is valid before the damage is
        // done.
        json lease = sameBootLease(100).toJSON();
        damage(lease);
        EXPECT_FALSE(MaintenanceLease::fromJSON(lease)) << name;
    }
}

TEST(OperationReceipt, UsableWhileCrossBootOrNotYetExpired) {
    const auto now = timePointFromSecondsSince2001(1000);
    struct Case {
        const char* name;
        MaintenanceLease lease;
        bool usable;
    };
    MaintenanceLease crossBootWithPastExpiry = crossBootLease();
    // One second after the epoch is long past when now is 1000, so this lease can only be usable
    // if its scope makes the expiry irrelevant.
    crossBootWithPastExpiry.expiresAt = 1;
    // The limit is strict: with now at 1000, an expiry of 1000.5 is usable and 1000 is not. A
    // same-boot lease without an expiry is unusable, so absence must not be read as unlimited.
    const Case cases[] = {
        {"cross-boot without expiry", crossBootLease(), true},
        {"cross-boot with a past expiry", crossBootWithPastExpiry, true},
        {"same-boot without expiry", sameBootLease(std::nullopt), false},
        {"same-boot expiring later", sameBootLease(1000.5), true},
        {"same-boot expiring now", sameBootLease(1000), false},
        {"same-boot expired", sameBootLease(880), false},
    };
    for (const auto& item : cases) EXPECT_EQ(operationReceiptIsUsable(item.lease, now), item.usable) << item.name;
}

TEST(OperationReceipt, MatchesTheServersOperationInAnyOrder) {
    const MaintenanceLease lease = crossBootLease();
    EXPECT_TRUE(maintenanceOperationMatches(statusWithOperation(lease), lease));

    json reordered = statusWithOperation(lease);
    // The successors compare as a set: bbb, aaa, bbb has the same members as aaa, bbb, so neither
    // order nor the repeated entry matters.
    reordered["lifecycle"]["operation"]["authorizedSuccessorGenerations"] = json::array({"bbb", "aaa", "bbb"});
    EXPECT_TRUE(maintenanceOperationMatches(reordered, lease));

    // The holder identity is not part of the match: a successor holds the operation now.
    json adopted = statusWithOperation(lease);
    adopted["lifecycle"]["operation"]["serverInstanceId"] = "instance-2";
    adopted["lifecycle"]["operation"]["bootId"] = "boot-2";
    EXPECT_TRUE(maintenanceOperationMatches(adopted, lease));
}

TEST(OperationReceipt, AnyDifferenceOrMissingValueDoesNotMatch) {
    const MaintenanceLease lease = crossBootLease();
    // A missing value counts as a difference, not as a wildcard. The later cases spoil the
    // containers, so the matcher has to check the type at each level before looking inside: when
    // operation is "op" or the status is an array, there are no keys to read, and the answer must
    // be false without an exception.
    const std::pair<const char*, std::function<void(json&)>> changes[] = {
        {"other nonce digest", [](json& s) { s["lifecycle"]["operation"]["nonceSha256"] = std::string(64, 'd'); }},
        {"other source boot", [](json& s) { s["lifecycle"]["operation"]["sourceBootId"] = "boot-0"; }},
        {"missing operation id", [](json& s) { s["lifecycle"]["operation"].erase("operationId"); }},
        {"scope as number", [](json& s) { s["lifecycle"]["operation"]["scope"] = 1; }},
        {"fewer successors", [](json& s) { s["lifecycle"]["operation"]["authorizedSuccessorGenerations"] = {"aaa"}; }},
        {"successors missing", [](json& s) { s["lifecycle"]["operation"].erase("authorizedSuccessorGenerations"); }},
        {"operation not an object", [](json& s) { s["lifecycle"]["operation"] = "op"; }},
        {"no lifecycle", [](json& s) { s.erase("lifecycle"); }},
        {"status not an object", [](json& s) { s = json::array(); }},
    };
    for (const auto& [name, change] : changes) {
        json status = statusWithOperation(lease);
        // The status is changed while the lease stays whole, so each mismatch comes from the
        // server's side of the comparison.
        change(status);
        EXPECT_FALSE(maintenanceOperationMatches(status, lease)) << name;
    }
}

TEST(OperationReceipt, AdoptionMovesTheHolderAndKeepsTheGrant) {
    const MaintenanceLease lease = sameBootLease(1234.5);
    // updatedOperation returns a new lease and leaves its input alone, which lets the test compare
    // the two afterwards.
    const MaintenanceLease adopted =
        updatedOperation(lease, {.serverInstanceId = "instance-2", .bootId = "boot-2", .generationId = "gen-2"});

    EXPECT_EQ(adopted.serverInstanceId, "instance-2");
    EXPECT_EQ(adopted.bootId, "boot-2");
    EXPECT_EQ(adopted.generationId, "gen-2");
    // The source keeps boot-1 and gen-1 while the holder moves to boot-2 and gen-2. This gap is
    // what tells an adopted operation from one still held where it was granted.
    EXPECT_NE(adopted.bootId, adopted.sourceBootId);
    EXPECT_NE(adopted.generationId, adopted.sourceGenerationId);

    // Undoing the three holder fields and comparing whole leases catches a change in any other
    // compared field without naming it.
    MaintenanceLease restored = adopted;
    restored.serverInstanceId = lease.serverInstanceId;
    restored.bootId = lease.bootId;
    restored.generationId = lease.generationId;
    EXPECT_EQ(restored, lease);  // nonce, operation, source identity and expiry unchanged
}

}  // namespace
