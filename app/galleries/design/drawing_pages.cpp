// Gallery pages for drawn pictures and motion: section glyphs, attachment marks, the halftone
// plate, the motion curves and the wipe.
#include "galleries/design/drawing_pages.h"
#include "galleries/common/gallery_support.h"

#include "design/drawings/kiv_glyphs.h"
#include "design/drawings/kiv_halftone_plate.h"
#include "design/drawings/kiv_wipe.h"
#include "design/look/kiv_motion.h"
#include "design/look/kiv_palette.h"
#include "design/look/kiv_type.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include <functional>

namespace gallery {
namespace {

// Paints whatever `draw` paints, at a fixed size.
class Canvas : public QWidget {
public:
    // `draw` is kept and run again at every paint, long after the builder has returned, so its
    // lambda has to capture by value.
    Canvas(QSize size, std::function<void(QPainter &, const QWidget &)> draw) : draw_(std::move(draw))
    {
        setFixedSize(size);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Passing the canvas lets `draw` read the size and resolve colours at paint time, when the
        // widget already stands in its light or dark panel.
        draw_(painter, *this);
    }

private:
    std::function<void(QPainter &, const QWidget &)> draw_;
};

// The order here is the order on the page, and both glyph sizes are drawn from this one list.
const QList<std::pair<ActivitySection, QString>> sections{
    {ActivitySection::messages, QStringLiteral("messages")}, {ActivitySection::speakers, QStringLiteral("speakers")},
    {ActivitySection::meetings, QStringLiteral("meetings")}, {ActivitySection::memories, QStringLiteral("memories")},
    {ActivitySection::threads, QStringLiteral("threads")},   {ActivitySection::sessions, QStringLiteral("sessions")},
    {ActivitySection::tasks, QStringLiteral("tasks")},
};

QWidget *glyphCell(ActivitySection section, const QString &name, double side)
{
    auto *cell = new QWidget;
    auto *layout = new QVBoxLayout(cell);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addWidget(new Canvas(QSize(int(side), int(side)), [section](QPainter &painter, const QWidget &widget) {
        // The stroke scales with the glyph as if it were drawn on a grid of 20 units: 1.5 wide at
        // a side of 20, and 3 at a side of 40.
        painter.setPen(QPen(KivPalette::accent.resolved(&widget), widget.width() / 20.0 * 1.5, Qt::SolidLine,
                            Qt::RoundCap, Qt::RoundJoin));
        painter.drawPath(SectionGlyph(section).path(QRectF(widget.rect())));
    }));
    layout->addWidget(caption(name));
    return cell;
}

QWidget *glyphsColumn(KivAppearance)
{
    auto *column = new QWidget;
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);

    layout->addWidget(caption(QStringLiteral("SECTION GLYPHS · 40 AND 20 POINTS, STROKED 1.5 UNITS")));
    for (const double side : {40.0, 20.0}) {
        auto *row = new QHBoxLayout;
        row->setSpacing(14);
        for (const auto &[section, name] : sections) {
            row->addWidget(glyphCell(section, name, side));
        }
        row->addStretch(1);
        layout->addLayout(row);
    }

    layout->addWidget(caption(QStringLiteral("ATTACHMENT MARKS · 30 AND 12 POINTS, NON-ZERO FILL")));
    auto *marks = new QHBoxLayout;
    marks->setSpacing(14);
    // The capitalised and the empty category stand beside the plain ones to show what mark comes
    // out for a spelling that differs or for none.
    for (const QString &category : {QStringLiteral("video"), QStringLiteral("photo"), QStringLiteral("document"),
                                    QStringLiteral("Video"), QStringLiteral("")}) {
        for (const int side : {30, 12}) {
            marks->addWidget(new Canvas(QSize(side, side), [category](QPainter &painter, const QWidget &widget) {
                QPainterPath path = AttachmentMark(category).path(QRectF(widget.rect()));
                // QPainterPath fills by the odd-even rule unless told otherwise, which would leave
                // holes where parts of a mark overlap in the same direction.
                path.setFillRule(Qt::WindingFill);
                painter.fillPath(path, kivPrimaryTextColor(&widget));
            }));
        }
        // An empty caption would leave the last pair of marks unnamed, so a pair of quotes stands
        // in for it.
        marks->addWidget(caption(category.isEmpty() ? QStringLiteral("\"\"") : category));
        marks->addSpacing(8);
    }
    marks->addStretch(1);
    layout->addLayout(marks);

