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

// `iconContext` is the widget whose appearance (light or dark) tints the two glyphs.
KivSearchField kivSearchField(const QString& placeholder, const QString& accessibleName, const QWidget* iconContext);
