// The shared steps of an adopted server's settings transaction.

#include "in_place/in_place_change.h"

#include <sys/stat.h>

#include "frame/helper_error.h"
#include "json/reply_members.h"
#include "frame/kiv_control_helper.h"
#include "files/durable_write.h"
#include "records/launch_agent_property_list.h"
#include "gate/health_gate.h"
#include "in_place/in_place_configuration.h"
#include "in_place/in_place_health.h"
#include "in_place/in_place_launchd.h"
#include "in_place/in_place_record.h"
#include "launch/launch_agents.h"
#include "launch/launchd_control.h"
#include "verbs/failed_change.h"
#include "lease_opening/maintenance_lease_client.h"
#include "server_answers/maintenance_status.h"
#include "state/ownership.h"
#include "state/state_files.h"
#include "state/test_crash_points.h"
#include "server_folders/folder_paths.h"
#include "text/timestamps.h"

namespace {

// Keeps the permission bits and drops the file type, so a regular file's 0100644 becomes 0644.
// Nothing when the file cannot be examined.
std::optional<std::int64_t> fileMode(const std::filesystem::path& file) {
    struct stat attributes {};
    if (::stat(file.c_str(), &attributes) != 0) return std::nullopt;
    return attributes.st_mode & 07777;
}

}  // namespace

// The transaction's file doubles as the marker of an unfinished change, because a successful
// restart clears it last. Starting another change over it would lose the property list needed to
// go back.
void refuseLeftoverInPlaceChange(const KivControlHelper& helper, const std::string& subject) {
    if (std::filesystem::exists(helper.paths().inPlaceConfigurationURL())) {
        throw HelperError("A previous runtime change needs Reconcile before " + subject + " can change.");
    }
}

// Both paths are standardized first, so different spellings of one path still match. No record, or
// one with an empty path, counts as not canonical.
bool adoptedAgentIsCanonical(const KivControlHelper& helper) {
    const auto record = loadInPlace(helper);
    return record && !record->plistPath.empty() &&
           standardizedPath(record->plistPath) == standardizedPath(helper.paths().plistURL().string());
}

PropertyListDictionary recognisedAdoptedAgent(const KivControlHelper& helper) {
    const auto agent = launchAgentPropertyList(helper);
    const auto label = agent ? agent->find("Label") : PropertyListDictionary::const_iterator{};
    // The order matters: without an agent, `label` is an empty iterator, and the first test stops
    // before it is compared or read.
    if (!agent || label == agent->end() || !label->second.string() ||
        *label->second.string() != KivControlHelper::label || launchAgentKind(helper) != LaunchAgentKind::knownLegacy) {
        throw HelperError("The adopted glasses LaunchAgent no longer matches the recognized server shape.");
    }
    return *agent;
}

// An agent without a usable environment entry yields an empty map, so callers can add to it
// directly.
std::map<std::string, std::string> adoptedEnvironment(const PropertyListDictionary& agent) {
    return stringMapEntry(agent, "EnvironmentVariables").value_or(std::map<std::string, std::string>{});
}

// Replaces the whole environment entry, so `environment` must be the full set and not just the
// changed variables. The agent's other keys are kept, and the caller's copy stays as it was
// because the agent is taken by value.
std::string adoptedAgentBytes(PropertyListDictionary agent, const std::map<std::string, std::string>& environment) {
    PropertyListDictionary variables;
    for (const auto& [key, value] : environment) variables[key] = PropertyListValue{value};
    agent["EnvironmentVariables"] = PropertyListValue{std::move(variables)};
    auto bytes = serializePropertyList(PropertyListValue{std::move(agent)}, PropertyListFormat::xml);
    if (!bytes) throw HelperError("Could not serialize the launch agent property list.");
    return *bytes;
}

// Without a maintenance status the result is the default identity. With one, the version or
// generation may still be absent, and restartAdoptedServer needs both.
AdoptedServerIdentity adoptedServerIdentity(const KivControlHelper& helper) {
    const auto status = maintenanceStatus(helper);
    if (!status) return {};
    return {true, stringMember(&*status, "serverVersion"), stringMember(&*status, "generationId")};
}

