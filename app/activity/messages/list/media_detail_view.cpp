// The media detail.
#include "activity/messages/list/media_detail_view.h"

#include <QPainter>
#include <QVBoxLayout>

#include "activity/messages/list/attachment_strip_rules.h"
#include "activity/sessions/sessions_widgets.h"
#include "design/look/kiv_type.h"

// Shows one attachment large: its label and declared size above an image that fills the remaining
// room. The image widget owns its copy of the picture and works out the fitted rectangle again at
// every paint, so resizing needs no extra handling.
MediaDetailView::MediaDetailView(const GlassesAttachmentRef& attachment, QImage image, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("mediaDetail"));
    auto* column = new QVBoxLayout(this);
    // The window's detail head gives the 24-point margins.
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    auto* header = new QVBoxLayout;
    header->setSpacing(2);
    auto* title = new SessionsText(attachment.displayLabel(), KivType::body(19, KivType::Weight::semibold),
                                   sessionsPrimaryColor(), this);
    title->setObjectName(QStringLiteral("mediaDetailTitle"));
    header->addWidget(title);
    auto* size = new SessionsText(mediaDetailSizeLine(attachment), KivType::mono(10.5), sessionsSecondaryColor(), this);
    size->setObjectName(QStringLiteral("mediaDetailSize"));
    header->addWidget(size);
    column->addLayout(header);
    // The only stretch in the column, so extra height goes to the image and the header keeps its
    // own.
    column->addWidget(new MediaDetailImage(std::move(image), this), 1);
}

MediaDetailImage::MediaDetailImage(QImage image, QWidget* parent) : QWidget(parent), image_(std::move(image)) {
    setObjectName(QStringLiteral("mediaDetailImage"));
    setMinimumSize(80, 60);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

QRectF MediaDetailImage::imageRect() const {
    const QRectF bounds(rect());
    // A null image has no proportions to fit; the empty rectangle says that nothing is shown.
    if (image_.isNull()) return {};
    // Fits the whole image inside, enlarging small ones too. A 640 by 480 image in 800 by 300
    // becomes 400 by 300, centred with 200 free on either side.
    const QSizeF fitted = QSizeF(image_.size()).scaled(bounds.size(), Qt::KeepAspectRatio);
    return QRectF(bounds.center() - QPointF(fitted.width() / 2, fitted.height() / 2), fitted);
}

void MediaDetailImage::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, 15));
    // The backdrop covers the whole widget and is drawn without an image too, so the place stays
    // visible.
    painter.drawRoundedRect(QRectF(rect()), 12, 12);
    if (!image_.isNull()) painter.drawImage(imageRect(), image_);
}
