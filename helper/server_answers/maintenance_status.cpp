// Reading the server's maintenance status and judging its contract, identity and version.

#include "server_answers/maintenance_status.h"

#include <array>
#include <limits>
#include <vector>

#include "frame/helper_error.h"
#include "http/loopback_http.h"
#include "json/reply_members.h"
#include "frame/kiv_control_helper.h"
#include "pairing/pairing_token.h"

namespace {

// The three numbers of a dotted version, or nothing when it does not have exactly three.
using VersionNumbers = std::array<long long, 3>;

// A piece reads as a number only when it is an optional sign and ASCII digits; anything else
// (a "v" prefix, "2-beta", a digit of another script) is not a number and is dropped.
std::optional<long long> wholeNumber(std::string_view piece) {
    // "+7" reads as 7 and "-4" as -4, while a lone sign or an empty piece is no number.
    bool negative = false;
    if (!piece.empty() && (piece.front() == '+' || piece.front() == '-')) {
        negative = piece.front() == '-';
        piece.remove_prefix(1);
    }
    if (piece.empty()) return std::nullopt;
    long long value = 0;
    for (char character : piece) {
        if (character < '0' || character > '9') return std::nullopt;
        int digit = character - '0';
        // Tested before multiplying, because signed overflow is undefined behaviour. A piece too
        // large for `long long` is dropped like any other unreadable piece.
        if (value > (std::numeric_limits<long long>::max() - digit) / 10) return std::nullopt;
        value = value * 10 + digit;
    }
    return negative ? -value : value;
}

// Dropping happens before counting: "1.2.3-beta" keeps only 1 and 2 and is refused, while
// "1.beta.2.3" keeps 1, 2 and 3 and is accepted.
std::optional<VersionNumbers> versionNumbers(std::string_view version) {
    std::vector<long long> numbers;
    size_t start = 0;
    // The comparison includes equality so that an empty last piece, as in "1.2.", is visited and
    // dropped. After the last piece `start` is one past the size, which ends the loop.
    while (start <= version.size()) {
        size_t end = version.find('.', start);
        if (end == std::string_view::npos) end = version.size();
        if (auto number = wholeNumber(version.substr(start, end - start))) numbers.push_back(*number);
        start = end + 1;
    }
    if (numbers.size() != 3) return std::nullopt;
    return VersionNumbers{numbers[0], numbers[1], numbers[2]};
}

// Hands back the matching supported constant instead of converting the payload's number to `int`,
// so a huge value cannot wrap round into a supported version.
std::optional<int> managedContractVersion(const nlohmann::json& payload) {
    if (boolMember(&payload, "managed") != true) return std::nullopt;
    auto version = integerValuedMember(&payload, "contractVersion");
    if (!version) return std::nullopt;
    for (int supported : KivControlHelper::supportedManagedContractVersions) {
        if (*version == supported) return supported;
    }
    return std::nullopt;
}

// Empty text is refused as well as absent text; otherwise two empty identifiers could later
// compare as the same server.
std::string nonEmptyString(const nlohmann::json& status, const char* key) {
    auto value = stringMember(&status, key);
    if (!value || value->empty()) throw HelperError("Managed maintenance identity is incomplete.");
    return *value;
}

}  // namespace

std::optional<nlohmann::json> maintenanceStatus(const KivControlHelper& helper,
                                                const std::optional<MaintenanceLease>& operation,
                                                std::optional<double> deadlineUptime) {
    HTTPRequestOptions options;
    try {
        options.token = readToken(helper);
    } catch (const std::exception&) {
        return std::nullopt;
    }
    addMaintenanceCredential(options, operation);
    options.deadlineUptime = deadlineUptime;
    auto response = localServerRequest(helper, "/api/maintenance/status", options);
    if (!response || response->status != 200) return std::nullopt;
    return response->body;
}

void addMaintenanceCredential(HTTPRequestOptions& options, const std::optional<MaintenanceLease>& operation) {
    if (!operation) return;
    options.maintenanceLease = operation->id;
    options.maintenanceOperation = operation->operationId;
    options.maintenanceNonce = operation->nonce;
}

bool isManagedContract(const nlohmann::json& payload) { return managedContractVersion(payload).has_value(); }

bool isManagedContract(const std::optional<nlohmann::json>& payload) {
    return payload && isManagedContract(*payload);
}

// A payload that is not managed gives an empty optional, which differs from the lease version. A
// server at another supported version is managed but fails here, so it must not be asked to follow
// the lease protocol.
bool hasLifecycleContract(const nlohmann::json& payload) {
    return managedContractVersion(payload) == KivControlHelper::leaseManagedContractVersion;
}

bool hasLifecycleContract(const std::optional<nlohmann::json>& payload) {
    return payload && hasLifecycleContract(*payload);
}

// The contract is checked first, so the word "accepting" from a payload without the lease contract
// does not count.
bool admissionsOpen(const nlohmann::json& status) {
    return hasLifecycleContract(status) && stringMember(objectMember(&status, "lifecycle"), "state") == "accepting";
}

// Returns either a fully filled identity or throws at the first missing field, so a caller never
// compares a partial one.
MaintenanceIdentity maintenanceIdentity(const nlohmann::json& status) {
    MaintenanceIdentity identity;
    identity.serverInstanceId = nonEmptyString(status, "serverInstanceId");
    identity.bootId = nonEmptyString(status, "bootId");
    identity.generationId = nonEmptyString(status, "generationId");
    return identity;
}

// Both must agree: a server at the manifest's version but of another generation is not the one the
// manifest names.
bool reportsTheManifestsServer(const nlohmann::json& status, const RuntimeManifest& manifest) {
    return stringMember(&status, "generationId") == manifest.generationID &&
           stringMember(&status, "serverVersion") == manifest.version;
}

bool versionAtLeast(std::string_view version, std::string_view minimum) {
    auto have = versionNumbers(version);
    auto need = versionNumbers(minimum);
    if (!have || !need) return false;
    // Arrays compare element by element from the left, as numbers: 1.10.0 is at least 1.9.5
    // because 10 exceeds 9, where a comparison of the texts would say the opposite.
    return *have >= *need;
}
