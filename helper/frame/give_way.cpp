// Giving way at a step the check may stop at, and naming a stretch it may not.

#include "frame/give_way.h"

#include <algorithm>

#include "frame/clock.h"

GaveWayToACommand::GaveWayToACommand(const std::string& whatStays)
    : HelperError("The recovery check gave way to a command that asked for the lifecycle lock; " + whatStays + ".") {}

void giveWayIfAsked(const KivControlHelper& helper, const std::string& whatStays) {
    if (helper.askedToGiveWay()) throw GaveWayToACommand(whatStays);
}

StretchWithoutGivingWay::StretchWithoutGivingWay(const KivControlHelper& helper, std::string step, double seconds)
    : helper_(helper), enclosing_(helper.announcedStretch()) {
    const double until = helper.clock().uptime() + seconds;
    // Within a longer stretch the command waits for that one's end all the same.
    if (enclosing_ && enclosing_->until >= until) return;
    helper.announceStretch(KivControlHelper::AnnouncedStretch{std::move(step), until});
}

StretchWithoutGivingWay::~StretchWithoutGivingWay() {
    helper_.announceStretch(enclosing_);
}
