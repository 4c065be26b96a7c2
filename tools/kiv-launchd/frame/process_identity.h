#pragma once
// Names a process by its identifier and start time, so that a recorded process identifier that the
// system has since given to another program is never signalled.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>
#include <sys/types.h>

struct ProcessIdentity {
    pid_t pid = 0;
    unsigned long long startTime = 0;  // clock ticks after boot, from /proc/<pid>/stat

    bool empty() const { return pid <= 0; }
    bool operator==(const ProcessIdentity&) const = default;
};

// The identity of a live process; nothing when it is gone or only a zombie.
std::optional<ProcessIdentity> identifyProcess(pid_t pid);

// Whether the process recorded as `identity` still runs.
bool isRunning(const ProcessIdentity& identity);

// Whether any live process (not a zombie) belongs to the process group `group`: members that have
// exited but wait for a parent other than us to collect them count as gone.
bool processGroupHasLiveMembers(pid_t group);

// A descriptor that becomes readable when the recorded process ends, for a process that is not our
// child (so that waiting for it is not possible); -1 when that process no longer runs.
int watchProcess(const ProcessIdentity& identity);

// What a live process is beyond its identity, from /proc, for judging whether it is still what a
// record says it is: the parent (0 when gone), whether it leads its own session, the program it
// runs (a program replaced or removed since still gives its old path), its arguments, and whether
// its environment holds the entry "NAME=value" exactly. Every read is bounded.
pid_t parentOf(pid_t pid);
bool leadsOwnSession(pid_t pid);
std::filesystem::path processExecutable(pid_t pid);
std::vector<std::string> commandLineOf(pid_t pid);
bool processEnvironmentHolds(pid_t pid, const std::string& entry);

// Live processes whose parent is `parent`; without those that lead a session of their own unless
// `withSessionLeaders`.
std::vector<pid_t> childProcesses(pid_t parent, bool withSessionLeaders = true);

// Children of `parent` that have exited and wait to be reaped.
std::vector<pid_t> exitedChildProcesses(pid_t parent);

// Sends `signal` to every live member of the process group `group`, each through a descriptor of
// its own (pidfd), while `leader`, a descriptor of the group's leader (watchProcess), shows that
// the leader has not ended: a member is judged after its descriptor is opened and before the
// leader is, so it is of that leader's group (no other group can have the number while its leader
// holds it), and the signal reaches that very process, never a later holder of its identifier.
// Every member is held before any is signalled, so a leader that ends at its signal leaves no
// member unsignalled. Signal 0 signals nothing and says whether such a member is left. False when
// none was.
bool signalGroupWhileLeaderRuns(int leader, pid_t group, int signal);

// Sends `signal` to the process `pid` when `stillTheOne(pid)`, judged after a descriptor of the
// process is opened and signalled through that descriptor: a process that ends after the judgement
// and whose identifier passes to another program gets the signal nowhere. False when the process
// is gone, is not judged the one, or the signal could not be sent.
bool signalJudgedProcess(pid_t pid, const std::function<bool(pid_t)>& stillTheOne, int signal);

// Live processes other than this one whose environment holds the entry "NAME=value" exactly (those
// of other users cannot be read, and are not among them).
std::vector<pid_t> processesHoldingEnvironmentEntry(const std::string& entry);

nlohmann::json toJson(const ProcessIdentity& identity);
ProcessIdentity processIdentityFromJson(const nlohmann::json& json);
