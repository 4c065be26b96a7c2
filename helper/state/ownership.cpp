// Builds ownership snapshots and the decisions taken on them.

#include "state/ownership.h"

#include <algorithm>
#include <filesystem>
#include <unistd.h>
#include <vector>

#include "frame/helper_error.h"
#include "frame/kiv_control_helper.h"
#include "frame/property_list.h"
#include "http/loopback_http.h"
#include "platform/listeners.h"
#include "platform/process_table.h"
#include "records/launch_agent_property_list.h"
#include "generations/generation_layout.h"
#include "launch/launchctl_output.h"
#include "launch/launchd_control.h"
#include "state/state_files.h"

namespace {

// The pause between two reads in waitForPortsToLetGo: a wait of 12 seconds makes about 48 reads at
// most.
constexpr double kPortPollSeconds = 0.25;

// Gives the strings only when the whole array is made of them: a missing key, a value that is no
// array, or a single item of another type yields nothing, so a command line is never judged by the
// part of it that could be read. An empty array yields an empty list, not nothing.
std::optional<std::vector<std::string>> stringArray(const PropertyListDictionary& dictionary, const std::string& key) {
    auto entry = dictionary.find(key);
    if (entry == dictionary.end() || !entry->second.array()) return std::nullopt;
    std::vector<std::string> strings;
    for (const PropertyListValue& item : *entry->second.array()) {
        if (!item.string()) return std::nullopt;
        strings.push_back(*item.string());
    }
    return strings;
}

std::string joinedWithSpaces(const std::vector<std::string>& items) {
    std::string text;
    for (const auto& item : items) {
        // Compares addresses, not text, so that only the first item goes without a space: {"a",
        // "a"} gives "a a", where comparing the values would give "aa".
        if (&item != &items.front()) text += ' ';
        text += item;
    }
    return text;
}

// Looks for marks anywhere in the joined text, so one may also span two arguments. The helper's
// own marks are tried first and win over the legacy ones: {"/bin/bash", "/opt/glasses/run.sh"} is
// knownLegacy, but the same with "KIV_ENTRYPOINT=kiv-control" among its arguments is kivControl.
// Anything without a mark is unknown, which the refusals below treat as someone else's.
LaunchAgentKind classifyProgramArguments(const std::vector<std::string>& arguments, const std::string& support) {
    const std::string text = joinedWithSpaces(arguments);
    auto contains = [&](const std::string& part) { return text.find(part) != std::string::npos; };
    if (contains(support) || contains("Kiv Control") || contains("KIV_ENTRYPOINT=kiv-control")) {
        return LaunchAgentKind::kivControl;
    }
    // The shell must be the first argument, spelled exactly so, and the search is case-sensitive:
    // "Glasses" alone does not match. The test for emptiness comes first because front() of an
    // empty vector is undefined.
    bool bashWithGlasses = !arguments.empty() && arguments.front() == "/bin/bash" && contains("glasses");
    if (contains("Kiv Glasses/runtime/start-server.sh") || contains("kiv-glasses-app/start-server.sh") ||
        bashWithGlasses) {
        return LaunchAgentKind::knownLegacy;
    }
    return LaunchAgentKind::unknown;
}

// The job launchd runs is the helper's own server when it runs the active manifest's generation,
// as the environment the helper gave it says, whatever became of the file it was loaded from.
bool loadedJobRunsTheActiveGeneration(const KivControlHelper& helper, const std::optional<CommandResult>& printed) {
    const auto manifest = loadManifest(helper);
    if (!printed || !manifest) return false;
    // Compared as text: another spelling of the same folder does not match, and the job is then
    // not taken for the helper's own.
    return printedEnvironmentValue(printed->output, "KIV_GLASSES_APP_DIR") ==
           runtimePaths(manifest->generationPath).root.string();
}

// Looks into each set, since listenersOfServerPorts returns both keys even when nobody listens,
// and the map itself is therefore never empty.
bool nothingListens(const std::map<int, std::set<pid_t>>& listeners) {
    return std::all_of(listeners.begin(), listeners.end(), [](const auto& entry) { return entry.second.empty(); });
}

// The listeners of a read of the server's ports, under the keys listenerOwners gives them, looked
// for first among the processes of the server job, when its process is known.
std::map<int, std::set<pid_t>> listenersOfServerPorts(const ListeningSockets& sockets, int httpPort,
                                                      std::optional<pid_t> servicePID = std::nullopt) {
    ListenerMap found = listeningProcesses(sockets, {httpPort, kServerHTTPSPort}, servicePID);
    // Files the port really read under the fixed HTTP key: with an httpPort of 4000, the listeners
    // of 4000 are found under kServerHTTPPort. Indexing `found` adds an empty set for a port it
    // lacks, which keeps both keys present.
    return {{kServerHTTPPort, found[httpPort]}, {kServerHTTPSPort, found[kServerHTTPSPort]}};
}

}  // namespace

