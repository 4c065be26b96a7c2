#pragma once
// The status badges of one stored meeting: "New", then "Reviewed" or how many voices are left to
// name. The speaker review decides both values; these rules only turn them into pill texts.

#include <QList>
#include <QString>
#include <optional>

#include "design/look/kiv_palette.h"
#include "models/voices/speaker_list_memory.h"

enum class MeetingPillTone { amber, green };

struct MeetingStatusPill {
    QString text;  // as shown: upper-cased
    MeetingPillTone tone = MeetingPillTone::amber;
    bool operator==(const MeetingStatusPill&) const = default;
};

// "NEW" first when the meeting is new, then "REVIEWED" or "<count> TO NAME" (any count, as the
// number is written, minus sign and all); none without a tag.
QList<MeetingStatusPill> meetingStatusPills(bool isNew, const std::optional<MeetingVoiceTag>& tag);
KivColor meetingPillColor(MeetingPillTone tone);
