#pragma once
// Who owns the local server when a command runs: the kind of launch agent at the server's label,
// launchd's view of the service and the processes listening on the server's ports, and the
// one-word state the status reply derives from them. None of this is stored.

#include <map>
#include <optional>
#include <set>
#include <string_view>
#include <sys/types.h>

enum class LaunchAgentKind { absent, kivControl, knownLegacy, unknown };

std::string_view rawValue(LaunchAgentKind kind);
// Exact, case-sensitive match of a raw value; nothing for any other text.
std::optional<LaunchAgentKind> launchAgentKindFromRawValue(std::string_view raw);

enum class RuntimeState {
    notInstalled,
    stopped,
    managedHealthy,
    managedDegraded,
    managedInPlace,
    legacyService,
    legacyStopped,
    legacyForeground,
    ownerConflict,
    unknown,
};

std::string_view rawValue(RuntimeState state);
std::optional<RuntimeState> runtimeStateFromRawValue(std::string_view raw);

// The ports the server listens on: plain HTTP and HTTPS.
inline constexpr int kServerHTTPPort = 3141;
inline constexpr int kServerHTTPSPort = 3143;

struct OwnershipSnapshot {
    bool serviceLoaded = false;
    std::optional<pid_t> servicePID;
    // Both server ports are always keys; a port nothing listens on maps to the empty set.
    std::map<int, std::set<pid_t>> listeners = {{kServerHTTPPort, {}}, {kServerHTTPSPort, {}}};
    LaunchAgentKind launchAgentKind = LaunchAgentKind::absent;
    // The agent file is gone (or, in the snapshot Repair takes, no longer reads as a property
    // list) while launchd still runs the job the helper loaded from it (known as its own by what
    // the helper recorded): the kind is then kivControl, but nothing would load the job again at
    // the next login until the file is written back.
    bool launchAgentFileLost = false;
    // A socket on one of the server's ports belongs to another user of this computer: its process
    // is not among `listeners` (another user's descriptors cannot be read), yet it holds the port.
    bool anotherUserListens = false;
    // The port whose listeners the kServerHTTPPort key holds: the API port the helper reaches the
    // server at (a test's own port under an honoured test home).
    int httpPort = kServerHTTPPort;

    // Every process listening on either port, each once; empty means no server is running.
    std::set<pid_t> allListenerPIDs() const;

    bool operator==(const OwnershipSnapshot&) const = default;
};
