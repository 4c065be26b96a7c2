// Load, save and removal of the in-place record, and the check of the path it names.

#include "in_place/in_place_record.h"

#include "frame/helper_error.h"
#include "frame/kiv_control_helper.h"
#include "records/record_file.h"
#include "files/durable_write.h"

namespace fs = std::filesystem;

namespace {

constexpr mode_t kRecordMode = 0600;

// Two spellings of one file compare equal once made absolute and freed of "." and "..".
fs::path standardised(const fs::path& path) { return fs::absolute(path).lexically_normal(); }

}  // namespace

std::optional<InPlaceRecord> loadInPlace(const KivControlHelper& helper) {
    return loadRecord<InPlaceRecord>(helper.paths().inPlaceURL());
}

void saveInPlace(const KivControlHelper& helper, const InPlaceRecord& record) {
    helper.ensureDirectories();
    atomicWrite(record, helper.paths().inPlaceURL(), kRecordMode);
}

void removeInPlace(const KivControlHelper& helper) {
    std::error_code ignored;
    fs::remove(helper.paths().inPlaceURL(), ignored);
}

fs::path canonicalInPlacePlist(const KivControlHelper& helper) {
    const fs::path& canonical = helper.paths().plistURL();
    const auto record = loadInPlace(helper);
    const fs::path recorded = record ? fs::path(record->plistPath) : canonical;
    if (recorded.empty() || standardised(recorded) != standardised(canonical)) {
        throw HelperError("The in-place ownership record points at an unexpected plist.");
    }
    return recorded;
}
