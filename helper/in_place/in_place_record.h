#pragma once
// The record of an adopted legacy server, "in-place.json": while it exists the helper manages that
// server where it stands. Of its fields only the property-list path is ever read back, and only
// the canonical server launch agent path is ever loaded through it.

#include <filesystem>
#include <optional>

#include "records/lifecycle_records.h"

class KivControlHelper;

// The decoded record; nothing when the file is missing or does not decode.
std::optional<InPlaceRecord> loadInPlace(const KivControlHelper& helper);

// Writes the record durably with mode 0600, making the runtime folder first.
void saveInPlace(const KivControlHelper& helper, const InPlaceRecord& record);

// Deletes the record; a missing file or a failed deletion is ignored.
void removeInPlace(const KivControlHelper& helper);

// The property list of the adopted server: the record's path, or plistURL when no record can be
// read. Throws "The in-place ownership record points at an unexpected plist." when that path is
// not plistURL, so a record edited on disk can never make launchd load another job.
std::filesystem::path canonicalInPlacePlist(const KivControlHelper& helper);
