// The application's event filter that names the unnamed controls.
#include "design/access/kiv_accessible_names.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QVariant>

namespace {

// The name this filter gave, so that it follows the tooltip and placeholder after; a widget whose
// name differs from it was named on purpose since.
constexpr char derivedNameProperty[] = "kivDerivedAccessibleName";

// What the control shows of itself for a name: nothing for a button Qt names by its text.
QString shownName(const QWidget& widget) {
    if (const auto* button = qobject_cast<const QAbstractButton*>(&widget))
        return button->text().isEmpty() ? widget.toolTip() : QString();
    if (!widget.toolTip().isEmpty()) return widget.toolTip();
    if (const auto* line = qobject_cast<const QLineEdit*>(&widget)) return line->placeholderText();
    if (const auto* text = qobject_cast<const QTextEdit*>(&widget)) return text->placeholderText();
    if (const auto* plain = qobject_cast<const QPlainTextEdit*>(&widget)) return plain->placeholderText();
    return {};
}

bool isControl(const QObject& object) {
    return qobject_cast<const QAbstractButton*>(&object) || qobject_cast<const QAbstractSlider*>(&object) ||
           qobject_cast<const QAbstractSpinBox*>(&object) || qobject_cast<const QComboBox*>(&object) ||
           qobject_cast<const QLineEdit*>(&object) || qobject_cast<const QTextEdit*>(&object) ||
           qobject_cast<const QPlainTextEdit*>(&object);
}

void nameControl(QWidget& widget) {
    const QString current = widget.accessibleName();
    if (!current.isEmpty() && current != widget.property(derivedNameProperty).toString()) return;
    const QString name = shownName(widget).trimmed();
    if (name == current) return;
    widget.setAccessibleName(name);
    widget.setProperty(derivedNameProperty, name);
}

class KivAccessibleNames final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
        case QEvent::Polish:
        case QEvent::ToolTipChange:
        case QEvent::Show:
            if (watched->isWidgetType() && isControl(*watched)) nameControl(*static_cast<QWidget*>(watched));
            break;
        default:
            break;
        }
        return false;
    }
};

}  // namespace

void installKivAccessibleNames(QCoreApplication& application) {
    application.installEventFilter(new KivAccessibleNames(&application));
}
