// The accessible interface of a slider that reads in the numbers it shows.
#include "design/access/kiv_accessible_values.h"

#include <QAbstractSlider>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QVariant>
#include <algorithm>
#include <cmath>

#include "design/access/kiv_accessible_rows.h"

namespace {

constexpr char stepProperty[] = "kivShownStep";
constexpr char unitProperty[] = "kivShownUnit";

// Keeps no copy of position, step or unit: each reading takes them from the slider and its
// properties, so it follows later changes.
class KivAccessibleShownSlider final : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit KivAccessibleShownSlider(QAbstractSlider* slider) : QAccessibleWidget(slider, QAccessible::Slider) {}

    void* interface_cast(QAccessible::InterfaceType type) override {
        // The cast comes before the pointer turns into void*: the value interface is the second
        // base, and the caller would otherwise get the wrong address.
        if (type == QAccessible::ValueInterface) return static_cast<QAccessibleValueInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Value) return QString::number(shown(slider()->value())) + unit();
        return QAccessibleWidget::text(kind);
    }

    QVariant currentValue() const override { return shown(slider()->value()); }
    void setCurrentValue(const QVariant& value) override {
        // Undoes `shown`: with a step of 10, 304 gives 30.4 and moves to position 30, while 305
        // gives 30.5 and moves to 31. QAbstractSlider holds the result within its bounds.
        slider()->setValue(int(std::lround(value.toDouble() / step())));
    }
    QVariant maximumValue() const override { return shown(slider()->maximum()); }
    QVariant minimumValue() const override { return shown(slider()->minimum()); }
    QVariant minimumStepSize() const override { return shown(slider()->singleStep()); }

private:
    QAbstractSlider* slider() const { return static_cast<QAbstractSlider*>(widget()); }
    // At least 1, as `setCurrentValue` divides by it.
    int step() const { return std::max(1, widget()->property(stepProperty).toInt()); }
    QString unit() const { return widget()->property(unitProperty).toString(); }
    // Widened before multiplying, so that a large position times the step does not overflow int.
    qint64 shown(int position) const { return qint64(position) * step(); }
};

QAccessibleInterface* kivAccessibleValuesFactory(const QString&, QObject* object) {
    auto* slider = qobject_cast<QAbstractSlider*>(object);
    // The step property is the mark; null leaves other sliders to the other factories and to Qt.
    if (!slider || !slider->property(stepProperty).isValid()) return nullptr;
    return new KivAccessibleShownSlider(slider);
}

}  // namespace

void installKivAccessibleValues() { QAccessible::installFactory(kivAccessibleValuesFactory); }

void kivReadSliderAsShown(QAbstractSlider* slider, int step, const QString& unit) {
    slider->setProperty(stepProperty, step);
    slider->setProperty(unitProperty, unit);
    // Comes after the properties, since the factory looks for the step when the interface is next
    // made.
    kivRemakeAccessibleInterface(slider);
}
