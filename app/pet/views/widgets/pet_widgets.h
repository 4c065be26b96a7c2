#pragma once
// The small widgets the pet's views share: the colour of a row tint, a one-line text in plain text
// cut at its end, the card both lists stand on, the scroll box of a long list, a dot, a divider,
// the provider's mark and the symbol buttons.

#include <QAbstractButton>
#include <QColor>
#include <QFont>
#include <QString>
#include <QWidget>

class Clock;
class LedgerBreathing;
class TimerSource;
class QGraphicsOpacityEffect;

#include "design/buttons/kiv_abstract_button.h"
#include "design/look/kiv_palette.h"
#include "design/look/kiv_template_image.h"
#include "models/pet/pet_appearance.h"
#include "pet/views/rules/pet_row_rules.h"

QColor petTintColor(PetRowTint tint, const QWidget* widget);

// One line of text from a session or the model, never read as markup, cut with an ellipsis when
// it is wider than its place. Its colour is chosen when it is drawn, so it follows the appearance.
class PetTextLine final : public QWidget {
    Q_OBJECT
public:
    PetTextLine(QString text, QFont font, PetRowTint tint, QWidget* parent = nullptr);

    const QString& text() const { return text_; }
    const QFont& textFont() const { return font_; }
    // The colour the text is drawn in now, in the appearance where it stands.
    QColor drawnColor() const;
    // The primary colour instead of a tint.
    void setPrimary(bool primary);
    void setTint(PetRowTint tint);
    // A named colour of the palette instead of a tint.
    void setColor(const KivColor& color);
    void setAlignment(Qt::Alignment alignment) { alignment_ = alignment; }
    void setKerning(double points);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString text_;
    QFont font_;
    PetRowTint tint_;
    bool primary_ = false;
    std::optional<KivColor> color_;
    Qt::Alignment alignment_ = Qt::AlignLeft | Qt::AlignVCenter;
};

// The translucent rounded card under a list, outlined by a hairline.
class PetListCard final : public QWidget {
    Q_OBJECT
public:
    PetListCard(const PetSize& size, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double radius_;
};

// Fills `list` with the lists' card holding `content`, as it is or inside a scroll box without
// visible bars at `scrollHeight`.
void petPlaceInListCard(QWidget* list, const PetSize& size, QWidget* content, bool scrolls, double scrollHeight);

// Fades the effect to `to` with an ease-out, or sets it at once when not animated. At full
// opacity the effect is switched off, so the content draws without an offscreen pass.
void petFade(QGraphicsOpacityEffect* effect, double to, int milliseconds, bool animated);

// A filled circle in a tint.
class PetDot final : public QWidget {
    Q_OBJECT
public:
    PetDot(PetRowTint tint, double diameter, QWidget* parent = nullptr);
    void setColor(QColor color);
    // Breathes while the row stands for running work.
    void breathe(bool active, const Clock& clock, TimerSource& timers);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    PetRowTint tint_;
    std::optional<QColor> color_;
    LedgerBreathing* breathing_ = nullptr;
};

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

// A borderless button whose label is the widgets laid out in it; the whole rectangle clicks. One
// the keyboard reaches draws the design's ring while it holds it.
class PetLayoutButton final : public KivAbstractButton {
    Q_OBJECT
public:
    explicit PetLayoutButton(QWidget* parent = nullptr);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// A hairline across the list between two rows.
class PetDivider final : public QWidget {
    Q_OBJECT
public:
    explicit PetDivider(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// A borderless button showing one symbol in the secondary colour with padding on every side; one
// the keyboard reaches draws the design's ring while it holds it.
class PetSymbolButton final : public KivAbstractButton {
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
