#pragma once
// The transaction a setting change of an adopted server goes through: the user's own launch agent
// stays in place and only its environment map is rewritten. The record of the change
// ("in-place-configuration.json") is on disk before the file changes; a restart happens only when
// the server can prove a safe drain, must yield a new process, and any failure from the lease on
// puts the previous property list back. What the environment change and the work folder change
// share is here; each decides on its own when to restart.

#include <functional>
#include <map>
#include <optional>
#include <string>

#include "records/lifecycle_records.h"
#include "records/runtime_ownership.h"
#include "frame/property_list.h"

class KivControlHelper;

// Refuses while an earlier adopted-server change waits for reconcile, so that its record (the only
// copy of the property list before it) is never overwritten: "A previous runtime change needs
// Reconcile before <subject> can change.".
void refuseLeftoverInPlaceChange(const KivControlHelper& helper, const std::string& subject);

// The in-place record exists and names the server launch agent file.
bool adoptedAgentIsCanonical(const KivControlHelper& helper);

// The adopted launch agent's dictionary while it has the recognised server shape (the server's
// label, classified knownLegacy); throws "The adopted glasses LaunchAgent no longer matches the
// recognized server shape." otherwise.
PropertyListDictionary recognisedAdoptedAgent(const KivControlHelper& helper);

// The agent's environment map (empty when missing or not all strings).
std::map<std::string, std::string> adoptedEnvironment(const PropertyListDictionary& agent);

// The agent with `environment` as its "EnvironmentVariables", as XML property-list bytes.
std::string adoptedAgentBytes(PropertyListDictionary agent, const std::map<std::string, std::string>& environment);

// What the running server says it is; each part only when its status gives it as a string.
struct AdoptedServerIdentity {
    bool statusAnswered = false;
    std::optional<std::string> version;
    std::optional<std::string> generationID;
    bool complete() const { return version && generationID; }
};
AdoptedServerIdentity adoptedServerIdentity(const KivControlHelper& helper);

// Reads the agent file's bytes and mode, saves the "staged" record around `candidatePlist` and
// returns it. Nothing is written before the save; a failed read or save passes on.
InPlaceConfigurationTransaction stageInPlaceChange(const KivControlHelper& helper, const std::string& candidatePlist,
                                                   const OwnershipSnapshot& snapshot,
                                                   const AdoptedServerIdentity& identity,
                                                   const std::optional<std::string>& selectedWorkDirectory);

// Writes the candidate over the agent file with mode 0600, whatever the file's mode was.
void writeAdoptedAgent(const KivControlHelper& helper, const std::string& bytes);

// Runs `step`; on a failure restores the previous property list from the record and throws
// "<label> change failed. <restore's sentence> Original error: <error>" (a failed restore throws
// its own error and leaves the record for reconcile).
void restoringAdoptedAgentOnFailure(KivControlHelper& helper, const InPlaceConfigurationTransaction& record,
                                    const std::string& label, const std::function<void()>& step);

// The drained restart with the candidate: lease for the recorded generation, the "switching"
// record, bootout, the candidate written, bootstrap, the health gate (direct ownership not
// required; the transactional proof from 6.15.2 on), a new service process, `verify`, the
// release. Restores as restoringAdoptedAgentOnFailure says; clears the record on success. The
// record must carry the server's version and generation.
std::optional<std::string> restartAdoptedServer(KivControlHelper& helper, InPlaceConfigurationTransaction record,
                                                const OwnershipSnapshot& snapshot, const std::string& label,
                                                const std::function<std::optional<std::string>()>& verify);
