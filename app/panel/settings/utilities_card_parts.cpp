// The utilities card's building blocks.
#include "panel/settings/utilities_card_parts.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "panel/widgets/panel_widgets.h"

namespace utilities_card {

namespace {

constexpr int rowSpacing = 8;

}  // namespace

KivButton* labelledButton(const QString& title, const QString& symbol) {
    KivButton* button = panelButton(title, StatusControlSize::small);
    button->setSymbol(symbol);
    return button;
}

KivButton* applyButton(bool enabled) {
    KivButton* button = panelButton(QStringLiteral("Apply"), StatusControlSize::small);
    button->setEnabled(enabled);
    return button;
}

KivButton* segment(const QString& title, bool selected) {
    return panelButton(title, StatusControlSize::small,
                       selected ? KivButtonStyle(KivPrimaryButtonStyle{}) : KivButtonStyle(KivQuietButtonStyle{}));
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
