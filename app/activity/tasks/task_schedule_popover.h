#pragma once
// The small card a row's "Schedule" opens under its button: the caption "Schedule for", a date
// and time picker (to the minute, with a calendar, no lower or upper limit, so a past moment can
// be sent) and "Set". It stands on a clear sheet layer over its list, so that it holds the
// keyboard as every in-window sheet does (it opens on the picker, keeps Tab, Escape closes it and
// the focus goes back to Schedule) and is a dialog in the window's accessibility tree, which a
// window of its own, a popup, is not. A click beside the card closes it, and closing by any means
// reports the task's id so the window state forgets the open popover.

#include "design/access/kiv_sheet_layer.h"

#include "models/tasks/task_row.h"

class QDateTimeEdit;
class KivButton;
class TaskActions;

class TaskSchedulePopover : public KivSheetLayer {
    Q_OBJECT
public:
    // `parent` is the list the popover stands over.
    TaskSchedulePopover(const TaskRow& task, TaskActions& actions, QWidget* parent);

    const QString& taskID() const { return task_.id; }
    QDateTimeEdit* picker() const { return picker_; }
    KivButton* setButton() const { return set_; }
    // Follows the list's busy flag.
    void setBusy(bool busy);
    // Shows the popover just under `anchor` (a control of the list), its leading edge at the
    // anchor's, inside the list.
    void popUpUnder(QWidget* anchor);

    void cancelFromKeyboard() override { close(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void placeCard();

    TaskRow task_;
    TaskActions& actions_;
    QWidget* card_;
    QDateTimeEdit* picker_;
    KivButton* set_;
    QPointer<QWidget> anchor_;
};
