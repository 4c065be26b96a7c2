/*
 * Builds a row of coloured capsules from the pill rules. One constructor takes the two values
 * directly; the other reads them from the review inbox by session id and delegates to the first.
 * meetingRowPills() reads the same values but returns plain pills without creating widgets.
 */
#include "activity/meetings/library/meeting_status_pills.h"

#include <QHBoxLayout>

#include "activity/meetings/library/meeting_status_pill_rules.h"
#include "activity/sessions/sessions_widgets.h"
#include "controller/controller_model.h"
#include "design/look/kiv_type.h"

namespace {

// Text and fill share one colour, the fill at 0.14 opacity. Both are passed as functions that
// resolve it for a given widget, and they hold a copy because the local colour ends here.
QWidget* meetingPillCapsule(const MeetingStatusPill& pill, QWidget* parent) {
    QFont font = KivType::mono(8.5, KivType::Weight::bold);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0.5);
    const KivColor color = meetingPillColor(pill.tone);
    return new SessionsCapsule(
        pill.text, font, [color](const QWidget* widget) { return color.resolved(widget); },
        [color](const QWidget* widget) { return color.resolved(widget, 0.14); }, QMargins(6, 2, 6, 2), parent);
}

// An empty id means no session, so the inbox is not asked.
std::optional<MeetingVoiceTag> meetingRowTag(ControllerModel& model, const QString& sessionId) {
    if (sessionId.isEmpty()) return std::nullopt;
    return model.reviewInbox().voiceTag(sessionId);
}

}  // namespace

QList<MeetingStatusPill> meetingRowPills(ControllerModel& model, const QString& sessionId) {
    if (sessionId.isEmpty()) return {};
    return meetingStatusPills(model.reviewInbox().isInboxNew(sessionId), meetingRowTag(model, sessionId));
}

MeetingStatusPills::MeetingStatusPills(bool isNew, const std::optional<MeetingVoiceTag>& tag, QWidget* parent)
    : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    const QList<MeetingStatusPill> pills = meetingStatusPills(isNew, tag);
    for (const MeetingStatusPill& pill : pills) row->addWidget(meetingPillCapsule(pill, this), 0, Qt::AlignVCenter);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Only the empty case touches visibility. Calling setVisible(true) otherwise would open a row
    // without a parent as its own window.
    if (pills.isEmpty()) setVisible(false);
}

// For an empty id both values come out as "nothing", so the row stays hidden.
MeetingStatusPills::MeetingStatusPills(ControllerModel& model, const QString& sessionId, QWidget* parent)
    : MeetingStatusPills(!sessionId.isEmpty() && model.reviewInbox().isInboxNew(sessionId),
                         meetingRowTag(model, sessionId), parent) {}

QStringList MeetingStatusPills::texts() const {
    QStringList shown;
    // Direct children come back in the order they were created, which is the order of the pills.
    for (const SessionsCapsule* capsule : findChildren<SessionsCapsule*>(Qt::FindDirectChildrenOnly))
        shown.append(capsule->text());
    return shown;
}
