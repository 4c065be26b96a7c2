#pragma once
// One choice of several, the one kind the application shows: a row of buttons of which one is
// chosen, read by assistive technology as a group of radio buttons (the chosen one checked), with
// one Tab stop (the chosen button, the first while none is) and the arrow keys moving the
// keyboard to the next or previous button round the row and choosing it, as a desktop's radio
// buttons do. A chosen design button (KivButton) is drawn as the primary button and the others
// quiet; a standard button shows its checked state. The choices are the caller's buttons, made
// and laid out as before; the group owns them.

#include <QList>
#include <QWidget>

class QAbstractButton;
class QHBoxLayout;

class KivChoiceGroup : public QWidget {
    Q_OBJECT
public:
    // `accessibleName` names the group by what it chooses ("Show sessions"); `spacing` stands between its buttons.
    explicit KivChoiceGroup(const QString& accessibleName, int spacing = 2, QWidget* parent = nullptr);

    // The next choice, at the row's end; call before the group is shown.
    void addChoice(QAbstractButton* button);
    // The row the choices stand in (a caller's stretch after them, say).
    QHBoxLayout* row() const { return row_; }

    // Shows `index` as chosen (-1: none) without saying so by `picked`.
    void setChosen(int index);
    int chosen() const { return chosen_; }
    const QList<QAbstractButton*>& choices() const { return choices_; }

signals:
    // The user chose `index`: by a click, Space, Return or an arrow key.
    void picked(int index);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The button Tab stops at: the chosen one, else the first.
    int tabStop() const;
    // From `from`, the next (or previous) button that can take the keyboard, round the row.
    QAbstractButton* neighbour(int from, bool next) const;

    QHBoxLayout* row_;
    QList<QAbstractButton*> choices_;
    // Whether each button took the focus from a click as it was made.
    QList<bool> clickFocus_;
    int chosen_ = -1;
};
