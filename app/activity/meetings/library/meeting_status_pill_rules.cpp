/*
 * Turns a meeting's new flag and voice tag into an ordered list of upper-cased badges, and gives
 * each tone its palette colour. "New" does not depend on the tag, so a new meeting without a tag
 * still gets one pill.
 */
#include "activity/meetings/library/meeting_status_pill_rules.h"

#include <type_traits>
#include <variant>

namespace {

// The default Unicode mapping, whatever the user's locale: "ß" becomes "SS".
MeetingStatusPill meetingPill(const QString& text, MeetingPillTone tone) { return {text.toUpper(), tone}; }

}  // namespace

QList<MeetingStatusPill> meetingStatusPills(bool isNew, const std::optional<MeetingVoiceTag>& tag) {
    QList<MeetingStatusPill> pills;
    if (isNew) pills.append(meetingPill(QStringLiteral("New"), MeetingPillTone::amber));
    if (!tag) return pills;
    std::visit(
        [&pills](const auto& value) {
            // Every tag type other than MeetingReviewed must have a count, or this does not
            // compile. A count of 3 reads "3 TO NAME".
            if constexpr (std::is_same_v<std::decay_t<decltype(value)>, MeetingReviewed>)
                pills.append(meetingPill(QStringLiteral("Reviewed"), MeetingPillTone::green));
            else
                pills.append(meetingPill(QString::number(value.count) + QStringLiteral(" to name"),
                                         MeetingPillTone::amber));
        },
        *tag);
    return pills;
}

KivColor meetingPillColor(MeetingPillTone tone) {
    return tone == MeetingPillTone::green ? KivPalette::green : KivPalette::amber;
}
