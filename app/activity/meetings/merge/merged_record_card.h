#pragma once
// The card under a merged, split or imported library record's title: where the record came from
// and the state of the merge behind it, its two-step undo (a preview, then the confirmation that
// sends the preview's hash), retry, diagnostics, a reload, and the sources it was made from. The
// first showing loads the action list when it is empty, then this record's action when it is
// still missing. It follows the model and is drawn afresh on each change.

#include <functional>

#include "activity/meetings/merge/merge_card.h"
#include "design/buttons/kiv_abstract_button.h"
#include "models/meetings/library_meeting.h"
#include "models/meetings/library_meeting_detail.h"
#include "models/meetings/merge_action.h"

class ControllerModel;
class KivButton;

// A source's whole row is one borderless button; its label, id and chevron are drawn inside.
class MergedSourceLink final : public KivAbstractButton {
public:
    MergedSourceLink(const LibraryMeetingSource& source, QWidget* parent);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

class MergedRecordActions final : public MergeCard {
    Q_OBJECT
public:
    using SourceHandler = std::function<void(const LibraryMeetingSource&)>;

    MergedRecordActions(ControllerModel& model, LibraryMeeting row, SourceHandler onOpenSource,
                        QWidget* parent = nullptr);

    void render();
    // The shown button with that title; null when there is none.
    KivButton* button(const QString& title) const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* buildControls(const std::optional<MergeAction>& action);
    QWidget* buildPreview(const MergeRevertPreview& preview);
    QWidget* buildSourceLinks(const QList<LibraryMeetingSource>& sources);
    void loadOnce();

    ControllerModel& model_;
    LibraryMeeting row_;
    SourceHandler onOpenSource_;
    bool loaded_ = false;
};
