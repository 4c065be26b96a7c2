#pragma once
// The minute's recovery check holds the lifecycle lock giving way: at each step it can stop at
// safely it asks whether a command waits for the lock and, if one does, ends there for it; a
// stretch it cannot stop halfway (the service manager stopping and starting the server, the
// release of an operation) it names, with the longest it may take, for the command that waits.
// A run that holds the lock until done is never asked and names nothing.

#include <optional>
#include <string>

#include "frame/helper_error.h"
#include "frame/kiv_control_helper.h"

// The check ended at a step where it may, for a command that asked for its lock: "The recovery
// check gave way to a command that asked for the lifecycle lock; " then `whatStays`, what that
// command finds, and a full stop.
class GaveWayToACommand : public HelperError {
public:
    explicit GaveWayToACommand(const std::string& whatStays);
};

// What a command finds where the check stopped: where the check began nothing yet, or where a
// committed operation waits for it.
inline constexpr const char* kNothingBegunForTheCheck = "that command goes on from where the check stopped";
inline constexpr const char* kOperationStaysClosedForTheCommand =
    "the committed operation stays closed for that command to resume";

// Throws GaveWayToACommand, ending with `whatStays`, when another command asks for the lock this
// run holds giving way.
void giveWayIfAsked(const KivControlHelper& helper, const std::string& whatStays = kNothingBegunForTheCheck);

// While it lives, a command that waits for the lock reads that this run is in `step` ("restarting
// the server": what follows "The minute's recovery check is "), which it cannot stop halfway, for
// `seconds` of the helper's clock at most; the stretch it ends within, if any, is named again after.
class StretchWithoutGivingWay {
public:
    StretchWithoutGivingWay(const KivControlHelper& helper, std::string step, double seconds);
    ~StretchWithoutGivingWay();
    StretchWithoutGivingWay(const StretchWithoutGivingWay&) = delete;
    StretchWithoutGivingWay& operator=(const StretchWithoutGivingWay&) = delete;

private:
    const KivControlHelper& helper_;
    std::optional<KivControlHelper::AnnouncedStretch> enclosing_;
};
