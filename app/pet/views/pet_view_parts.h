#pragma once
// Small pieces the pet's views share: here, the provider's mark and a symbol button, which the
// message card uses beside the lists.

#include <QAbstractButton>
#include <QColor>
#include <QString>
#include <QWidget>

#include "design/kiv_template_image.h"
#include "models/claude_session.h"
#include "pet/pet_appearance.h"

// A provider mark (the artwork or a symbol) in the provider's colour, in a box T(12) wide.
class PetProviderGlyph final : public QWidget {
    Q_OBJECT
public:
    PetProviderGlyph(const PetProvider::Mark& mark, QColor tint, const PetSize& size, QWidget* parent = nullptr);
    const PetProvider::Mark& mark() const { return mark_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    PetProvider::Mark mark_;
    KivTemplateImage image_;
    QColor tint_;
    double side_;
};

// A borderless button showing one symbol in the secondary colour with padding on every side.
class PetSymbolButton final : public QAbstractButton {
    Q_OBJECT
public:
    PetSymbolButton(const QString& symbol, double symbolSize, double padding, QWidget* parent = nullptr);
    const QString& symbol() const { return symbol_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString symbol_;
    KivTemplateImage image_;
    double symbolSize_;
    double padding_;
};
