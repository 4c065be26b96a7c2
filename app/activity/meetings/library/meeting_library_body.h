#pragma once
// The Meetings section below its header: the unsaved-captures banner over the month calendar
// (hidden while a query is active) beside the toolbar and one content area (loading, an error,
// the empty-state sentence, the month's meetings or the search results). The calendar stands
// beside the list rather than above it: over it, in a window of the usual 680 points, the
// calendar would leave the list the height of one row. It keeps no library data: every change
// of the model draws it again. Each time it appears it reloads the unsaved captures quietly and
// the merge engine's status; a changed query, and a changed domain while a query is active,
// schedule a search. Pressing a meeting hands it to `onOpen`.

#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

#include "activity/activity_cells.h"
#include "activity/activity_section_list.h"
#include "activity/meetings/library/meeting_library_parts.h"
#include "activity/meetings/library/meeting_library_rules.h"
#include "controller/core/model_state.h"
#include "models/meetings/library_meeting.h"

class ControllerModel;
class ModelFollower;
class KivConfirm;
class MeetingCaptureBanner;
class MeetingLibraryToolbar;
class QVBoxLayout;

// The library facts of the model at this moment.
MeetingLibraryFacts meetingLibraryFacts(ControllerModel& model);
// The section header: "Meetings", its detail line and the month's refresh.
ActivitySectionHeaderArguments meetingsHeader(ControllerModel& model);

class MeetingLibraryBody : public QWidget {
    Q_OBJECT
public:
    using OpenMeeting = std::function<void(const LibraryMeeting&)>;
    MeetingLibraryBody(ControllerModel& model, MeetingLibraryParts parts, OpenMeeting onOpen,
                       QWidget* parent = nullptr);

    // Draws again from the model (also when the model changes).
    void render();

    MeetingLibraryContent contentState() const { return shownState_; }
    QWidget* content() const { return content_; }
    QWidget* calendar() const { return calendar_; }
    MeetingCaptureBanner* banner() const { return banner_; }
    MeetingLibraryToolbar* toolbar() const { return toolbar_; }
    // The confirmation of either bulk capture action, over this view.
    KivConfirm* confirmation() const;

    // The calendar's column, its padding included.
    static constexpr int calendarWidth = 264;
    // Coming back to the section asks for the orphaned captures and the engine again only when the
    // last ask is older than this (the status loop reloads the orphans on its own meanwhile).
    static constexpr double recheckAfterSeconds = 30;

protected:
    void showEvent(QShowEvent* event) override;
    // The divider between the calendar and the list.
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* buildContent(MeetingLibraryContent state, const MeetingLibraryFacts& facts);
    QWidget* buildSearchResults();
    QWidget* messageBlock(const QString& text);
    // What the content draws: its state, the clock style and the rows' texts and pills.
    QString drawnContentKey() const;
    void renderContent();
    void followInPlace();
    void askRecoverAllOrphans();
    void askSaveAllStranded();
    void updateHeader();

    ControllerModel& model_;
    MeetingLibraryParts parts_;
    OpenMeeting onOpen_;
    QVBoxLayout* column_;
    // The toolbar over the content, beside the calendar.
    QVBoxLayout* listColumn_;
    MeetingCaptureBanner* banner_;
    QWidget* calendar_;
    MeetingLibraryToolbar* toolbar_;
    QWidget* content_ = nullptr;
    MeetingLibraryContent shownState_ = MeetingLibraryContent::empty;
    ModelFollower* contentFollower_ = nullptr;
    ActivityFollowedHeader followedHeader_;
    // The clock's uptime of the last ask on showing; none before the first show.
    std::optional<double> checkedAt_;
    // The values the change handlers compare against: they run only for a real change.
    QString seenQuery_;
    QString seenDomain_;
    PublishedSubscription queryFollower_;
    PublishedSubscription domainFollower_;
};
