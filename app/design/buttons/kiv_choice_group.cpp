// The group's choosing, its Tab stop and its arrow keys.
#include "design/buttons/kiv_choice_group.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <optional>

#include "design/access/kiv_accessible_rows.h"
#include "design/buttons/kiv_button.h"

namespace {

// The arrows that move along the row, with or without the keypad's flag; none with a modifier
// (those belong to the window's shortcuts).
std::optional<bool> arrowDirection(const QKeyEvent& key) {
    if (key.modifiers() & ~Qt::KeypadModifier) return std::nullopt;
    switch (key.key()) {
    case Qt::Key_Right:
    case Qt::Key_Down:
        return true;
    case Qt::Key_Left:
    case Qt::Key_Up:
        return false;
    default:
        return std::nullopt;
    }
}

}  // namespace

KivChoiceGroup::KivChoiceGroup(const QString& accessibleName, int spacing, QWidget* parent)
    : QWidget(parent), row_(new QHBoxLayout(this)) {
    kivMarkAccessibleChoiceGroup(this);
    setAccessibleName(accessibleName);
    row_->setContentsMargins(0, 0, 0, 0);
    row_->setSpacing(spacing);
}

void KivChoiceGroup::addChoice(QAbstractButton* button) {
    const int index = int(choices_.size());
    button->setParent(this);
    button->setCheckable(true);
    kivMarkAccessibleChoice(button);
    button->installEventFilter(this);
    // Clicked again, the chosen button stays chosen: a choice of several is never left empty.
    connect(button, &QAbstractButton::clicked, this, [this, index] {
        setChosen(index);
        emit picked(index);
    });
    choices_.append(button);
    clickFocus_.append(bool(button->focusPolicy() & Qt::ClickFocus));
    row_->addWidget(button);
    setChosen(chosen_);
}

void KivChoiceGroup::setChosen(int index) {
    chosen_ = index >= 0 && index < choices_.size() ? index : -1;
    const int stop = tabStop();
    for (int position = 0; position < choices_.size(); ++position) {
        QAbstractButton* button = choices_.at(position);
        const bool chosen = position == chosen_;
        button->setChecked(chosen);
        if (auto* designed = qobject_cast<KivButton*>(button))
            designed->setButtonStyle(chosen ? KivButtonStyle(KivPrimaryButtonStyle{})
                                            : KivButtonStyle(KivQuietButtonStyle{}));
        // The others keep what a click does to the focus as the button had it (a design button
        // takes none); the arrows give them the keyboard.
        const int own = clickFocus_.at(position) ? Qt::ClickFocus : Qt::NoFocus;
        button->setFocusPolicy(Qt::FocusPolicy(position == stop ? own | Qt::TabFocus : own));
    }
}

int KivChoiceGroup::tabStop() const { return chosen_ >= 0 ? chosen_ : 0; }

QAbstractButton* KivChoiceGroup::neighbour(int from, bool next) const {
    const int count = int(choices_.size());
    for (int step = 1; step < count; ++step) {
        QAbstractButton* button = choices_.at(((from + (next ? step : -step)) % count + count) % count);
        if (button->isEnabled() && button->isVisibleTo(this)) return button;
    }
    return nullptr;
}

bool KivChoiceGroup::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) return QWidget::eventFilter(watched, event);
    const int from = int(choices_.indexOf(static_cast<QAbstractButton*>(watched)));
    const std::optional<bool> next = arrowDirection(*static_cast<QKeyEvent*>(event));
    if (from < 0 || !next) return QWidget::eventFilter(watched, event);
    if (QAbstractButton* target = neighbour(from, *next)) {
        // The keyboard moves first: a choice that makes its view build the group again finds the
        // focus on the chosen button's place, where the view keeps it.
        target->setFocus(*next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        target->click();
    }
    return true;
}