    layout->addWidget(caption(QStringLiteral("HALFTONE PLATE · WEAK, STRONG")));
    auto *plates = new QHBoxLayout;
    // Weak comes first, in the order the caption above gives.
    for (const bool strong : {false, true}) {
        auto *plate = new KivHalftonePlate(strong);
        plate->setFixedSize(300, 200);
        plates->addWidget(plate);
    }
    plates->addStretch(1);
    layout->addLayout(plates);
    return column;
}

void drawCurve(QPainter &painter, const QWidget &widget, const QEasingCurve &curve, const QString &name)
{
    // Leaves 10 around the plot and 24 below it for the name: a canvas of 200 by 180 gives a plot
    // of 180 by 146, with its bottom at 156.
    const QRectF plot = QRectF(widget.rect()).adjusted(10, 10, -10, -24);
    painter.setPen(QPen(KivPalette::line.resolved(&widget), 1));
    painter.drawRect(plot);
    QPainterPath path;
    // Samples the curve at 101 points. Widget coordinates grow downwards, so the value is taken
    // off the bottom edge: at t = 0.5 and a value of 0.8 the point is x = 100, y = 156 - 0.8 * 146
    // = 39.2.
    for (int step = 0; step <= 100; ++step) {
        const double t = step / 100.0;
        const QPointF point(plot.left() + t * plot.width(), plot.bottom() - curve.valueForProgress(t) * plot.height());
        // The first point only moves the pen; a line there would start from the canvas corner.
        step == 0 ? path.moveTo(point) : path.lineTo(point);
    }
    painter.setPen(QPen(KivPalette::gold.resolved(&widget), 2));
    painter.drawPath(path);
    painter.setPen(kivPrimaryTextColor(&widget));
    painter.setFont(KivType::mono(9));
    painter.drawText(QRectF(plot.left(), plot.bottom() + 4, plot.width(), 16), Qt::AlignLeft, name);
}

// The wipe stills: every line starts its wipe at the same instant, each with the delay that
// puts it, at the moment the page is grabbed, where a line with a 0.2 s delay stands `moment`
// seconds after its flag turned on.
constexpr double wipeDelay = 0.2;
// The property that carries each line's delay from motionColumn to startMotionWipes, and also
// marks which labels are to wipe at all.
const char *const wipeStartDelay = "galleryWipeStartDelay";

QWidget *motionColumn(KivAppearance)
{
    auto *column = new QWidget;
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    auto *curves = new QHBoxLayout;
    curves->addWidget(new Canvas(QSize(200, 180), [](QPainter &painter, const QWidget &widget) {
        drawCurve(painter, widget, KivMotion::wipeCurve(), QStringLiteral("wipe · 0.46 s"));
    }));
    curves->addWidget(new Canvas(QSize(200, 180), [](QPainter &painter, const QWidget &widget) {
        drawCurve(painter, widget, KivMotion::hoverCurve(), QStringLiteral("hover · 0.16 s ease-out"));
    }));
    curves->addStretch(1);
    layout->addLayout(curves);
    layout->addWidget(caption(QStringLiteral("WIPE · DELAY 0.2 S")));
    for (const double moment : {0.1, 0.3, 0.4, 0.5, 0.66}) {
        auto *row = new QWidget;
        auto *rowLayout = new QHBoxLayout(row);
        rowLayout->setContentsMargins(0, 0, 0, 0);
        // Serves the caption only; the label itself is moved by the running wipe. The moments
        // reach from 0.1, before the delay is over, to 0.66, which is the delay plus the 0.46 s
        // named under the curve. The percentage is cut, not rounded.
        const double progress = kivWipeProgress(moment, wipeDelay);
        auto *when = caption(QStringLiteral("t = %1 s · %2%").arg(moment, 0, 'f', 2).arg(int(progress * 100)));
        when->setFixedWidth(110);
        rowLayout->addWidget(when);
        auto *label = new QLabel(QStringLiteral("Three meetings are waiting for names"));
        label->setFont(KivType::display(17, KivType::Weight::medium));
        rowLayout->addWidget(label);
        rowLayout->addStretch(1);
        layout->addWidget(row);
        // Turned off first, so that startMotionWipes has a change from off to on to animate.
        kivWipeIn(label, false);
        // At the grab the line is `moment` - 0.2 s into its wipe. For 0.5 the delay is the grab
        // time less 0.3, so 0.3 s have run; for 0.1 it is the grab time plus 0.1, so the wipe has
        // not begun. The grab time must be at least 0.46 s, or the delay for 0.66 would turn
        // negative.
        label->setProperty(wipeStartDelay, motionGrabSeconds - moment + wipeDelay);
    }
    return column;
}

} // namespace

QWidget *glyphsPage()
{
    return titledPage(QStringLiteral("Glyphs, marks and plate"), appearancePair(glyphsColumn));
}

// The wipes are still off in the page this returns. The stills match their captions only if
// startMotionWipes is called and the page is grabbed motionGrabSeconds after that.
QWidget *motionPage()
{
    return titledPage(QStringLiteral("Motion"), appearancePair(motionColumn));
}

void startMotionWipes(QWidget *page)
{
    // The search goes through all descendants, so one call starts the lines of both panels
    // together. Captions and headings are labels too, but lack the property and are passed over.
    for (QLabel *label : page->findChildren<QLabel *>()) {
        const QVariant delay = label->property(wipeStartDelay);
        if (delay.isValid()) {
            kivWipeIn(label, true, delay.toDouble());
        }
    }
}

} // namespace gallery
