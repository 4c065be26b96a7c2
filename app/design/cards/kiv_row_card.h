// The padded, bordered card that the Activity window's rows sit in; it lights up gold under the
// pointer and takes clicks anywhere inside its rounded outline, padding included. A card whose
// click is listened to is a row of its list for the keyboard and assistive technology too: it takes
// the focus (lit as under the pointer), Space or Return clicks it, and it is a list item named by
// what it shows, pressed through its action (design/kiv_accessible_rows.h).
#pragma once

#include "design/look/kiv_palette.h"

#include <QPointer>
#include <QWidget>

class QVariantAnimation;

// The colours of a row card `hover` of the way (0 to 1) from rest to hovered.
struct KivRowCardLook {
    QColor fill;
    QColor tint;
    QColor border;
};
KivRowCardLook kivRowCardLook(double hover, KivAppearance appearance);

class KivRowCard : public QWidget {
    Q_OBJECT
public:
    static constexpr int horizontalPadding = 14;
    static constexpr int verticalPadding = 11;
    static constexpr double cornerRadius = 10;

    // Takes `content` into the card (the card becomes its parent).
    explicit KivRowCard(QWidget *content, QWidget *parent = nullptr);

    QWidget *content() const { return content_; }
    bool isHovered() const { return hovered_; }

public slots:
    void click();

signals:
    void clicked();
    void hoveredChanged(bool hovered);

protected:
    void connectNotify(const QMetaMethod &signal) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void setHovered(bool hovered);
    bool insideOutline(const QPointF &point) const;

    QPointer<QWidget> content_;
    QVariantAnimation *hoverAnimation_;
    bool hovered_ = false;
    bool pressedInside_ = false;
    double hoverProgress_ = 0;
};

// Wraps `content` in a new row card.
KivRowCard *kivRowCard(QWidget *content);
