#pragma once
// The strip above the meeting library that lists captures which never became meetings: one row
// per recoverable orphan ("Recover") and per still-live capture ("Save"), with "Recover all" and
// "Save all still-live" from two rows of a kind. The bulk buttons only ask their confirmation;
// the section owns the two dialogs and runs the actions.

#include <QList>
#include <QWidget>
#include <functional>

#include "models/meetings/retained_capture.h"

class ControllerModel;
class KivButton;
class QVBoxLayout;

class MeetingCaptureBanner : public QWidget {
    Q_OBJECT
public:
    MeetingCaptureBanner(ControllerModel& model, std::function<void()> askRecoverAll, std::function<void()> askSaveAll,
                         QWidget* parent = nullptr);
    // Rebuilds the rows from the model's capture lists and busy flags; hides when both are empty.
    void render();

    // The capture lists as the banner reads them from the model.
    static QList<OrphanCapture> recoverableOrphans(ControllerModel& model);
    static QList<StrandedCapture> strandedCaptures(ControllerModel& model);

    KivButton* recoverAllButton() const { return recoverAll_; }
    KivButton* saveAllButton() const { return saveAll_; }
    QList<KivButton*> rowButtons() const { return rowButtons_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ControllerModel& model_;
    std::function<void()> askRecoverAll_;
    std::function<void()> askSaveAll_;
    QVBoxLayout* rows_;
    QWidget* rowsHost_ = nullptr;
    KivButton* recoverAll_ = nullptr;
    KivButton* saveAll_ = nullptr;
    QList<KivButton*> rowButtons_;
};
