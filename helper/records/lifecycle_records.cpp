// JSON form of the in-place and clipboard records.
#include "records/lifecycle_records.h"

#include "records/record_coding.h"

using namespace record_coding;

// Turns the adopted-server, configuration-transaction and clipboard records into JSON objects and
// back, so that a later helper run can pick up what an earlier one left. Each pair of methods
// shares its key names, so a key renamed on one side alone breaks reading. The readers fetch the
// fields through one RecordReader and test it once at the end, giving a whole record or nothing.
// Apart from that, one rule caps the permission value a transaction carries.
nlohmann::json InPlaceRecord::toJSON() const {
    nlohmann::json json = {{"plistPath", plistPath}, {"adoptedAt", adoptedAt}};
    putIfPresent(json, "appDir", appDir);
    putIfPresent(json, "serverInstanceId", serverInstanceId);
    return json;
}

std::optional<InPlaceRecord> InPlaceRecord::fromJSON(const nlohmann::json& json) {
    RecordReader in(json);
    InPlaceRecord record{
        .plistPath = in.required("plistPath", decodeString),
        .appDir = in.optional("appDir", decodeString),
        .serverInstanceId = in.optional("serverInstanceId", decodeString),
        .adoptedAt = in.required("adoptedAt", decodeString),
    };
    // Tested only after the last field was read, since the reader gathers the outcome of them all;
    // the half-filled record is dropped here.
    if (!in) return std::nullopt;
    return record;
}

nlohmann::json InPlaceConfigurationTransaction::toJSON() const {
    nlohmann::json json = {{"previousPermissions", previousPermissions}, {"phase", phase}, {"startedAt", startedAt}};
    // Both property lists travel as base64, which fromJSON decodes again, because raw bytes need
    // not be the valid UTF-8 that a JSON string must hold.
    putBytesIfPresent(json, "previousPlist", previousPlist);
    putBytesIfPresent(json, "candidatePlist", candidatePlist);
    putIfPresent(json, "previousServicePID", previousServicePID);
    putIfPresent(json, "selectedWorkDirectory", selectedWorkDirectory);
    putIfPresent(json, "serverVersion", serverVersion);
    putIfPresent(json, "generationID", generationID);
    return json;
}

std::optional<InPlaceConfigurationTransaction> InPlaceConfigurationTransaction::fromJSON(const nlohmann::json& json) {
    RecordReader in(json);
    InPlaceConfigurationTransaction transaction{
        .previousPlist = in.required("previousPlist", decodeBase64),
        .candidatePlist = in.required("candidatePlist", decodeBase64),
        .previousPermissions = in.required("previousPermissions", decodeInteger),
        .previousServicePID = in.optional("previousServicePID", decodeInteger),
        .selectedWorkDirectory = in.optional("selectedWorkDirectory", decodeString),
        .serverVersion = in.optional("serverVersion", decodeString),
        .generationID = in.optional("generationID", decodeString),
        .phase = in.required("phase", decodeString),
        .startedAt = in.required("startedAt", decodeString),
    };
    if (!in) return std::nullopt;
    return transaction;
}

std::int64_t restorablePermissions(std::optional<std::int64_t> currentPermissions) {
    // The missing value is ruled out before the dereference. The comparison is numeric: 0400 (256)
    // is not above 0600 (384), so it is kept.
    if (!currentPermissions || *currentPermissions > kOwnerReadWritePermissions) return kOwnerReadWritePermissions;
    return *currentPermissions;
}

nlohmann::json ClipboardReceipt::toJSON() const {
    return {{"digest", digest}, {"expiresAt", expiresAt}, {"launchdLabel", launchdLabel}};
}

std::optional<ClipboardReceipt> ClipboardReceipt::fromJSON(const nlohmann::json& json) {
    RecordReader in(json);
    ClipboardReceipt receipt{
        .digest = in.required("digest", decodeString),
        .expiresAt = in.required("expiresAt", decodeNumber),
        .launchdLabel = in.required("launchdLabel", decodeString),
    };
    if (!in) return std::nullopt;
    return receipt;
}
