// The redacted doctor's status: a shared report says which folders are configured, never where.

#include "status/doctor_redaction.h"

#include "state/work_folder.h"
#include "server_folders/context_roots.h"
#include "server_folders/configured_folders.h"

bool manifestConfiguredWorkDirectory(const KivControlHelper& helper) {
    return configuredWorkDirectory(helper).has_value();
}

nlohmann::json redactedConfiguredPath(const std::optional<std::string>& path, const std::string& label) {
    if (!path) return nullptr;
    return "<" + label + ">";
}

nlohmann::json redactedStatusDetails(nlohmann::json status) {
    for (const auto& [key, mask] : {std::pair{"graphOwnerHost", "<graph owner Mac>"}, std::pair{"ownerName", "<owner>"}}) {
        auto found = status.find(key);
        if (found != status.end() && !found->is_null()) *found = mask;
    }
    return status;
}

nlohmann::json redactedDoctorStatus(const KivControlHelper& helper, nlohmann::json status) {
    auto active = status.find("activeWorkDirectory");
    std::optional<std::string> activeFolder;
    if (active != status.end() && active->is_string()) activeFolder = active->get<std::string>();

    status["workDirectory"] = manifestConfiguredWorkDirectory(helper) ? nlohmann::json("<configured Kiv workspace>")
                                                                      : nlohmann::json(nullptr);
    status["activeWorkDirectory"] = redactedConfiguredPath(activeFolder, "active Kiv workspace");
    status["operationsDirectory"] =
        redactedConfiguredPath(configuredOperationsDirectory(helper), "configured meetings library");
    status["contextScriptsDirectory"] =
        redactedConfiguredPath(configuredContextScriptsDirectory(helper), "configured Kiv Data bridge");
    status["contextFilesDirectory"] =
        redactedConfiguredPath(configuredContextFilesDirectory(helper), "configured Kiv Data notes folder");
    status["servicePID"] = nullptr;
    status["listenerPIDs"] = nlohmann::json::array();
    return redactedStatusDetails(std::move(status));
}
