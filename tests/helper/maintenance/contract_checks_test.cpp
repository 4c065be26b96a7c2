// The judgements made on a server's account of itself without asking it anything: the version
// gate, the managed and lifecycle contract tests, and the identity read.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "server_answers/maintenance_status.h"

namespace {

using nlohmann::json;

struct VersionCase {
    const char* version;
    const char* minimum;
    bool atLeast;
};

class VersionAtLeast : public ::testing::TestWithParam<VersionCase> {};

TEST_P(VersionAtLeast, ComparesExactlyThreeNumericPieces) {
    const auto& [version, minimum, atLeast] = GetParam();
    EXPECT_EQ(versionAtLeast(version, minimum), atLeast) << version << " against " << minimum;
}

INSTANTIATE_TEST_SUITE_P(
    Versions, VersionAtLeast,
    ::testing::Values(VersionCase{"6.15.2", "6.15.2", true}, VersionCase{"6.16.0", "6.15.2", true},
                      VersionCase{"6.15.1", "6.15.2", false}, VersionCase{"invalid", "6.15.2", false},
                      // Numbers, not text: 10 > 9 and 10 > 9 in the last place too.
                      VersionCase{"10.0.0", "9.9.9", true}, VersionCase{"6.15.10", "6.15.9", true},
                      VersionCase{"6.14.99", "6.15.0", false}, VersionCase{"7.0.0", "6.99.99", true},
                      // Each side needs exactly three numbers.
                      VersionCase{"6.15", "6.15.0", false}, VersionCase{"6.15.2.1", "6.15.2", false},
                      VersionCase{"6.15.2", "6.15", false}, VersionCase{"", "0.0.0", false},
                      // A "v" makes its piece no number, leaving two.
                      VersionCase{"v6.15.2", "6.15.2", false},
                      // "2-beta" is dropped, so the pieces left are 6, 15, 1.
                      VersionCase{"6.15.2-beta.1", "6.15.2", false}, VersionCase{"6.15.2-beta.1", "6.15.1", true},
                      // Empty pieces are dropped; a sign belongs to the number.
                      VersionCase{"6..15.2", "6.15.2", true}, VersionCase{"+6.15.2", "6.15.2", true},
                      VersionCase{"6.-1.0", "6.0.0", false},
                      // Digits of other scripts and numbers too large to hold are no numbers.
                      VersionCase{"\xEF\xBC\x96.15.2", "6.15.2", false},
                      VersionCase{"99999999999999999999.0.0", "1.0.0", false}));

struct ContractCase {
    const char* name;
    std::optional<json> payload;
    bool managed;
    bool lifecycle;
};

void PrintTo(const ContractCase& contract, std::ostream* out) { *out << contract.name; }

class ContractTests : public ::testing::TestWithParam<ContractCase> {};

TEST_P(ContractTests, AcceptOnlyManagedTrueAndASupportedIntegerVersion) {
    const auto& contract = GetParam();
    EXPECT_EQ(isManagedContract(contract.payload), contract.managed);
    EXPECT_EQ(hasLifecycleContract(contract.payload), contract.lifecycle);
}

INSTANTIATE_TEST_SUITE_P(
    Payloads, ContractTests,
    ::testing::Values(
        ContractCase{"version 2", json{{"managed", true}, {"contractVersion", 2}}, true, true},
        // Managed, but without the lease protocol.
        ContractCase{"version 1", json{{"managed", true}, {"contractVersion", 1}}, true, false},
        ContractCase{"version 3", json{{"managed", true}, {"contractVersion", 3}}, false, false},
        // A whole number is the version however the server wrote it.
        ContractCase{"version written 2.0", json{{"managed", true}, {"contractVersion", 2.0}}, true, true},
        ContractCase{"version 1.5", json{{"managed", true}, {"contractVersion", 1.5}}, false, false},
        ContractCase{"version as text", json{{"managed", true}, {"contractVersion", "2"}}, false, false},
        ContractCase{"version as Boolean", json{{"managed", true}, {"contractVersion", true}}, false, false},
        ContractCase{"no version", json{{"managed", true}}, false, false},
        ContractCase{"managed missing", json{{"contractVersion", 2}}, false, false},
        ContractCase{"managed as text", json{{"managed", "true"}, {"contractVersion", 2}}, false, false},
        ContractCase{"managed false", json{{"managed", false}, {"contractVersion", 2}}, false, false},
        ContractCase{"not an object", json::array({true, 2}), false, false},
        ContractCase{"absent", std::nullopt, false, false}));

std::string identityOrError(const json& status) {
    try {
        auto identity = maintenanceIdentity(status);
        return identity.serverInstanceId + "|" + identity.bootId + "|" + identity.generationId;
    } catch (const std::exception& error) {
        return error.what();
    }
}

TEST(MaintenanceIdentity, ReadsTheThreeStringsFromTheTopLevel) {
    json status = {{"serverInstanceId", "instance"}, {"bootId", "boot"}, {"generationId", "6.30.0-abc"},
                   {"lifecycle", {{"bootId", "other"}}}};
    EXPECT_EQ(identityOrError(status), "instance|boot|6.30.0-abc");
}

TEST(MaintenanceIdentity, RefusesAMissingEmptyOrMistypedPart) {
    const json complete = {{"serverInstanceId", "instance"}, {"bootId", "boot"}, {"generationId", "generation"}};
    for (const char* key : {"serverInstanceId", "bootId", "generationId"}) {
        for (const json& broken : {json(""), json(7), json(nullptr)}) {
            json status = complete;
            status[key] = broken;
            EXPECT_EQ(identityOrError(status), "Managed maintenance identity is incomplete.") << key << " = " << broken;
        }
        json status = complete;
        status.erase(key);
        EXPECT_EQ(identityOrError(status), "Managed maintenance identity is incomplete.") << key << " missing";
    }
}

}  // namespace
