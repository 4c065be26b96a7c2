// Wheel turns over the panel's controls, passed on to the scrolling column.
#include "panel/widgets/panel_wheel_turns.h"

#include <QEvent>
#include <QWidget>

namespace {

class WheelTurnsPast final : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Wheel || static_cast<QWidget*>(watched)->hasFocus()) return false;
        // Held back from the control and left unaccepted: Qt then offers it to the control's
        // parents, up to the column's scroll area.
        event->ignore();
        return true;
    }
};

}  // namespace

void letWheelTurnsScrollPast(QWidget& control) {
    // A wheel turn alone never focuses it either; a click or Tab does.
    control.setFocusPolicy(Qt::StrongFocus);
    control.installEventFilter(new WheelTurnsPast(&control));
}
