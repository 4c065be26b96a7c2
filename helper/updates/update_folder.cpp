// The update folder and its records.

#include "updates/update_folder.h"

#include "frame/json_writer.h"
#include "frame/kiv_control_helper.h"
#include "records/record_file.h"
#include "files/durable_write.h"
#include "text/timestamps.h"

// Keeps the update records in private folders under the support folder. writeAppUpdateJSON makes
// sure of the folders before each write, so callers need no setup of their own, while
// appUpdatePending only reads and creates nothing.
void ensureAppUpdateDirectories(const KivControlHelper& helper) {
    helper.ensurePrivateDirectory(helper.paths().support());
    helper.ensurePrivateDirectory(helper.paths().updatesRoot());
    helper.ensurePrivateDirectory(helper.paths().stableBin());
}

void writeAppUpdateJSON(const KivControlHelper& helper, const nlohmann::json& record,
                        const std::filesystem::path& file) {
    ensureAppUpdateDirectories(helper);
    atomicWriteData(json_text::pretty(record), file, 0600);
}

std::optional<nlohmann::json> appUpdatePending(const KivControlHelper& helper) {
    auto record = readJSONFile(helper.paths().updatesPendingURL());
    // Past this test callers can look up members without checking again that the record is an
    // object.
    if (!record || !record->is_object()) return std::nullopt;
    return record;
}

std::filesystem::path appUpdateBuildFolder(const KivControlHelper& helper, std::int64_t build) {
    return helper.paths().updatesRoot() / std::to_string(build);
}

std::string appUpdateTimestamp(const KivControlHelper& helper) { return timestamps::iso8601UTC(helper.clock().now()); }
