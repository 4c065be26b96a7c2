#pragma once
// Keeps the user's place in the panel's scrolling column while sections above it come, go, grow
// or shrink (a notice line, the doctor's card appearing over the button that ran it, a status
// card redrawn by a refresh) and while what follows the user's control folds away (the pet's
// settings under its switch): the control that has the keyboard, else the section under the
// pointer, else the first one that begins in view, stays where it stood in the view. Where a fold
// leaves the column shorter than the place needs, the column keeps room at its end until the
// user scrolls back.

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>

class QScrollArea;
class QWidget;

class PanelScrollAnchor : public QObject {
    Q_OBJECT
public:
    // `area` scrolls the column whose sections are then given to `watch`. The anchor goes before
    // the area does: the sections hide as the area is taken down.
    explicit PanelScrollAnchor(QScrollArea* area, QObject* parent = nullptr);

    void watch(QWidget* section);
    // Where the user is, as the column last settled: the section that holds the user's place (see
    // anchorSection), and whether the user's control in it (the keyboard's, else the one under the
    // pointer) stands in its lower half.
    struct UserPlace {
        QWidget* section = nullptr;
        bool inLowerHalf = false;
    };
    UserPlace userPlace() const;
    // Once the column has settled, scrolls as little as it takes for `widget` (in the column, not
    // a watched section) to show whole, and holds the user's place there from then on.
    void bringIntoView(QWidget* widget);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Where each shown section stands in the view, as the user last saw the column settled.
    // `userScrolled`: the view moved by the user's hand, not by a layout pass.
    void remember(bool userScrolled = false);
    void rememberSoon();
    // Scrolls so that the anchor stands where it was remembered.
    void keep();
    // Brings the widget asked for into view once the column's range holds it.
    void reveal();
    QWidget* anchorSection() const;
    // The focused control when it is in the column and shown.
    QWidget* keyboardControl() const;
    QWidget* sectionOf(QWidget* control) const;
    // The room kept at the column's end shrunk to what the view, scrolled to `value`, still shows.
    void releaseRoom(int value);

    QScrollArea* area_;
    QWidget* column_;
    QList<QWidget*> sections_;
    // A section's top in the view and its height.
    struct Place {
        int top = 0;
        int height = 0;
    };
    QHash<const QWidget*, Place> remembered_;
    // The section of the control that had the keyboard when it was in view. Kept while the
    // keyboard is nowhere (an operation disabled the control), dropped when it goes elsewhere or
    // the user scrolls without it.
    QPointer<QWidget> keyboardSection_;
    // The middle of that control, down from its section's top.
    int keyboardControlMiddle_ = 0;
    QPointer<QWidget> anchor_;
    bool keeping_ = false;
    // The last keep asked for a place beyond the scroll range, which the area widens only after it
    // has resized the column: nothing is remembered until the range has changed.
    bool awaitingRange_ = false;
    bool rememberQueued_ = false;
    QPointer<QWidget> revealing_;
};
