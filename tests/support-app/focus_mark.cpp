// Rendering a control twice, without and with the focus, and comparing the pictures.
#include "support-app/focus_mark.h"

#include <QApplication>
#include <QImage>
#include <QWidget>

#include "design/buttons/kiv_abstract_button.h"
#include "design/buttons/kiv_button.h"
#include "support-app/event_loop.h"

namespace {

QImage rendered(QWidget& control, double scale) {
    QImage image((QSizeF(control.size()) * scale).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    image.fill(Qt::transparent);
    control.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// Whether `after` is the ring's colour laid over `before`, as far as antialiasing and rounding
// leave it.
bool showsRingOver(QRgb before, QRgb after, const QColor& ring) {
    const double alpha = ring.alphaF();
    const auto near = [alpha](int ringChannel, int beforeChannel, int afterChannel) {
        return std::abs(ringChannel * alpha + beforeChannel * (1 - alpha) - afterChannel) <= 12;
    };
    return near(ring.red(), qRed(before), qRed(after)) && near(ring.green(), qGreen(before), qGreen(after)) &&
           near(ring.blue(), qBlue(before), qBlue(after));
}

}  // namespace

FocusMarkReading readFocusMark(QWidget& control, double scale) {
    // Whatever holds the keyboard lets it go, not only the control: a pass still pending (a banner
    // hiding under the focused control of an earlier press) moves the focus from a hidden control
    // to the next stop at its place, which may be this one, and its unfocused picture would show
    // the ring already.
    for (int round = 0; round < 3 && QApplication::focusWidget(); ++round) {
        QApplication::focusWidget()->clearFocus();
        processPendingEvents();
    }
    const QImage before = rendered(control, scale);
    control.setFocus(Qt::TabFocusReason);
    processPendingEvents();
    FocusMarkReading reading;
    reading.focused = control.hasFocus();
    const QImage after = rendered(control, scale);
    const int width = before.width();
    const int height = before.height();
    reading.perimeterPixels = 2 * (width + height);
    // A gold-filled button of the design rings itself in its own colour (ink), where gold would not show.
    const auto* button = qobject_cast<const KivButton*>(&control);
    const QColor ring = button && button->currentLook().focusRing.isValid() ? button->currentLook().focusRing
                                                                            : kivFocusRingColour(&control);
    bool top = false, bottom = false, left = false, right = false;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if (before.pixel(x, y) == after.pixel(x, y)) continue;
            ++reading.changedPixels;
            if (showsRingOver(before.pixel(x, y), after.pixel(x, y), ring)) ++reading.ringPixels;
            top |= y < height / 4;
            bottom |= y >= height - height / 4;
            left |= x < width / 4;
            right |= x >= width - width / 4;
        }
    }
    reading.roundEverySide = top && bottom && left && right;
    control.clearFocus();
    return reading;
}

QString focusMarkFault(QWidget& control) {
    for (const double scale : {1.0, 1.5, 2.0}) {
        const FocusMarkReading mark = readFocusMark(control, scale);
        if (!mark.focused) return QStringLiteral("takes no focus");
        if (mark.changedPixels < mark.perimeterPixels / 2 || !mark.roundEverySide)
            return QStringLiteral("at scale %1 the focus changes %2 pixels (%3 round every side)")
                .arg(scale)
                .arg(mark.changedPixels)
                .arg(mark.roundEverySide ? QStringLiteral("and") : QStringLiteral("not"));
    }
    return {};
}

QString designFocusRingFault(QWidget& control) {
    for (const double scale : {1.0, 1.5, 2.0}) {
        const FocusMarkReading mark = readFocusMark(control, scale);
        if (!mark.focused) return QStringLiteral("takes no focus");
        if (mark.ringPixels < mark.perimeterPixels / 2)
            return QStringLiteral("at scale %1 the focus shows %2 pixels of the gold ring, fewer than half its outline's %3")
                .arg(scale)
                .arg(mark.ringPixels)
                .arg(mark.perimeterPixels);
    }
    return {};
}
