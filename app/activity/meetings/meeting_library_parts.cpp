// The meeting library's parts in this build.
#include "activity/meetings/meeting_library_parts.h"

#include <QLabel>

namespace {

// Keeps a piece's place, named so a screenshot shows which piece it stands for.
QWidget* meetingPartStandIn(const QString& name, QWidget* parent) {
    auto* label = new QLabel(name, parent);
    label->setObjectName(QStringLiteral("meetingPartStandIn"));
    label->setContentsMargins(24, 6, 24, 6);
    label->setEnabled(false);
    return label;
}

}  // namespace

MeetingLibraryParts meetingLibraryParts() {
    MeetingLibraryParts parts;
    // No pills until they are built: an empty place that takes no room in the row.
    parts.statusPills = [](ControllerModel&, const QString&, QWidget* parent) {
        auto* none = new QWidget(parent);
        none->setFixedSize(0, 0);
        return none;
    };
    parts.monthCalendar = [](ControllerModel&, QWidget* parent) {
        return meetingPartStandIn(QStringLiteral("Month calendar"), parent);
    };
    parts.detailPane = [](ControllerModel&, QWidget* parent) {
        return meetingPartStandIn(QStringLiteral("Meeting detail"), parent);
    };
    return parts;
}
