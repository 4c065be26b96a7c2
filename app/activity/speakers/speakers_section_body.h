#pragma once
// The Speakers section below its header: the control bar (the subview picker, then the search
// field and voice order for Voices, or "Hide reviewed" and the meeting order for Meetings to
// review) over the shown subview's content. Its view state lives in the window's state, so leaving
// the section and coming back shows the same subview, search and order. It follows the model by
// itself and keeps the section header in step.

#include <QWidget>
#include <memory>

#include "activity/activity_cells.h"
#include "activity/activity_section_list.h"
#include "activity/activity_tab_picker.h"
#include "activity/activity_tabs.h"
#include "activity/speakers/speakers_section_rules.h"
#include "controller/core/model_follower.h"

class ActivityWindowHost;
class ReviewInboxState;
class ControllerModel;
class KivButton;
class QCheckBox;
class QLineEdit;
class QVBoxLayout;
class VoiceDirectoryList;

// The saved meetings of the review inbox, those whose voices still need names, the reviewed and
// the new ones: what the Meetings subview's line and the home card count.
SpeakerMeetingCounts speakersMeetingCounts(const ReviewInboxState& inbox);

// The header: the subview's title, its detail line and its Refresh.
ActivitySectionHeaderArguments speakersHeader(ActivityWindowHost& host);

class SpeakersSectionBody final : public QWidget {
    Q_OBJECT
public:
    explicit SpeakersSectionBody(ActivityWindowHost& host, QWidget* parent = nullptr);

    // Draws again from the model and the window state.
    void render();
    // What a pick in the subview picker does: clears the selections, closes the review and loads
    // the new subview. Choosing the subview already shown does nothing.
    void chooseSubview(SpeakerSubview subview);

    KivButton* subviewButton(SpeakerSubview subview) const;
    QLineEdit* searchField() const { return search_; }
    KivButton* voiceSortButton() const { return voiceSort_; }
    KivButton* meetingSortButton() const { return meetingSort_; }
    QCheckBox* hideReviewedBox() const { return hideReviewed_; }
    QWidget* content() const { return content_; }
    // The directory table while it is shown; null otherwise.
    VoiceDirectoryList* directoryList() const { return directory_; }

private:
    QWidget* buildControlBar();
    void renderControls();
    void renderContent();
    void updateHeader();
    void showSortMenu(bool voices);
    void openVoice(const QString& name);
    void openMeeting(const QString& sessionId);

    ActivityWindowHost& host_;
    ControllerModel& model_;
    QVBoxLayout* column_;
    QWidget* bar_ = nullptr;
    std::unique_ptr<ActivityTabPicker<SpeakerSubview>> picker_;
    QWidget* searchFrame_ = nullptr;
    QLineEdit* search_ = nullptr;
    KivButton* voiceSort_ = nullptr;
    QCheckBox* hideReviewed_ = nullptr;
    KivButton* meetingSort_ = nullptr;
    QWidget* content_ = nullptr;
    // The content while it is the directory table; reset whenever the content is replaced.
    VoiceDirectoryList* directory_ = nullptr;
    KivShownKey<QString> shownContent_;
    ActivityFollowedHeader followedHeader_;
    bool syncing_ = false;
};
