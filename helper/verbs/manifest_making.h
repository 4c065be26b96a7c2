#pragma once
// The manifest that makes a verified generation the active one. Install, update and rollback
// make it here and save it themselves, inside their own transactions.

#include <optional>
#include <vector>

#include "records/runtime_records.h"

class KivControlHelper;

// The schema-2 manifest for `generation` (a record that verification produced): the node found
// now (Node.js 20.11 or newer), the validated work folder, at most two retained generations (the
// one `previous` names, then `retained`, then those `previous` retained; never `generation`'s
// own folder, no folder twice), the provider environment carried over from `previous`, the
// current time and the desired state "running". Writes nothing.
// Throws HelperError "Node.js not found", "Node.js 20.11 or newer is required (found
// <version or unavailable>).", and the errors of validatedWorkDirectory and
// captureProviderEnvironment.
RuntimeManifest makeManifest(const KivControlHelper& helper, const GenerationRecord& generation,
                             const std::optional<std::string>& workDirectory,
                             const std::optional<RuntimeManifest>& previous,
                             const std::optional<std::vector<GenerationRecord>>& retained);
