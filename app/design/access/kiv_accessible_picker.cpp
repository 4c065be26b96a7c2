// The accessible interface of a picker whose menu is read only while it is open.
#include "design/access/kiv_accessible_picker.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QComboBox>

namespace {

// Kept on the widget instead of in the interface, so the mark survives when the interface is
// deleted and built anew.
constexpr char namedByItsTaskProperty[] = "kivPickerNamedByItsTask";

class KivAccessiblePicker final : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit KivAccessiblePicker(QComboBox* picker) : QAccessibleWidget(picker, QAccessible::ComboBox) {}

    // Text is offered only when the name is the task; otherwise the name already is the choice and
    // would be read twice. The cast comes before the conversion to void*, because the text base
    // sits at another address than the object.
    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TextInterface && namedByItsTask()) return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    // The count, child() and indexOfChild() all follow menuOpen(), so they agree: a closed menu
    // has no child, an open one has its view at index 0.
    int childCount() const override { return menuOpen() ? 1 : 0; }

    QAccessibleInterface* child(int index) const override {
        if (index != 0 || !menuOpen()) return nullptr;
        return QAccessible::queryAccessibleInterface(picker()->view());
    }

    int indexOfChild(const QAccessibleInterface* child) const override {
        return menuOpen() && child && child->object() == picker()->view() ? 0 : -1;
    }

    QString text(QAccessible::Text kind) const override {
        const QString choice = picker()->currentText();
        switch (kind) {
        // With accessible name "Interval" and choice "Weekly", the name is "Weekly" and the
        // description "Interval"; once marked as named by its task, the name is "Interval" and
        // "Weekly" is left to the value and the text.
        case QAccessible::Name:
            // On this desktop a combo box is named by what it shows, as the desktop's own are.
            return choice.isEmpty() || namedByItsTask() ? QAccessibleWidget::text(kind) : choice;
        case QAccessible::Value:
            return choice;
        case QAccessible::Description: {
            const QString described = QAccessibleWidget::text(kind);
            // A description set on the widget wins. The accessible name fills in only where the
            // choice has taken its place as the name.
            if (!described.isEmpty() || choice.isEmpty() || namedByItsTask()) return described;
            return widget()->accessibleName();
        }
        default:
            return QAccessibleWidget::text(kind);
        }
    }

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.expandable = true;
        state.expanded = menuOpen();
        return state;
    }

    QStringList actionNames() const override {
        return {QAccessibleActionInterface::showMenuAction(), QAccessibleActionInterface::pressAction()};
    }

    void doAction(const QString& action) override {
        if (action != QAccessibleActionInterface::showMenuAction() && action != QAccessibleActionInterface::pressAction())
            return;
        // Both actions toggle the menu, so pressing an open picker closes it.
        if (menuOpen()) picker()->hidePopup();
        else picker()->showPopup();
    }

    QStringList keyBindingsForAction(const QString&) const override { return {}; }

    // The choice as the picker's text, read after its name, for a picker named by what it chooses.
    QString text(int start, int end) const override { return picker()->currentText().mid(start, end - start); }
    // Counted in UTF-16 units, like the offsets text(start, end) takes; 0 when nothing is chosen.
    int characterCount() const override { return int(picker()->currentText().size()); }
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    int selectionCount() const override { return 0; }
    void selection(int, int* start, int* end) const override { *start = *end = 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int, int* start, int* end) const override {
        *start = *end = 0;
        return {};
    }

private:
    // The cast holds because the factory builds this interface for a QComboBox only.
    QComboBox* picker() const { return static_cast<QComboBox*>(widget()); }
    bool namedByItsTask() const { return widget()->property(namedByItsTaskProperty).toBool(); }
    bool menuOpen() const { return picker()->view()->isVisible(); }
};

// Returning null lets Qt go on to its other interfaces for the object.
QAccessibleInterface* kivAccessiblePickerFactory(const QString&, QObject* object) {
    auto* picker = qobject_cast<QComboBox*>(object);
    // An editable picker holds its text field too, which Qt's own interface reads.
    if (!picker || picker->isEditable()) return nullptr;
    return new KivAccessiblePicker(picker);
}

}  // namespace

// Must run before a picker is first queried, since Qt keeps the interface it has already made for
// an object.
void installKivAccessiblePickers() { QAccessible::installFactory(kivAccessiblePickerFactory); }

void kivNamePickerByWhatItChooses(QComboBox* picker, const QString& name) {
    picker->setAccessibleName(name);
    picker->setProperty(namedByItsTaskProperty, true);
    // Qt caches the interface, so it is dropped after the mark is set; the next query builds one
    // that offers the text from the start.
    if (QAccessibleInterface* made = QAccessible::queryAccessibleInterface(picker))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
}