std::map<int, std::set<pid_t>> listenerOwners(const KivControlHelper& helper) {
    const int httpPort = loopbackAPIPort(helper.environment());
    return listenersOfServerPorts(readListeningSockets({httpPort, kServerHTTPSPort}), httpPort);
}

std::string anotherUsersPortsClause(int httpPort) {
    return "ports " + serverPortsText(httpPort) + " are held by " + kAnotherUsersProgram +
           ", which Kiv Control can neither see nor stop";
}

std::string anotherUsersPortsSentence(int httpPort, const std::string& askedTo) {
    // Swaps the clause's first letter for a capital, so anotherUsersPortsClause must go on
    // beginning with "ports".
    return "P" + anotherUsersPortsClause(httpPort).substr(1) + ". Ask that user to stop it " + askedTo + ".";
}

void refuseBesideAnotherUsersProgram(const OwnershipSnapshot& snapshot, const std::string& standing) {
    // Decides on the snapshot alone and reads nothing again, so the refusal matches what the
    // caller saw.
    if (!snapshot.anotherUserListens) return;
    const std::string sentence = anotherUsersPortsSentence(snapshot.httpPort, "and try again");
    throw AnotherUsersPortsError(standing.empty() ? sentence : sentence + " " + standing, snapshot.httpPort);
}

std::string serverPortsText(int httpPort) {
    return std::to_string(httpPort) + "/" + std::to_string(kServerHTTPSPort);
}

LaunchAgentKind launchAgentKind(const KivControlHelper& helper) { return launchAgentKind(helper, launchAgentPropertyList(helper)); }

LaunchAgentKind launchAgentKind(const KivControlHelper& helper, const std::optional<PropertyListDictionary>& plist) {
    if (plist) {
        // A property list without a usable ProgramArguments falls through to the test of the file
        // below and comes out as unknown while the file is there.
        if (auto arguments = stringArray(*plist, "ProgramArguments")) {
            return classifyProgramArguments(*arguments, helper.paths().support().string());
        }
    }
    std::error_code error;
    // The overload with an error code does not throw; it answers false on an error, so a path that
    // cannot be examined counts as absent.
    return std::filesystem::exists(helper.paths().plistURL(), error) ? LaunchAgentKind::unknown
                                                                   : LaunchAgentKind::absent;
}

