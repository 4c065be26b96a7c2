#pragma once
// The helper's one object: what it manages (labels, package, allow-listed keys), where its state
// lies, and the services every subcommand uses (reply line, progress, private folders,
// child programs, tool lookup, loopback HTTP). Subsystems add their handlers in their own folders
// as functions that take this object; the command table wires them to subcommand names.

#include <array>
#include <cstdint>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "frame/clock.h"
#include "frame/command_result.h"
#include "frame/environment.h"
#include "frame/helper_paths.h"
#include "frame/property_list_names.h"
#include "frame/service_manager.h"

// Declared only, as the property list's types are (frame/property_list_names.h): their definitions
// (frame/http_response.h, frame/property_list.h) cost each file that includes them a tenth to a
// fifth of a CPU-second to compile, and most of the helper's files neither ask nor read one.
struct HTTPRequestOptions;
struct HTTPResponse;

class KivControlHelper {
public:
    // Managed-contract versions accepted from a server, and the one that adds the lease contract.
    // An array, not a set: a set here would be built at start-up by every file that includes this.
    static constexpr std::array<int, 2> supportedManagedContractVersions{1, 2};
    static constexpr int leaseManagedContractVersion = 2;

    static constexpr const char* label = "com.kiv.ziradez-ezoduv";
    static constexpr const char* recoveryLabel = "com.kiv.glasses-control-recovery";
    static constexpr const char* packageName = "@orrin/ziradez-ezoduv";
    static constexpr const char* threadAttachMinimumServer = "6.29.0";
    static constexpr const char* needsYouCacheName = "needs-you-cache.json";
    static const std::set<std::string> providerEnvironmentKeys;

    // Reads the process environment once.
    KivControlHelper();
    // For tests: an environment and a clock of the caller's choosing.
    explicit KivControlHelper(Environment environment, const Clock& clock = Clock::system());

    KivControlHelper(const KivControlHelper&) = delete;
    KivControlHelper& operator=(const KivControlHelper&) = delete;

    const std::filesystem::path& home() const { return home_; }
    const HelperPaths& paths() const { return paths_; }
    const Environment& environment() const { return environment_; }
    // The self-test changes one variable for the rest of its run (and puts it back): every later
    // lookup reads this map, never the process environment again. No value removes the key.
    void setEnvironmentValue(const std::string& key, const std::optional<std::string>& value);
    const Clock& clock() const { return clock_; }
    // One of the helper's fixed waiting windows, `seconds` long for every user; the share a test
    // home asks for (testWindowScale) of it under that home, so a test sees it run out sooner.
    double windowSeconds(double seconds) const { return seconds * windowScale_; }
    // The service manager every launchd question and change goes through.
    const ServiceManager& serviceManager() const { return serviceManager_; }
    // For tests: a service-manager program of the caller's choosing.
    void useServiceManager(ServiceManager manager) { serviceManager_ = std::move(manager); }

    // The calling application's identity from --current-version and --current-build.
    std::optional<std::string> appIdentity;

    // Dispatches the argument list (without the program path) to one subcommand, reading it once
    // by that command's options (`CommandArguments`).
    void run(const Arguments& args);

    // --- Reply line and progress ------------------------------------------------------------
    void emit(bool ok, const std::string& message, const nlohmann::json& details) const;
    void progress(const std::string& text) const;
    // The "status" reply's details (`statusDetails`, defined with it in status/), which the
    // lifecycle and settings commands below the status room answer with once their change is made.
    nlohmann::json statusPicture() const;
    // --- Private folders and files -----------------------------------------------------------
    void ensureDirectories() const;
    void ensurePrivateDirectory(const std::filesystem::path& folder) const;
    void validatePrivateRegularFile(const std::filesystem::path& file) const;
    std::string redactPath(const std::string& path) const;

    // --- Child programs ------------------------------------------------------------------------
    CommandResult execute(const std::string& executable, const Arguments& arguments,
                          const ExecuteOptions& options) const;

    // --- Tool lookup ----------------------------------------------------------------------------
    std::vector<std::string> executableCandidates(const std::string& name) const;
    std::optional<std::string> findExecutable(const std::string& name) const;
    std::vector<std::string> launchPathDirectories(const std::string& node) const;
    Environment nodeToolEnvironment(const std::string& node) const;
    std::optional<std::string> resolveAgentBinary() const;
    // The server launch agent's top-level dictionary, or nothing.
    std::optional<PropertyListDictionary> launchAgentPropertyList() const;

    // --- Loopback HTTP ---------------------------------------------------------------------------
    std::optional<HTTPResponse> request(const std::string& path, const HTTPRequestOptions& options) const;
    std::optional<HTTPResponse> boundedMediaRequest(const std::string& path, const std::string& token,
                                                    int timeout, std::int64_t maximumBytes) const;
    static int loopbackAPIPort(const Environment& environment);

private:
    Environment environment_;
    const Clock& clock_;
    double windowScale_;
    std::filesystem::path home_;
    HelperPaths paths_;
    ServiceManager serviceManager_ = ServiceManager::platform();
};
