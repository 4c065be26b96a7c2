// The accessible interface of a picker whose menu is read only while it is open.
#include "design/access/kiv_accessible_picker.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QComboBox>

namespace {

class KivAccessiblePicker final : public QAccessibleWidget {
public:
    explicit KivAccessiblePicker(QComboBox* picker) : QAccessibleWidget(picker, QAccessible::ComboBox) {}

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
        case QAccessible::Name:
            // On this desktop a combo box is named by what it shows, as the desktop's own are.
            return choice.isEmpty() ? QAccessibleWidget::text(kind) : choice;
        case QAccessible::Value:
            return choice;
        case QAccessible::Description: {
            const QString described = QAccessibleWidget::text(kind);
            if (!described.isEmpty() || choice.isEmpty()) return described;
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
        if (menuOpen()) picker()->hidePopup();
        else picker()->showPopup();
    }

    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    QComboBox* picker() const { return static_cast<QComboBox*>(widget()); }
    bool menuOpen() const { return picker()->view()->isVisible(); }
};

QAccessibleInterface* kivAccessiblePickerFactory(const QString&, QObject* object) {
    auto* picker = qobject_cast<QComboBox*>(object);
    // An editable picker holds its text field too, which Qt's own interface reads.
    if (!picker || picker->isEditable()) return nullptr;
    return new KivAccessiblePicker(picker);
}

}  // namespace

void installKivAccessiblePickers() { QAccessible::installFactory(kivAccessiblePickerFactory); }