namespace {

// `unreadableAgentIsOurs`: an agent file that does not read as a property list names no owner,
// so, as with no file, what launchd runs decides.
OwnershipSnapshot snapshotOf(const KivControlHelper& helper, const std::optional<CommandResult>& printed,
                             bool unreadableAgentIsOurs) {
    // One print answers both whether the job is loaded and its process, so the two cannot disagree.
    ServiceReading service = readService(printed);
    OwnershipSnapshot snapshot;
    snapshot.serviceLoaded = service.loaded;
    snapshot.servicePID = service.pid;
    snapshot.httpPort = loopbackAPIPort(helper.environment());
    // One read of the kernel's socket tables answers both who listens and whose sockets they are.
    const ListeningSockets sockets = readListeningSockets({snapshot.httpPort, kServerHTTPSPort});
    snapshot.listeners = listenersOfServerPorts(sockets, snapshot.httpPort, service.pid);
    // Kept apart from `listeners` because a socket of another user can be seen here while its
    // process cannot: the listener sets may be empty and this still true. Either port is enough.
    snapshot.anotherUserListens = anotherUserListensOn(sockets, snapshot.httpPort, geteuid()) ||
                                  anotherUserListensOn(sockets, kServerHTTPSPort, geteuid());
    const std::optional<PropertyListDictionary> plist = launchAgentPropertyList(helper);
    snapshot.launchAgentKind = launchAgentKind(helper, plist);
    // Only an agent file that names nobody lets launchd's job decide. One that reads as a property
    // list but is classified unknown stays unknown, even for Repair. Example: with a damaged file
    // and the active generation loaded, ownershipSnapshot says unknown, while
    // ownershipSnapshotForRepair says kivControl with launchAgentFileLost set.
    const bool agentUnread = snapshot.launchAgentKind == LaunchAgentKind::absent || (unreadableAgentIsOurs && !plist);
    // The manifest is loaded last, only once the file has named no owner and a job is loaded.
    if (agentUnread && service.loaded && loadedJobRunsTheActiveGeneration(helper, printed)) {
        snapshot.launchAgentKind = LaunchAgentKind::kivControl;
        snapshot.launchAgentFileLost = true;
    }
    return snapshot;
}

}  // namespace

OwnershipSnapshot ownershipSnapshot(const KivControlHelper& helper) {
    return ownershipSnapshot(helper, servicePrint(helper));
}

OwnershipSnapshot ownershipSnapshot(const KivControlHelper& helper, const std::optional<CommandResult>& printed) {
    return snapshotOf(helper, printed, false);
}

OwnershipSnapshot ownershipSnapshotForRepair(const KivControlHelper& helper) {
    return snapshotOf(helper, servicePrint(helper), true);
}

bool launchdOwnsListeners(const OwnershipSnapshot& snapshot, bool requireDirect) {
    if (!snapshot.servicePID) return false;
    const pid_t service = *snapshot.servicePID;
    const std::set<pid_t> listeners = snapshot.allListenerPIDs();
    // A server that does not listen is not owned.
    if (listeners.empty()) return false;
    // One listener outside the job is enough to fail. With the job's process 100 and its child 120
    // both listening, the answer is true without requireDirect and false with it.
    return std::all_of(listeners.begin(), listeners.end(), [&](pid_t listener) {
        return requireDirect ? listener == service : isSelfOrDescendant(listener, service);
    });
}

