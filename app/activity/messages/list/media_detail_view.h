#pragma once
// One opened image attachment at full size: its label and declared dimensions over the image,
// fitted on a faintly tinted ground. It has no actions: the window's Back closes the preview.

#include <QImage>
#include <QWidget>

#include "models/messages/glasses_turn.h"

class MediaDetailView final : public QWidget {
    Q_OBJECT
public:
    MediaDetailView(const GlassesAttachmentRef& attachment, QImage image, QWidget* parent = nullptr);
};

// The image scaled to fit with its proportions kept, on a rounded ground of black at 6 %.
class MediaDetailImage final : public QWidget {
    Q_OBJECT
public:
    explicit MediaDetailImage(QImage image, QWidget* parent = nullptr);
    // Where the image is drawn inside the widget.
    QRectF imageRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage image_;
};
