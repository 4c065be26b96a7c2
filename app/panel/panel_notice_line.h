#pragma once
// The sentence an operation leaves for the user ("Pairing token copied for 60 seconds", "Saved", a
// failure in red): one line in the panel's column, which the panel moves beside the section the
// user is at when a new sentence comes, since that is where the control that made it was pressed.

#include <QString>
#include <QWidget>
#include <optional>

#include "controller/core/core_state.h"

class ControllerModel;
class QVBoxLayout;

class PanelNoticeLine : public QWidget {
    Q_OBJECT
public:
    explicit PanelNoticeLine(ControllerModel& model, QWidget* parent = nullptr);

    // The line as it reads, for a view that shows a notice without the model (the galleries).
    static QWidget* drawn(const CoreNotice& notice);

signals:
    // A sentence came that the line did not show before: the panel places the line now.
    void arrived();

private:
    void follow();

    ControllerModel& model_;
    QVBoxLayout* layout_;
    std::optional<CoreNotice> shown_;
};
