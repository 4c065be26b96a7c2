#pragma once
// The learning, knowledge-graph and owner keys of the status reply, from the server's context
// status, the needs-you block and the owner's profile file; and the doctor's learning row.

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "status/doctor_check.h"
#include "status/status_inputs.h"
#include "text/fixed_words.h"

class KivControlHelper;

// Names a profile holds before its owner typed one; compared lower-cased and trimmed.
inline constexpr FixedWords placeholderOwnerNames{"", "user", "me", "your name", "owner", "wearer"};

// The context-status object with the helper's own needs-you block added when the server's
// learning object carries no needs-you count; nothing when the result is empty.
std::optional<nlohmann::json> enrichLearningWithNeedsYou(const KivControlHelper& helper,
                                                         const std::optional<nlohmann::json>& contextStatus);

// The 20 learning and graph keys ("learningAvailable" … "graphLockState"), null where unknown.
nlohmann::json learningStatusDetails(const std::optional<nlohmann::json>& contextStatus);

// The owner's name from the profile file the loaded server uses (KIV_PROFILE_PATH), else from
// "~/.kiv-glasses/.kiv-profile.json"; nothing when unreadable or a placeholder.
std::optional<std::string> profileOwnerName(const KivControlHelper& helper);
// The same with the loaded environment read already: a status report that printed the server
// job once passes its reading, and no further launchctl run is needed.
std::optional<std::string> profileOwnerName(const KivControlHelper& helper, const LoadedEnvironmentLookup& loadedValue);

// The trimmed "owner_name" of a profile file's bytes; nothing for a placeholder, a name over 120
// characters or anything that is not such a profile.
std::optional<std::string> ownerNameFromProfileJSON(std::string_view bytes);

// The doctor's "Recent learning and Knowledge" row from a status map; nothing when the status
// knows neither a learning nor a graph state.
std::optional<DoctorCheck> learningDoctorLine(const nlohmann::json& status);
