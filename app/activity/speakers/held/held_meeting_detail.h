#pragma once
// One meeting's share of a naming, shared by the review, result and history sheets: its label and
// status, the named, wider and labelled counts, the server's warnings, one line per copy, and in a
// preview the matched segments, five at once and the rest in a closed disclosure, each with a
// button that plays it (Stop while its clip plays).

#include <QWidget>

#include "activity/speakers/held/held_widgets.h"
#include "models/voices/held_naming_receipt.h"

class HeldNamingMeetingDetail final : public HeldSurface {
    Q_OBJECT
public:
    HeldNamingMeetingDetail(ControllerModel& model, const HeldNamingMeeting& meeting, bool showPlayback = false,
                            QWidget* parent = nullptr);
};

// What a meeting's detail draws of it, as a key: a sheet redraws its details only when it changed.
QString heldMeetingDetailKey(const HeldNamingMeeting& meeting);
