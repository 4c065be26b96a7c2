// The search field the Activity window's lists share: a magnifying glass, the query line and a
// clear button inside one field frame, at most 320 points wide; and the bar it stands in.
#pragma once

#include <QString>

class KivField;
class QHBoxLayout;
class QLineEdit;
class QToolButton;
class QVBoxLayout;
class QWidget;

struct KivSearchField {
    KivField* frame;
    QLineEdit* query;
    QToolButton* clear;
};

// The two glyphs take the secondary text colour of the appearance they are drawn in.
KivSearchField kivSearchField(const QString& placeholder, const QString& accessibleName);

struct KivSearchBar {
    KivSearchField search;
    // The field's line: the caller adds the bar's other controls after the field, 10 points apart.
    QHBoxLayout* line;
    // The bar's column: the field's line, then the caller's lines below it, 6 points apart.
    QVBoxLayout* column;
};

// Lays `bar` out as a list's search bar: 24 points to either side, 8 above and below, the search
// field first on its line.
KivSearchBar kivSearchBar(QWidget* bar, const QString& placeholder, const QString& accessibleName);
