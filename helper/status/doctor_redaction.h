#pragma once
// What the doctor hides from a status it reports for sharing: configured folders, process ids,
// the owner's name and the graph owner's host. Every other key passes unchanged.

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

class KivControlHelper;

// Whether a work folder is configured (the manifest's or the launch agent's, still valid).
bool manifestConfiguredWorkDirectory(const KivControlHelper& helper);

// "<label>" when a path is given (even an empty one), JSON null when none; never the path.
nlohmann::json redactedConfiguredPath(const std::optional<std::string>& path, const std::string& label);

// The status with a non-null "ownerName" as "<owner>" and "graphOwnerHost" as "<graph owner Mac>";
// an absent key stays absent and a null stays null.
nlohmann::json redactedStatusDetails(nlohmann::json status);

// The doctor's status for the redacted report: folders as placeholders (asked afresh), no process
// ids, then the owner fields masked.
nlohmann::json redactedDoctorStatus(const KivControlHelper& helper, nlohmann::json status);
