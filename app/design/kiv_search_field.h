// The search field the Activity window's lists share: a magnifying glass, the query line and a
// clear button inside one field frame, at most 320 points wide.
#pragma once

#include <QString>

class KivField;
class QLineEdit;
class QToolButton;
class QWidget;

struct KivSearchField {
    KivField* frame;
    QLineEdit* query;
    QToolButton* clear;
};

// The two glyphs take the secondary text colour of the appearance they are drawn in.
KivSearchField kivSearchField(const QString& placeholder, const QString& accessibleName);
