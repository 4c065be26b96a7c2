// The utilities card's building blocks.
#include "panel/settings/utilities_card_parts.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "panel/widgets/panel_widgets.h"

namespace utilities_card {

// Builds the widgets that the card's rows are put together from. Each call makes a new widget
// without a parent and keeps no hold of it, so the caller has to place it in a layout. The buttons
// differ only in what they add to a small panelButton, while row and stacked wrap the given
// widgets in a margin-free holder that becomes their parent.
KivButton* labelledButton(const QString& title, const QString& symbol) {
    KivButton* button = panelButton(title, StatusControlSize::small);
    button->setSymbol(symbol);
    return button;
}

// The second letter decides: "Local model" gives "Apply local model". The length check keeps at(1)
// in range, so an empty or one-letter setting passes through unchanged.
QString applyName(const QString& setting) {
    QString named = setting;
    // "Background jobs" reads on as "background jobs"; an initialism ("HQ") or a name keeps its capital.
    if (named.size() > 1 && named.at(1).isLower()) named[0] = named.at(0).toLower();
    return QStringLiteral("Apply ") + named;
}

KivButton* applyButton(const QString& setting, bool enabled) {
    KivButton* button = panelButton(QStringLiteral("Apply"), StatusControlSize::small);
    button->setAccessibleName(applyName(setting));
    button->setEnabled(enabled);
    return button;
}

KivButton* plainButton(const QString& title) {
    return panelButton(title, StatusControlSize::small, KivTextButtonStyle{});
}

QWidget* row(const QList<QWidget*>& items) {
    auto* holder = new QWidget;
    auto* layout = new QHBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(rowSpacing);
    for (QWidget* item : items) layout->addWidget(item, 0, Qt::AlignVCenter);
    // Takes up the spare width, so the items stay together at the leading edge.
    layout->addStretch(1);
    return holder;
}

QWidget* stacked(const QList<QWidget*>& items, int spacing) {
    auto* holder = new QWidget;
    auto* layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    for (QWidget* item : items) layout->addWidget(item);
    return holder;
}

QWidget* explanation(const QString& text) { return new PanelLabel(text, panel_type::caption2(), PanelTone::secondary); }

}  // namespace utilities_card
