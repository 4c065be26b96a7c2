#pragma once
// The drain lease's calls that carry an operation's credential, beneath every room that opens,
// carries or ends an operation: the nonce that is the credential, the adoption asked of a
// successor and the release that opens admissions again; and the refusal of a server, named for
// the full disk where the folder it keeps its state in is out of room.

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "records/maintenance_lease.h"

class KivControlHelper;

// 32 random bytes as unpadded base64url (43 characters).
std::string randomMaintenanceNonce();

// The pairing token the server's calls carry; nothing where it cannot be read.
std::optional<std::string> tokenIfReadable(const KivControlHelper& helper);

// Throws HelperError `refusal`; where the folder the server keeps its state in is out of room, the
// likely cause the bare refusal hides, FullDiskError with where the server stands.
[[noreturn]] void throwServerRefusal(const KivControlHelper& helper, const char* refusal);

// The longest the adoption and the release may take, so that a caller bound in time asks for one
// only while it can end within the bound.
inline constexpr double kAdoptionSeconds = 15;
inline constexpr double kReleaseSeconds = 12;

// Has the successor described by `status` adopt the operation; the refreshed receipt, not saved.
// Throws when the successor's generation is not authorized or the server does not confirm.
MaintenanceLease requestAdoption(KivControlHelper& helper, const MaintenanceLease& lease, const nlohmann::json& status);

// True when there was nothing to release or the server confirmed the release (the receipt is then
// deleted); false otherwise, the receipt kept. Never throws.
bool releaseMaintenanceLease(KivControlHelper& helper, const std::optional<MaintenanceLease>& lease);
