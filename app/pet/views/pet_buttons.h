#pragma once
// The pet's plain buttons: a symbol padded on every side (the whole padded square takes the
// click) and a text link in the accent colour. Neither takes the keyboard focus from the field.

#include <QAbstractButton>
#include <QFont>

#include "pet/views/pet_text.h"

class PetSymbolButton : public QAbstractButton {
public:
    PetSymbolButton(const QString& symbol, double points, double padding, PetTextColor color,
                    QWidget* parent = nullptr);
    const QString& symbol() const { return symbol_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString symbol_;
    double points_;
    double padding_;
    PetTextColor color_;
};

class PetLinkButton : public QAbstractButton {
public:
    PetLinkButton(const QString& title, const QFont& font, QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};
