// Registry symbols drawn in a text colour of wherever they stand (the secondary one unless told),
// resolved each time they are painted: a symbol built before its window turned dark (or moved into a dark one) is
// drawn in the dark appearance's colour, not left in the light one's.
#pragma once

#include <QColor>
#include <QString>
#include <QToolButton>
#include <QWidget>
#include <functional>

#include "design/look/kiv_palette.h"
#include "design/look/kiv_template_image.h"

// The colour of a symbol for the widget it is painted in.
using KivSymbolColor = std::function<QColor(const QWidget *)>;
// A colour of the palette, resolved for the widget it is painted in.
KivSymbolColor kivSymbolTint(const KivColor &color);

// A symbol of `side` points, nothing else.
class KivSymbolView : public QWidget {
public:
    KivSymbolView(const QString &name, int side, QWidget *parent = nullptr, KivSymbolColor color = {});

    // Makes the view a `frame`-point square with the symbol centred in it.
    void centreInFrame(int frame);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    KivTemplateImage image_;
    KivSymbolColor color_;
    int side_;
};

// A borderless button showing only its symbol (the search field's clear button): secondary text
// colour, the primary one while the pointer is over it or it is pressed.
class KivSymbolToolButton : public QToolButton {
public:
    KivSymbolToolButton(const QString &name, int side, QWidget *parent = nullptr);

    QSize sizeHint() const override { return {side_, side_}; }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    KivTemplateImage image_;
    int side_;
};
