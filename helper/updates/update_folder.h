#pragma once
// The "updates" folder of the support folder: the only channel between the staging run, the
// detached swap process and the next launch of the application. Every file in it is owner-only.

#include <cstdint>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

class KivControlHelper;

// Makes sure of the support folder, "updates" and the stable helper folder "bin", in that order,
// each private (a link or a file in their place is refused).
void ensureAppUpdateDirectories(const KivControlHelper& helper);

// Writes `record` pretty-printed with sorted keys, atomically and with mode 0600, after making
// sure of the folders. Every failure is thrown.
void writeAppUpdateJSON(const KivControlHelper& helper, const nlohmann::json& record,
                        const std::filesystem::path& file);

// "pending.json" when it is a JSON object; nothing when it is missing, unreadable or anything else.
std::optional<nlohmann::json> appUpdatePending(const KivControlHelper& helper);

// The folder of one listed build: "updates/<build>".
std::filesystem::path appUpdateBuildFolder(const KivControlHelper& helper, std::int64_t build);

// Now on the helper's clock, as every update file stamps it: "2026-03-01T09:30:00Z".
std::string appUpdateTimestamp(const KivControlHelper& helper);