// Must run before writeAdoptedAgent: the bytes on disk now become previousPlist, the way back.
// Only the record is written here; the agent and the running server are left alone.
InPlaceConfigurationTransaction stageInPlaceChange(const KivControlHelper& helper, const std::string& candidatePlist,
                                                   const OwnershipSnapshot& snapshot,
                                                   const AdoptedServerIdentity& identity,
                                                   const std::optional<std::string>& selectedWorkDirectory) {
    const auto previous = launchAgentPlistBytes(helper);
    if (!previous) throw HelperError("The adopted LaunchAgent could not be read.");
    InPlaceConfigurationTransaction record{
        .previousPlist = *previous,
        .candidatePlist = candidatePlist,
        .previousPermissions = restorablePermissions(fileMode(helper.paths().plistURL())),
        .previousServicePID = snapshot.servicePID ? std::optional<std::int64_t>(*snapshot.servicePID) : std::nullopt,
        .selectedWorkDirectory = selectedWorkDirectory,
        .serverVersion = identity.version,
        .generationID = identity.generationID,
        .phase = "staged",
        .startedAt = timestamps::iso8601UTC(helper.clock().now()),
    };
    // Saved before the caller can switch anything, so an interruption from here on leaves both
    // property lists on record.
    saveInPlaceConfigurationTransaction(helper, record);
    crashPointReached(helper, "staged");
    return record;
}

// The mode is fixed whatever the file had before; the earlier mode is kept in the record's
// previousPermissions.
void writeAdoptedAgent(const KivControlHelper& helper, const std::string& bytes) {
    atomicWriteData(bytes, helper.paths().plistURL(), static_cast<mode_t>(kOwnerReadWritePermissions));
}

// Runs one step and, if it throws, restores from `record` before reporting. The new error carries
// both the step's own failure and the outcome of the restoration.
void restoringAdoptedAgentOnFailure(KivControlHelper& helper, const InPlaceConfigurationTransaction& record,
                                    const std::string& label, const std::function<void()>& step) {
    try {
        step();
    } catch (const std::exception& failure) {
        const std::string restored = restoreInPlaceConfiguration(helper, record);
        throw HelperError(failedChangeMessage(label + " change", restored, failure.what()));
    }
}

// Carries out a staged change: lease, stop, swap the agent, start, prove health, verify, release.
// The record must hold both serverVersion and generationID, and a failure at any of these steps
// goes through the restoration above. Returns what `verify` reports.
std::optional<std::string> restartAdoptedServer(KivControlHelper& helper, InPlaceConfigurationTransaction record,
                                                const OwnershipSnapshot& snapshot, const std::string& label,
                                                const std::function<std::optional<std::string>()>& verify) {
    // The step below changes record.phase, so the restoration is given this copy, still marked
    // "staged".
    const InPlaceConfigurationTransaction staged = record;
    std::optional<std::string> effectiveTier;
    restoringAdoptedAgentOnFailure(helper, staged, label, [&] {
        // Taken while the old server still runs, and handed to the health gate below as the
        // inherited lease.
        const auto lease =
            acquireMaintenanceLeaseIfNeeded(helper, snapshot, "server_restart", {record.generationID.value()});
        record.phase = "switching";
        // On disk before the service is stopped, so a crash during the swap is told apart from a
        // change that was only staged.
        saveInPlaceConfigurationTransaction(helper, record);
        crashPointReached(helper, "switching");
        // The stop comes first and the start last because launchd reads the property list when the
        // service is bootstrapped; a rewritten file alone does not alter a loaded job.
        strictBootoutInPlace(helper);
        writeAdoptedAgent(helper, record.candidatePlist);
        crashPointReached(helper, "launch-agent-written");
        strictBootstrapInPlace(helper);
        crashPointReached(helper, "service-loaded");
        // Expects the version and generation recorded at staging, since a settings change restarts
        // the same server and does not upgrade it.
        const auto adopted = waitForManagedHealth(
            helper, {
                        .expectedVersion = record.serverVersion.value(),
                        .expectedGenerationID = record.generationID,
                        .inheritedLease = lease,
                        .timeout = kInPlaceHealthTimeoutSeconds,
                        .requireDirectOwnership = false,
                        .requireTransactionalProof =
                            versionAtLeast(*record.serverVersion, kTransactionalProofMinimumVersion),
                        .requireLocalWhisper = true,
                    });
        crashPointReached(helper, "gate-passed");
        const auto current = servicePID(helper);
        // A healthy answer could still come from the old process. With 500 recorded, a current 500
        // fails and 501 passes; with no earlier process recorded, any running one passes.
        if (!current || (record.previousServicePID && *current == *record.previousServicePID)) {
            throw HelperError("launchd did not replace the prior server process.");
        }
        // Called before the lease is released and inside the protected step, so a setting that did
        // not take effect can throw and bring the old agent back.
        effectiveTier = verify();
        requireMaintenanceRelease(helper, adopted);
        crashPointReached(helper, "lease-released");
    });
    // Reached only after every step succeeded. It lies outside the protected step, so an error
    // while clearing does not undo the working change.
    clearInPlaceConfigurationTransaction(helper);
    crashPointReached(helper, "transaction-cleared");
    return effectiveTier;
}
