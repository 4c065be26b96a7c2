#pragma once
// The two small enumerations every import and merge reply shares: the merge engine's mode, and
// what the server's route answered (the reply's "routeState").

#include <QString>
#include <array>
#include <optional>

#include "models/json/json_value.h"

enum class MeetingEngineMode { imports, advise, apply };

namespace meeting_engine_mode {

inline constexpr std::array<MeetingEngineMode, 3> allCases{MeetingEngineMode::imports, MeetingEngineMode::advise,
                                                           MeetingEngineMode::apply};

QString rawValue(MeetingEngineMode mode);
// Exactly one of "imports", "advise" and "apply" (case-sensitive), else none.
std::optional<MeetingEngineMode> fromRawValue(const QString& raw);
// The label of the engine's mode switch; none for the imports-only mode, which the switch never offers.
std::optional<QString> switchTitle(MeetingEngineMode mode);

}  // namespace meeting_engine_mode

enum class MergeRouteState { ready, preview, routeAbsent, refused };

namespace merge_route_state {

QString rawValue(MergeRouteState state);
// Exactly one of "ready", "preview", "route_absent" and "refused", else none.
std::optional<MergeRouteState> fromRawValue(const QString& raw);
// Every reader of a reply's "routeState" goes through here: a missing text and any text that is
// none of the four raw values count as ready, so an older reply without the key reads as data.
MergeRouteState lenient(const std::optional<QString>& text);
// The lenient reading of the "routeState" string of a reply's details.
MergeRouteState ofDetails(const JSONObject& details);

}  // namespace merge_route_state
