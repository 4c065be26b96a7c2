#pragma once
// Who owns the server right now: launchd's view of the server job, the processes listening on the
// server's ports, the kind of launch agent on disk, and the refusal to take over a server the
// helper cannot own cleanly. Nothing is cached: every call reads launchd, /proc and the disk anew.

#include <map>
#include <optional>
#include <set>
#include <string>
#include <sys/types.h>

#include "frame/command_result.h"
#include "frame/helper_error.h"
#include "frame/property_list.h"
#include "records/runtime_ownership.h"

class KivControlHelper;

// The listeners on the server's ports, keyed kServerHTTPPort and kServerHTTPSPort (both always
// present). Under an honoured test home with a test API port, the HTTP key holds the listeners of
// that port, the one the helper then reaches the server at.
std::map<int, std::set<pid_t>> listenerOwners(const KivControlHelper& helper);

// "ports 3141/3143 are held by a program of another user of this computer, which Kiv Control can
// neither see nor stop": the ports as serverPortsText names them.
std::string anotherUsersPortsClause(int httpPort);
// That clause as a sentence, then "Ask that user to stop it " + `askedTo` + ".".
std::string anotherUsersPortsSentence(int httpPort, const std::string& askedTo);

// What refuseBesideAnotherUsersProgram throws, so that a caller may say where its own change then
// leaves the server.
class AnotherUsersPortsError : public HelperError {
public:
    AnotherUsersPortsError(const std::string& message, int httpPort) : HelperError(message), httpPort(httpPort) {}
    // The HTTP port of the refusal (anotherUsersPortsClause).
    int httpPort;
};

// Throws AnotherUsersPortsError, where another user's program holds the server's ports, the sentence a Restart ends on
// there (anotherUsersPortsSentence: "… Ask that user to stop it and try again."), followed by
// `standing`, where this user's server then stands, when given: waiting cannot make that program
// this user's, nothing it answers is this user's, and no server of this user's can listen there.
void refuseBesideAnotherUsersProgram(const OwnershipSnapshot& snapshot, const std::string& standing = {});

// "<HTTP port>/<HTTPS port>", as the refusals name the server's ports: the HTTP port given (the
// API port the helper reaches the server at) and kServerHTTPSPort.
std::string serverPortsText(int httpPort);

// The kind of the server launch agent property list on disk, judged by its program arguments alone.
LaunchAgentKind launchAgentKind(const KivControlHelper& helper);
// The same for the property list the caller read from that file (nothing: it did not read as one).
LaunchAgentKind launchAgentKind(const KivControlHelper& helper, const std::optional<PropertyListDictionary>& plist);

// One print of the server job, one read of the kernel's socket tables (the listeners, and whether
// another user's socket holds a port: `anotherUserListens`), then the property list, in this order.
OwnershipSnapshot ownershipSnapshot(const KivControlHelper& helper);
// The same with a print of the server job the caller made, so that it can read more from it.
OwnershipSnapshot ownershipSnapshot(const KivControlHelper& helper, const std::optional<CommandResult>& printed);
// The snapshot Repair takes, whose work is to write the agent file again: a file there that no
// longer reads as a property list (damaged, or past the reader's bounds) names no other owner, so
// where launchd runs the active generation the job is known for our own and the file for lost
// (`launchAgentFileLost`), as where the file is gone. Every other verb reads such a file as of an
// unknown installation and leaves it alone.
OwnershipSnapshot ownershipSnapshotForRepair(const KivControlHelper& helper);

// Whether the snapshot's job owns every listener: it has a process and something listens, and each
// listener is that process (requireDirect) or the process or one of its descendants.
bool launchdOwnsListeners(const OwnershipSnapshot& snapshot, bool requireDirect);

// Returns when the helper may install, start or repair the managed server over what the snapshot
// shows; otherwise throws the HelperError that names the owner in the way, and for a server
// listening without the job what to stop before `doing` (kOwnershipForInstall and its peers).
void assertAdoptableOwnership(const OwnershipSnapshot& snapshot, const char* doing);
// Who holds the server's ports when the kernel says another user's socket listens there.
inline constexpr const char* kAnotherUsersProgram = "a program of another user of this computer";
inline constexpr const char* kOwnershipForInstall = "installing Kiv Control";
inline constexpr const char* kOwnershipForStart = "starting the Kiv server";
inline constexpr const char* kOwnershipForRepair = "repairing the Kiv server";

// The closing sentence of a failed switch that had no prior managed generation.
std::string legacyPlistMessage(bool restoredLegacyPlist);

// How long a stopped server is given to let go of its ports, wherever the helper stops one.
inline constexpr double kPortsClearTimeoutSeconds = 12;

// Returns as soon as nothing listens on the server's ports; throws "Ports 3141/3143 did not clear
// after the previous server stopped." (the ports as serverPortsText names them) once
// `timeoutSeconds` of the helper's clock have passed. For the steps that start a server next: a
// port held by another user's program, which waiting cannot free, fails at once in the words of
// anotherUsersPortsSentence ("before starting the Kiv server").
void waitForPortsClear(const KivControlHelper& helper, double timeoutSeconds);
// The same for the steps that leave the server stopped: a port held by another user's program is
// no server of this user's still stopping, so it returns at once, naming that program in a
// progress line; only this user's listeners are waited for.
void waitForOwnServerToLetGo(const KivControlHelper& helper, double timeoutSeconds);