void assertAdoptableOwnership(const OwnershipSnapshot& snapshot, const char* doing) {
    const LaunchAgentKind kind = snapshot.launchAgentKind;
    // Its process is hidden from this user, so without this it would read as nothing listening.
    if (snapshot.anotherUserListens) throw HelperError(anotherUsersPortsSentence(snapshot.httpPort, std::string("before ") + doing));
    // With nothing listening there is no server to take over, so a stopped legacy agent or no
    // agent at all passes. Only a loaded job whose agent is unknown is refused, since it belongs
    // to another installation.
    if (snapshot.allListenerPIDs().empty()) {
        if (snapshot.serviceLoaded && kind == LaunchAgentKind::unknown) {
            throw HelperError("The canonical LaunchAgent is owned by an unknown installation. Remove it manually "
                              "before Kiv Control can proceed.");
        }
        return;
    }
    // From here on something listens. The order of the checks picks the message: each one below
    // may rely on the job being loaded.
    if (!snapshot.serviceLoaded) {
        throw HelperError("Ports " + serverPortsText(snapshot.httpPort) +
                          " are owned by a foreground or orphan server. Stop it manually before " + doing + ".");
    }
    // A lost agent file whose job runs the active generation does not end here: snapshotOf has
    // already turned its kind into kivControl.
    if (kind == LaunchAgentKind::absent || kind == LaunchAgentKind::unknown) {
        throw HelperError("Ports " + serverPortsText(snapshot.httpPort) +
                          " and the canonical LaunchAgent have an unknown owner. Kiv Control will not replace them.");
    }
    // Descendants of the job's process count as its own. A loaded job without a known process is
    // refused here too, as launchdOwnsListeners is false without one.
    if (!launchdOwnsListeners(snapshot, false)) {
        throw HelperError("Listener ownership does not match the canonical LaunchAgent. Stop the conflicting "
                          "process before continuing.");
    }
    // Comes last, so that this advice is given only when the legacy job really owns the listeners.
    // What passes is a kivControl job that owns every one of them.
    if (kind == LaunchAgentKind::knownLegacy) {
        throw HelperError("Running legacy adoption is intentionally unsupported because it cannot provide an "
                          "exact rollback generation. Stop the recognized legacy LaunchAgent first.");
    }
}

std::string legacyPlistMessage(bool restoredLegacyPlist) {
    if (restoredLegacyPlist) {
        return "The failed candidate was removed and the prior stopped legacy LaunchAgent was restored.";
    }
    return "No prior managed generation existed; the failed candidate was stopped and removed.";
}

namespace {

// The two ways a wait can end well enough to return; running out of time is thrown instead, for
// both callers.
enum class PortsAfterStop { clear, heldByAnotherUser };

// Waits until no listener is left on the server's ports, or one of another user's holds them.
PortsAfterStop waitForPortsToLetGo(const KivControlHelper& helper, double timeoutSeconds) {
    const Clock& clock = helper.clock();
    const int httpPort = loopbackAPIPort(helper.environment());
    const double deadline = clock.uptime() + timeoutSeconds;
    // Only the listeners decide, so each pass reads them alone rather than a whole snapshot.
    while (clock.uptime() < deadline) {
        const ListeningSockets sockets = readListeningSockets({httpPort, kServerHTTPSPort});
        // Must come before the test for no listeners: another user's process is hidden from this
        // one, so its port would otherwise read as clear. It also ends the wait at once instead of
        // using up the timeout.
        if (anotherUserListensOn(sockets, httpPort, geteuid()) || anotherUserListensOn(sockets, kServerHTTPSPort, geteuid())) {
            return PortsAfterStop::heldByAnotherUser;
        }
        if (nothingListens(listenersOfServerPorts(sockets, httpPort))) return PortsAfterStop::clear;
        clock.sleep(kPortPollSeconds);
    }
    throw HelperError("Ports " + serverPortsText(httpPort) + " did not clear after the previous server stopped.");
}

std::string anotherUsersPortsBeforeStart(const KivControlHelper& helper) {
    return anotherUsersPortsSentence(loopbackAPIPort(helper.environment()), std::string("before ") + kOwnershipForStart);
}

}  // namespace

void waitForPortsClear(const KivControlHelper& helper, double timeoutSeconds) {
    // A timeout has already been thrown by the wait itself; only the port of another user is left
    // to turn into an error here.
    if (waitForPortsToLetGo(helper, timeoutSeconds) == PortsAfterStop::heldByAnotherUser) {
        throw HelperError(anotherUsersPortsBeforeStart(helper));
    }
}

void waitForOwnServerToLetGo(const KivControlHelper& helper, double timeoutSeconds) {
    if (waitForPortsToLetGo(helper, timeoutSeconds) == PortsAfterStop::heldByAnotherUser) {
        // Reported, not thrown, so the caller's stop goes on to its end. Listeners of this user's
        // that outlast the timeout still throw from the wait above.
        helper.progress(anotherUsersPortsBeforeStart(helper));
    }
}
