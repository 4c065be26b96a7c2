// The raw values of the engine mode and of the route state, and their lenient reading.
#include "models/meetings/merge_route_state.h"

namespace meeting_engine_mode {

// The switch has no default branch, so a compiler that warns about unhandled enumerators can point
// to a newly added mode. The null string after it is returned only for a value outside the
// enumeration.
QString rawValue(MeetingEngineMode mode) {
    switch (mode) {
    case MeetingEngineMode::imports: return QStringLiteral("imports");
    case MeetingEngineMode::advise: return QStringLiteral("advise");
    case MeetingEngineMode::apply: return QStringLiteral("apply");
    }
    return {};
}

// Compares the text with rawValue of each mode in allCases, so writing and reading share one
// spelling. A mode left out of allCases could be written but not read back.
std::optional<MeetingEngineMode> fromRawValue(const QString& raw) {
    for (MeetingEngineMode mode : allCases)
        if (rawValue(mode) == raw) return mode;
    return std::nullopt;
}

std::optional<QString> switchTitle(MeetingEngineMode mode) {
    switch (mode) {
    case MeetingEngineMode::imports: return std::nullopt;
    case MeetingEngineMode::advise: return QStringLiteral("Suggesting only");
    case MeetingEngineMode::apply: return QStringLiteral("Merging into your meetings");
    }
    return std::nullopt;
}

}  // namespace meeting_engine_mode

namespace merge_route_state {

QString rawValue(MergeRouteState state) {
    switch (state) {
    case MergeRouteState::ready: return QStringLiteral("ready");
    case MergeRouteState::preview: return QStringLiteral("preview");
    case MergeRouteState::routeAbsent: return QStringLiteral("route_absent");
    case MergeRouteState::refused: return QStringLiteral("refused");
    }
    return {};
}

// The states are listed here by hand: a new one must be added to this list too, or its own text
// reads back as none and lenient turns it into ready.
std::optional<MergeRouteState> fromRawValue(const QString& raw) {
    for (MergeRouteState state :
         {MergeRouteState::ready, MergeRouteState::preview, MergeRouteState::routeAbsent, MergeRouteState::refused})
        if (rawValue(state) == raw) return state;
    return std::nullopt;
}

// A missing text becomes an empty string, which matches no raw value, so one fallback covers
// missing, empty and unknown texts: "refused" gives refused, but "Refused" gives ready.
MergeRouteState lenient(const std::optional<QString>& text) {
    return fromRawValue(text.value_or(QString())).value_or(MergeRouteState::ready);
}

MergeRouteState ofDetails(const JSONObject& details) {
    return lenient(details.value(QStringLiteral("routeState")).stringValue());
}

}  // namespace merge_route_state
