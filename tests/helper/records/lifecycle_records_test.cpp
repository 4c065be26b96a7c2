// Ownership values and the in-place and clipboard records.
#include <gtest/gtest.h>

#include "frame/json_writer.h"
#include "records/lifecycle_records.h"
#include "records/runtime_ownership.h"

namespace {

using nlohmann::json;

// Pins the text and JSON forms of ownership values, in-place records and clipboard receipts, so
// that stored data still reads back. The enum tests go both ways between raw text and value. The
// record tests write with toJSON, pass the result through compact text and a parse, and compare
// what fromJSON returns with the original. The transaction and clipboard damage tests spoil one
// field of a valid record per case, which ties a refusal to that field. The transaction tests
// share one constant sample and change only copies of its JSON.
TEST(LaunchAgentKindRawValues, MatchExactly) {
    struct Case {
        const char* raw;
        std::optional<LaunchAgentKind> kind;
    };
    const Case cases[] = {
        {"absent", LaunchAgentKind::absent},
        {"kivControl", LaunchAgentKind::kivControl},
        {"knownLegacy", LaunchAgentKind::knownLegacy},
        {"unknown", LaunchAgentKind::unknown},
        {"KivControl", std::nullopt},
        {"kivcontrol", std::nullopt},
        {" kivControl", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& item : cases) {
        EXPECT_EQ(launchAgentKindFromRawValue(item.raw), item.kind) << item.raw;
        // A refused spelling has no value to turn back into text, so the reverse check runs for
        // the four accepted names only.
        if (item.kind) {
            EXPECT_EQ(rawValue(*item.kind), item.raw);
        }
    }
}

TEST(RuntimeStateRawValues, EqualTheCaseNamesInOrder) {
    const char* names[] = {"notInstalled",  "stopped",       "managedHealthy", "managedDegraded",  "managedInPlace",
                           "legacyService", "legacyStopped", "legacyForeground", "ownerConflict", "unknown"};
    // The position in names is also the enumerator's number: index 2 must be managedHealthy. A
    // state inserted in the middle shifts the later ones and fails here, even if its own text is
    // right.
    for (int index = 0; index < 10; ++index) {
        const auto state = static_cast<RuntimeState>(index);
        EXPECT_EQ(rawValue(state), names[index]);
        EXPECT_EQ(runtimeStateFromRawValue(names[index]), state);
    }
    EXPECT_FALSE(runtimeStateFromRawValue("ManagedHealthy"));
}

TEST(OwnershipSnapshotListeners, UnionCountsEachProcessOnce) {
    const OwnershipSnapshot idle;
    // Both ports are present as keys with empty sets from the start, so a snapshot without
    // listeners is not an empty map.
    EXPECT_EQ(idle.listeners, (std::map<int, std::set<pid_t>>{{3141, {}}, {3143, {}}}));
    EXPECT_TRUE(idle.allListenerPIDs().empty());

    const OwnershipSnapshot serving{.serviceLoaded = true,
                                    .servicePID = 812,
                                    .listeners = {{3141, {812}}, {3143, {812, 900}}},
                                    .launchAgentKind = LaunchAgentKind::kivControl};
    // Process 812 listens on both ports but appears once in the union.
    EXPECT_EQ(serving.allListenerPIDs(), (std::set<pid_t>{812, 900}));
}

// The explicit length 9 keeps the NUL inside the old plist; without it the string would end after
// "old". The permissions are decimal: 384 is 6 × 64, or 0600.
const InPlaceConfigurationTransaction kEnvironmentChange{
    .previousPlist = std::string("old\0plist", 9),
    .candidatePlist = "new plist",
    .previousPermissions = 384,
    .previousServicePID = 4242,
    .serverVersion = "6.12.0",
    .generationID = "legacy",
    .phase = "staged",
    .startedAt = "2026-05-01T09:30:00Z",
};

TEST(InPlaceRecordCoding, RoundTripsAndNeedsItsRequiredFields) {
    const InPlaceRecord record{.plistPath = "/home/me/Library/LaunchAgents/x.plist",
                               .appDir = "/opt/app",
                               .adoptedAt = "2026-05-01T09:30:00Z"};
    const json written = json::parse(json_text::compact(record.toJSON()));
    EXPECT_FALSE(written.contains("serverInstanceId"));
    EXPECT_EQ(InPlaceRecord::fromJSON(written), record);

    EXPECT_FALSE(InPlaceRecord::fromJSON(json::object()));
    // A path alone is not enough. The next case has both required texts, yet a number in appDir,
    // which may be absent, still refuses the whole record.
    EXPECT_FALSE(InPlaceRecord::fromJSON(json{{"plistPath", "/x.plist"}}));
    EXPECT_FALSE(InPlaceRecord::fromJSON(json{{"plistPath", "/x.plist"}, {"adoptedAt", "t"}, {"appDir", 1}}));
}

TEST(InPlaceConfigurationTransactionCoding, RoundTripsBytesAndPermissions) {
    const json written = json::parse(json_text::compact(kEnvironmentChange.toJSON()));
    // Nine bytes, the NUL included, become twelve base64 characters without padding.
    EXPECT_EQ(written["previousPlist"], "b2xkAHBsaXN0");
    EXPECT_EQ(written["previousPermissions"], 384);
    EXPECT_FALSE(written.contains("selectedWorkDirectory"));
    EXPECT_EQ(InPlaceConfigurationTransaction::fromJSON(written), kEnvironmentChange);

    // A stored 0644 is restored as stored; only the maker caps it.
    json open = written;
    open["previousPermissions"] = 420;
    // 420 is 6 × 64 + 4 × 8 + 4. Passing it through restorablePermissions on reading would turn it
    // into 0600 and lose the recorded mode.
    EXPECT_EQ(InPlaceConfigurationTransaction::fromJSON(open)->previousPermissions, 420);
}

TEST(InPlaceConfigurationTransactionCoding, RefusesDamagedFields) {
    const json valid = kEnvironmentChange.toJSON();
    // Numbers must be whole and fit their field: 384.5 is not rounded, "384" is not converted, and
    // 1e30 must be refused before any cast, since converting an out-of-range double to an integer
    // is undefined in C++.
    const std::pair<const char*, json> damages[] = {
        {"previousPlist", "%%%"},
        {"candidatePlist", nullptr},
        {"previousPermissions", 384.5},
        {"previousPermissions", "384"},
        {"previousServicePID", "4242"},
        {"previousServicePID", 1e30},
        {"startedAt", 0},
    };
    for (const auto& [key, value] : damages) {
        json damaged = valid;
        damaged[key] = value;
        EXPECT_FALSE(InPlaceConfigurationTransaction::fromJSON(damaged)) << key << " = " << value.dump();
    }
}

TEST(InPlaceConfigurationTransactionCoding, CapsPermissionsWhenMade) {
    EXPECT_EQ(restorablePermissions(std::nullopt), 0600);
    EXPECT_EQ(restorablePermissions(0644), 0600);
    EXPECT_EQ(restorablePermissions(0600), 0600);
    // The cap only takes permissions away: a mode stricter than 0600 is not widened to it.
    EXPECT_EQ(restorablePermissions(0400), 0400);
}

TEST(ClipboardReceiptCoding, KeepsTheInstantAsStored) {
    const ClipboardReceipt receipt{.digest = std::string(64, 'a'),
                                   .expiresAt = 799320660.25,
                                   .launchdLabel = "com.kiv.control.clipboard-expiry.0f8fad5b-d9cb-469f-a165-70867728950e"};
    const std::string text = json_text::compact(receipt.toJSON());
    // The fraction .25 is exact in binary, so both the text and the later equality check can be
    // strict.
    EXPECT_NE(text.find(R"("expiresAt":799320660.25)"), std::string::npos);
    EXPECT_EQ(ClipboardReceipt::fromJSON(json::parse(text)), receipt);

    json wholeSeconds = receipt.toJSON();
    // JSON written without a fraction parses as an integer, and the reader must accept that type
    // for a double field too.
    wholeSeconds["expiresAt"] = 799320660;
    EXPECT_EQ(ClipboardReceipt::fromJSON(wholeSeconds)->expiresAt, 799320660.0);

    for (const json& bad : {json("799320660"), json(nullptr), json::array()}) {
        json damaged = receipt.toJSON();
        damaged["expiresAt"] = bad;
        EXPECT_FALSE(ClipboardReceipt::fromJSON(damaged)) << bad.dump();
    }
}

}  // namespace
