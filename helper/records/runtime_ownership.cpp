// Raw values of the ownership enumerations and the listener union.
#include "records/runtime_ownership.h"

#include <array>
#include <utility>

namespace {

// Translates the two ownership enumerations to and from their text, and merges the listeners of a
// snapshot into one set of processes. Each enumeration has one constant table that serves both
// directions: rawValueIn searches it by case and caseIn by text, so the two cannot disagree. The
// overloads below only pick the table.
template <class Case, size_t count>
using RawValueTable = std::array<std::pair<Case, std::string_view>, count>;

// The count and the rows change together: too many rows fail to compile, while too few leave
// trailing entries with a zero case and empty text, which caseIn would search too.
constexpr RawValueTable<LaunchAgentKind, 4> kLaunchAgentKinds = {{
    {LaunchAgentKind::absent, "absent"},
    {LaunchAgentKind::kivControl, "kivControl"},
    {LaunchAgentKind::knownLegacy, "knownLegacy"},
    {LaunchAgentKind::unknown, "unknown"},
}};

constexpr RawValueTable<RuntimeState, 10> kRuntimeStates = {{
    {RuntimeState::notInstalled, "notInstalled"},
    {RuntimeState::stopped, "stopped"},
    {RuntimeState::managedHealthy, "managedHealthy"},
    {RuntimeState::managedDegraded, "managedDegraded"},
    {RuntimeState::managedInPlace, "managedInPlace"},
    {RuntimeState::legacyService, "legacyService"},
    {RuntimeState::legacyStopped, "legacyStopped"},
    {RuntimeState::legacyForeground, "legacyForeground"},
    {RuntimeState::ownerConflict, "ownerConflict"},
    {RuntimeState::unknown, "unknown"},
}};

template <class Case, size_t count>
std::string_view rawValueIn(const RawValueTable<Case, count>& table, Case wanted) {
    for (const auto& [value, raw] : table)
        if (value == wanted) return raw;
    return {};  // unreachable: every table lists every case
}

template <class Case, size_t count>
std::optional<Case> caseIn(const RawValueTable<Case, count>& table, std::string_view wanted) {
    for (const auto& [value, raw] : table)
        if (raw == wanted) return value;
    return std::nullopt;
}

}  // namespace

std::string_view rawValue(LaunchAgentKind kind) { return rawValueIn(kLaunchAgentKinds, kind); }

std::optional<LaunchAgentKind> launchAgentKindFromRawValue(std::string_view raw) {
    return caseIn(kLaunchAgentKinds, raw);
}

std::string_view rawValue(RuntimeState state) { return rawValueIn(kRuntimeStates, state); }

std::optional<RuntimeState> runtimeStateFromRawValue(std::string_view raw) { return caseIn(kRuntimeStates, raw); }

std::set<pid_t> OwnershipSnapshot::allListenerPIDs() const {
    std::set<pid_t> all;
    // The set drops repeats across ports: {50} on one port and {50, 61} on the other give {50,
    // 61}.
    for (const auto& [port, pids] : listeners) all.insert(pids.begin(), pids.end());
    return all;
}
