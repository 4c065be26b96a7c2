#pragma once
// The small building blocks of the utilities card's rows: bordered buttons at the small size
// with a symbol, the Apply button, rows, stacks and the caption that explains a row.

#include <QList>
#include <QString>

class KivButton;
class QWidget;

namespace utilities_card {

// The space between a row's items.
inline constexpr int rowSpacing = 8;

KivButton* labelledButton(const QString& title, const QString& symbol);
// An Apply button a screen reader names by the setting it sends ("Apply background jobs"): a
// column of them all read "Apply" would not say which is which. Its text stays "Apply".
KivButton* applyButton(const QString& setting, bool enabled);
// The name an Apply button of `setting` ("Background jobs") is read by.
QString applyName(const QString& setting);
// A plain text title, for the "Advanced" group's buttons.
KivButton* plainButton(const QString& title);
// Items side by side, 8 points apart, at the leading edge.
QWidget* row(const QList<QWidget*>& items);
// Items one under the other, as the card stacks its rows.
QWidget* stacked(const QList<QWidget*>& items, int spacing = 8);
QWidget* explanation(const QString& text);

}  // namespace utilities_card
