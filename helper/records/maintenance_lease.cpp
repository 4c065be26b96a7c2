// JSON form of the lease receipt and the rules for using it.
#include "records/maintenance_lease.h"

#include <set>

#include "records/record_coding.h"
#include "text/timestamps.h"

using namespace record_coding;

// Stores the lease receipt as JSON, reads it back, and decides whether it may still be used and
// whether it describes the operation a server has committed. The source fields stay as granted
// while the server, boot and generation fields follow the current holder. Matching therefore
// relies on the source fields alone, and a receipt updated for a successor still matches the same
// operation.
nlohmann::json MaintenanceLease::toJSON() const {
    nlohmann::json json = {{"id", id},
                           {"operationId", operationId},
                           {"nonce", nonce},
                           {"nonceSha256", nonceSha256},
                           {"operationKind", operationKind},
                           {"scope", scope},
                           {"postcondition", postcondition},
                           {"authorizedSuccessorGenerations", authorizedSuccessorGenerations},
                           {"serverInstanceId", serverInstanceId},
                           {"sourceBootId", sourceBootId},
                           {"sourceGenerationId", sourceGenerationId},
                           {"bootId", bootId},
                           {"generationId", generationId}};
    putIfPresent(json, "expiresAt", expiresAt);
    putIfPresent(json, "sourceServerVersion", sourceServerVersion);
    return json;
}

std::optional<MaintenanceLease> MaintenanceLease::fromJSON(const nlohmann::json& json) {
    RecordReader in(json);
    MaintenanceLease lease{
        .id = in.required("id", decodeString),
        .operationId = in.required("operationId", decodeString),
        .nonce = in.required("nonce", decodeString),
        .nonceSha256 = in.required("nonceSha256", decodeString),
        .operationKind = in.required("operationKind", decodeString),
        .scope = in.required("scope", decodeString),
        .postcondition = in.required("postcondition", decodeString),
        .authorizedSuccessorGenerations = in.required("authorizedSuccessorGenerations", decodeStrings),
        .serverInstanceId = in.required("serverInstanceId", decodeString),
        .sourceBootId = in.required("sourceBootId", decodeString),
        .sourceGenerationId = in.required("sourceGenerationId", decodeString),
        .bootId = in.required("bootId", decodeString),
        .generationId = in.required("generationId", decodeString),
        .expiresAt = in.optional("expiresAt", decodeNumber),
        .sourceServerVersion = in.optional("sourceServerVersion", decodeString),
    };
    // One missing or mistyped required field discards the whole receipt, so no caller sees a lease
    // with blanks in it.
    if (!in) return std::nullopt;
    return lease;
}

bool operationReceiptIsUsable(const MaintenanceLease& lease, std::chrono::system_clock::time_point now) {
    // Decided before the expiry is looked at, so a cross-boot receipt needs none.
    if (lease.scope == "cross_boot") return true;
    // An absent expiry counts as expired, and the comparison is strict: a receipt expiring at 100
    // is usable at 99.9 and no longer at 100.
    return lease.expiresAt && *lease.expiresAt > timestamps::secondsSince2001(now);
}

bool maintenanceOperationMatches(const nlohmann::json& status, const MaintenanceLease& operation) {
    // The object checks at each level must come first, because value() below throws on anything
    // that is not an object.
    if (!status.is_object()) return false;
    const auto lifecycle = status.find("lifecycle");
    if (lifecycle == status.end() || !lifecycle->is_object()) return false;
    const auto committed = lifecycle->find("operation");
    if (committed == lifecycle->end() || !committed->is_object()) return false;

    // The current holder's identity is left out on purpose of the comparison, as it changes on
    // adoption; the nonce is compared through its hash only. The pairs hold references into
    // `operation`, so nothing is copied.
    const std::pair<const char*, const std::string&> fields[] = {
        {"operationId", operation.operationId},
        {"operationKind", operation.operationKind},
        {"scope", operation.scope},
        {"postcondition", operation.postcondition},
        {"nonceSha256", operation.nonceSha256},
        {"sourceBootId", operation.sourceBootId},
        {"sourceGenerationId", operation.sourceGenerationId},
    };
    for (const auto& [key, expected] : fields) {
        // A missing key yields null, which decodes to no string, and an empty optional differs
        // from every expected text, even an empty one.
        if (decodeString(committed->value(key, nlohmann::json())) != expected) return false;
    }
    const auto successors = decodeStrings(committed->value("authorizedSuccessorGenerations", nlohmann::json()));
    if (!successors) return false;
    // Sets drop order and repeats: a committed list of b, a, b equals a receipt's a, b, while a
    // list lacking b does not.
    const std::set<std::string> committedSet(successors->begin(), successors->end());
    const std::set<std::string> receiptSet(operation.authorizedSuccessorGenerations.begin(),
                                           operation.authorizedSuccessorGenerations.end());
    return committedSet == receiptSet;
}

MaintenanceLease updatedOperation(const MaintenanceLease& lease, const MaintenanceIdentity& identity) {
    // Works on a copy, so the caller's receipt stays unchanged until it stores the result.
    MaintenanceLease updated = lease;
    updated.serverInstanceId = identity.serverInstanceId;
    updated.bootId = identity.bootId;
    updated.generationId = identity.generationId;
    return updated;
}
