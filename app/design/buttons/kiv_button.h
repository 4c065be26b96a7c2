// A push button drawn in one of the design's button styles. Qt's form of "a style applied to a
// button": one QAbstractButton subclass holding the style value, so every button keeps the
// standard click, shortcut, focus and accessibility behaviour and only its drawing changes.
#pragma once

#include "design/buttons/kiv_abstract_button.h"
#include "design/buttons/kiv_button_styles.h"
#include "design/look/kiv_template_image.h"

class KivButton : public KivAbstractButton {
    Q_OBJECT
public:
    explicit KivButton(const QString &text, KivButtonStyle style = KivQuietButtonStyle{}, QWidget *parent = nullptr);

    // A symbol (a name from IconRegistry) drawn before the text in the label's colour; for the
    // icon style it is usually the whole label.
    void setSymbol(const QString &name);
    QString symbol() const { return symbol_; }

    void setButtonStyle(KivButtonStyle style);
    const KivButtonStyle &buttonStyle() const { return style_; }

    KivButtonState state() const;
    KivButtonLook currentLook() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool hitButton(const QPoint &position) const override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    // The button's outline, `inset` inside its bounds.
    QPainterPath outline(double inset = 0.5) const;
    double symbolSize() const;
    void paintButton(QPainter &painter, const KivButtonLook &look) const;

    KivButtonStyle style_;
    QString symbol_;
    KivTemplateImage symbolImage_;
    bool hovered_ = false;
};
