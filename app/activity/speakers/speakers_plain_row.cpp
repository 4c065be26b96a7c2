#include "activity/speakers/speakers_plain_row.h"

#include <QLayout>
#include <QPainter>

#include "design/access/kiv_accessible_rows.h"
#include "design/look/kiv_palette.h"

SpeakersPlainRow::SpeakersPlainRow(int dividerInset, QWidget* parent)
    : KivAbstractButton(parent), dividerInset_(dividerInset) {
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    // A list's row, named by the texts it shows.
    kivMarkAccessibleRow(this);
    // A button keeps at least the width its texts ask for; a row takes the width of its list, its
    // texts cut to it, and the height they wrap to there.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
}

QSize SpeakersPlainRow::sizeHint() const { return layout() ? layout()->sizeHint() : QSize(); }
QSize SpeakersPlainRow::minimumSizeHint() const { return layout() ? layout()->minimumSize() : QSize(); }

void SpeakersPlainRow::letPointerThrough() {
    for (QWidget* child : findChildren<QWidget*>()) child->setAttribute(Qt::WA_TransparentForMouseEvents);
}

void SpeakersPlainRow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (hovered_ || hasFocus()) painter.fillRect(rect().adjusted(0, 0, 0, -1), KivPalette::line.resolved(this, 0.3));
    painter.fillRect(QRect(dividerInset_, height() - 1, std::max(0, width() - dividerInset_), 1),
                     KivPalette::line.resolved(this));
    if (hasFocus()) kivPaintFocusRing(painter, QRectF(rect().adjusted(0, 0, 0, -1)), 0, this);
}

void SpeakersPlainRow::enterEvent(QEnterEvent* event) {
    hovered_ = true;
    update();
    KivAbstractButton::enterEvent(event);
}

void SpeakersPlainRow::leaveEvent(QEvent* event) {
    hovered_ = false;
    update();
    KivAbstractButton::leaveEvent(event);
}

