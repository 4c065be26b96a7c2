/*
 * Decides from times and flags whether a session reads as running, waiting or recent. The caller
 * passes the current time in, so each answer depends on the arguments alone. Ages come from
 * secondsBetween, so a time ahead of now has a negative age and counts as fresh.
 */
#include "sessions/rows/working_state_rules.h"

#include <algorithm>

#include "sessions/rows/server_session_rows.h"

WorkingState cursorWorkingState(SessionTime mtime, SessionTime now, std::optional<SessionTime> lastUpdated,
                                std::optional<SessionTime> checkpoint, std::optional<SessionTime> unfinished) {
    SessionTime newest = mtime;
    if (lastUpdated) newest = std::max(newest, *lastUpdated);
    if (checkpoint) newest = std::max(newest, *checkpoint);
    const double age = secondsBetween(newest, now);
    if (age <= petWorkingMaxAge) return {"running", true};
    if (unfinished && age <= petUnfinishedMaxAge) return {"running", true};
    return {"recent", false};
}

std::string claudeTurnState(bool inFlight, bool waitingOnUser, std::optional<SessionTime> lastActivityAt,
                            std::optional<SessionTime> subagentInFlightAt, SessionTime now) {
    if (waitingOnUser) return "waiting";
    if (subagentInFlightAt && secondsBetween(*subagentInFlightAt, now) <= petUnfinishedMaxAge) return "running";
    if (inFlight) {
        // An open turn with no activity time has no age to hold against it, so it stays running.
        if (!lastActivityAt || secondsBetween(*lastActivityAt, now) <= petUnfinishedMaxAge) return "running";
        return "waiting";
    }
    return "recent";
}

// At 1200 seconds only an open thread's turn still counts; at 1801 neither does.
bool codexTurnCanChangeState(double ageSeconds, bool threadOpen) {
    return ageSeconds <= petUnfinishedMaxAge || (threadOpen && ageSeconds <= codexWaitingCeiling);
}

bool isSkippedCursorFolder(std::string_view folderName) {
    return folderName == "empty-window" || folderName.find("var-folders") != std::string_view::npos ||
           folderName.find("private-var") != std::string_view::npos;
}
