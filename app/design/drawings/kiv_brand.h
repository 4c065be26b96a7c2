// The product's brand artwork: SVG marks among the application's resources drawn as templates,
// the "Kiv" lockup and the maker's caption.
#pragma once

#include "design/look/kiv_template_image.h"

#include <QWidget>

class KivBrand {
public:
    // The brand mark ":/brand/<name>.svg" as a template image; the blank 1-by-1 point image
    // (not a template) when there is no such mark or it does not read as SVG. Never fails.
    static KivTemplateImage svg(const QString &name);
};

// The brand lockup at a fixed height, as wide as the artwork's proportions give, drawn in the
// foreground colour of where it stands.
class KivLockupView : public QWidget {
    Q_OBJECT
public:
    static constexpr double defaultHeight = 17;

    explicit KivLockupView(double height = defaultHeight, QWidget *parent = nullptr);

    double lockupHeight() const { return height_; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    double height_;
    KivTemplateImage artwork_;
};

// The maker's word, "orrin", in the display italic and gold.
class KivOrrinCaption : public QWidget {
    Q_OBJECT
public:
    static constexpr double defaultSize = 12;

    explicit KivOrrinCaption(double size = defaultSize, QWidget *parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
};
