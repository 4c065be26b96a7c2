#pragma once
// The "Meetings to review" list: the loading view, an empty state, or one plain row per visible
// meeting (glyph, title, date line, counts, status pills, chevron). It follows the review inbox
// and the clock style by itself; a row's click hands the meeting's session id to `onOpen`.

#include <QWidget>
#include <functional>

#include "activity/speakers/meetings_to_review.h"
#include "activity/speakers/speakers_plain_row.h"
#include "design/layout/kiv_place.h"
#include "models/time/clock_style.h"
#include "models/voices/reviewable_meeting.h"

class ControllerModel;
class QVBoxLayout;

class SpeakerMeetingRow final : public SpeakersPlainRow {
    Q_OBJECT
public:
    SpeakerMeetingRow(ControllerModel& model, const ReviewableMeeting& meeting, ClockStyle clock,
                      QWidget* parent = nullptr);
};

class MeetingsToReviewList final : public QWidget {
    Q_OBJECT
public:
    MeetingsToReviewList(ControllerModel& model, std::function<void(const QString&)> onOpen, QWidget* parent = nullptr);
    void render();

    MeetingsListContent shownContent() const { return shown_; }
    QWidget* content() const { return content_; }

private:
    // Every shown value: the content's kind and text, the clock, and each row's texts and pills.
    QString drawnKey() const;
    QWidget* buildRows();

    ControllerModel& model_;
    std::function<void(const QString&)> onOpen_;
    QVBoxLayout* column_;
    QWidget* content_ = nullptr;
    MeetingsListContent shown_;
    // The user's place in the rows while "Loading meetings…" stands in for them during a reload,
    // given back to the rows that follow.
    KivPlace rowsPlace_;
};
