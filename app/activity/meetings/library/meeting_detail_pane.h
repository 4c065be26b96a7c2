#pragma once
// One open library meeting in the Activity window: the header built from its row (title, subtitle
// and, for merged, split or imported records, the merged-record actions), then one content state
// (loading, the error with Retry, the meeting's text with its action bar and copy note, or
// nothing). It follows the model and keeps no state of its own; every control calls the model or
// one of the host's callbacks. The copy key copies a focused text selection when there is one,
// else runs "Copy as context".

#include <QList>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

#include "activity/meetings/library/meeting_detail_rules.h"
#include "models/meetings/library_meeting.h"
#include "models/meetings/library_meeting_detail.h"

class ControllerModel;
class KivButton;
class QShortcut;
class QVBoxLayout;
class SessionsText;

// What the copy key copies first: the selected text of the focused widget when it has one (a
// selectable label or markdown text, a line or text edit); absent: nothing is selected there.
std::optional<QString> meetingFocusedSelection(const QWidget* focus);

class MeetingDetailPane : public QWidget {
    Q_OBJECT
public:
    using SourceHandler = std::function<void(const LibraryMeetingSource&)>;
    // Builds the merged-record actions of the open row: its provenance, merge controls and source
    // links, each of which calls the handler with its source.
    using MergedRecordActionsFactory =
        std::function<QWidget*(ControllerModel& model, const LibraryMeeting& row, SourceHandler onOpenSource,
                               QWidget* parent)>;

    explicit MeetingDetailPane(ControllerModel& model, QWidget* parent = nullptr);

    // Asked to open the voice review of the open row's session.
    void setOnReviewVoices(std::function<void(const QString& sessionId)> handler);
    // Handed unchanged to the merged-record actions; the pane never calls it itself.
    void setOnOpenSource(SourceHandler handler);
    // Until a factory is set, merged and imported records show no actions under the subtitle.
    void setMergedRecordActions(MergedRecordActionsFactory factory);

    void render();

    // The shown button with that title; null when there is none.
    KivButton* button(const QString& title) const;
    SessionsText* titleLabel() const { return title_; }
    QWidget* mergedRecordActions() const { return mergedActions_; }
    QShortcut* copyShortcut() const { return copyShortcut_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void replaceBlock(QWidget*& slot, QWidget* made, int index, int stretch);
    QWidget* buildHeader(const MeetingDetailLook& look);
    QWidget* buildBody(const MeetingDetailLook& look);
    QWidget* buildText(const MeetingDetailLook& look);
    QWidget* buildFooter(const MeetingDetailLook& look);
    QWidget* buildActionBar(const MeetingDetailLook& look, QWidget* parent);
    void copyFromKeyboard();

    ControllerModel& model_;
    std::function<void(const QString&)> onReviewVoices_;
    SourceHandler onOpenSource_;
    MergedRecordActionsFactory mergedRecordActions_;
    QVBoxLayout* column_;
    QWidget* header_ = nullptr;
    QWidget* body_ = nullptr;
    QWidget* footer_ = nullptr;
    SessionsText* title_ = nullptr;
    QWidget* mergedActions_ = nullptr;
    KivButton* retry_ = nullptr;
    QList<KivButton*> buttons_;
    // What the shown blocks were built from.
    std::optional<LibraryMeeting> shownRow_;
    MeetingDetailLook shown_;
    QShortcut* copyShortcut_;
};
