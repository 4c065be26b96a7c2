// Gallery pages for the foundations: palette, type scale, brand marks and symbols.
#include "galleries/design/foundation_pages.h"
#include "galleries/common/gallery_support.h"

#include "design/drawings/kiv_brand.h"
#include "design/look/kiv_icon_registry.h"
#include "design/look/kiv_palette.h"
#include "design/look/kiv_type.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace gallery {
namespace {

// Builds four pages the same way: a page function passes a column builder, uncalled, to
// appearancePair and puts the result under a title with titledPage. A builder receives the
// appearance it is drawn for; the palette and symbol builders resolve colours with it, while the
// type and brand builders leave it unnamed and take it only to fit the shared signature. New
// widgets start without a parent and get their owner when a layout takes them in. Palette rows and
// chips point at the KivPalette colours instead of copying them, so those objects have to outlive
// the widgets.
struct NamedColor {
    const char *name;
    const KivColor *color;
};

// The order here is the row order in paletteColumn, and a new entry adds a row with nothing else
// to change. Only addresses are stored, so no colour is read while static objects are still being
// initialised.
const NamedColor namedColors[] = {
    {"ink", &KivPalette::ink},       {"cream", &KivPalette::cream},   {"gold", &KivPalette::gold},
    {"amber", &KivPalette::amber},   {"green", &KivPalette::green},   {"panel", &KivPalette::panel},
    {"card", &KivPalette::card},     {"line", &KivPalette::line},     {"accent", &KivPalette::accent},
    {"danger", &KivPalette::danger}, {"muted", &KivPalette::muted},   {"raised", &KivPalette::raised},
    {"plateInk", &KivPalette::plateInk},
};

// A colour chip drawn over the panel colour, so translucent colours show as they are used.
class Swatch : public QWidget {
public:
    explicit Swatch(const KivColor &color) : color_(color) { setFixedSize(56, 36); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // A pen one unit wide is centred on its path, so the box is pulled in by half a unit: in a
        // 56 by 36 chip it runs from 0.5 to 55.5 across and 0.5 to 35.5 down. The whole line then
        // lies inside the widget; without the inset its outer half would be clipped.
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        painter.setPen(QPen(KivPalette::line.resolved(this), 1));
        painter.setBrush(color_.resolved(this));
        painter.drawRoundedRect(box, 6, 6);
    }

private:
    // A reference, so the colour passed in must outlive the chip; a temporary would dangle by the
    // time of the first paint.
    const KivColor &color_;
};

QWidget *paletteColumn(KivAppearance appearance)
{
    auto *column = new QWidget;
    auto *grid = new QGridLayout(column);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(14);
    grid->setVerticalSpacing(8);
    int row = 0;
    for (const NamedColor &named : namedColors) {
        // The text uses the appearance passed in, whereas the chip resolves its colour from its
        // own widget when painted, so the two agree only when the column sits in a panel of the
        // same appearance.
        const QColor resolved = named.color->resolved(appearance);
        auto *name = new QLabel(QString::fromLatin1(named.name));
        name->setFont(KivType::body(12, KivType::Weight::medium));
        // HexRgb leaves the alpha out, so a translucent colour gets it appended with two decimals:
        // black at half opacity reads "#000000 @ 0.50", opaque black just "#000000".
        QString value = resolved.name(QColor::HexRgb).toUpper();
        if (resolved.alphaF() < 1) {
            value += QStringLiteral(" @ %1").arg(resolved.alphaF(), 0, 'f', 2);
        }
        grid->addWidget(new Swatch(*named.color), row, 0);
        grid->addWidget(name, row, 1);
        grid->addWidget(caption(value), row, 2);
        ++row;
    }
    return column;
}

QLabel *sample(const QString &text, const QFont &font)
{
    auto *label = new QLabel(text);
    label->setFont(font);
    return label;
}

// Each sample states its own size in its text, so the text and the KivType call have to change
// together.
QWidget *typeColumn(KivAppearance)
{
    using W = KivType::Weight;
    auto *column = new QWidget;
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    layout->addWidget(caption(QStringLiteral("DISPLAY · FRAUNCES")));
    layout->addWidget(sample(QStringLiteral("Meetings, held and heard · 28 medium"), KivType::display(28, W::medium)));
    layout->addWidget(sample(QStringLiteral("Good morning · 22 medium"), KivType::display(22, W::medium)));
    layout->addWidget(sample(QStringLiteral("Server running · 18 regular"), KivType::display(18)));
    layout->addWidget(sample(QStringLiteral("Speaker review · 15 semibold"), KivType::display(15, W::semibold)));
    layout->addWidget(sample(QStringLiteral("orrin · 13 italic"), KivType::display(13, W::regular, true)));
    layout->addSpacing(8);
    layout->addWidget(caption(QStringLiteral("BODY · DM SANS")));
    layout->addWidget(sample(QStringLiteral("The helper replied in 1.2 s · 14.5 regular"), KivType::body(14.5)));
    layout->addWidget(sample(QStringLiteral("Twelve meetings waiting for transcripts · 12 medium"), KivType::body(12, W::medium)));
    layout->addWidget(sample(QStringLiteral("Last synced 4 minutes ago · 11 regular"), KivType::body(11)));
    layout->addWidget(sample(QStringLiteral("Reinstall server · 11.5 semibold"), KivType::body(11.5, W::semibold)));
    layout->addWidget(sample(QStringLiteral("Strong emphasis · 11 bold"), KivType::body(11, W::bold)));
    layout->addWidget(sample(QStringLiteral("captions and hints · 9 regular"), KivType::body(9)));
    layout->addSpacing(8);
    layout->addWidget(caption(QStringLiteral("MONO · JETBRAINS MONO")));
    layout->addWidget(sample(QStringLiteral("kiv-control-helper status · 11.5"), KivType::mono(11.5)));
    layout->addWidget(sample(QStringLiteral("PID 48213 · PORT 8787 · 9.5"), KivType::mono(9.5)));
    layout->addWidget(sample(QStringLiteral("NEW · BETA · 8.5 bold"), KivType::mono(8.5, W::bold)));
    return column;
}

QWidget *brandColumn(KivAppearance)
{
    auto *column = new QWidget;
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    for (const double height : {34.0, 17.0, 12.0}) {
        auto *row = new QHBoxLayout;
        row->addWidget(new KivLockupView(height));
        row->addWidget(caption(QStringLiteral("lockup · height %1").arg(height)));
        row->addStretch(1);
        layout->addLayout(row);
    }
    for (const double size : {24.0, 12.0}) {
        auto *row = new QHBoxLayout;
        row->addWidget(new KivOrrinCaption(size));
        row->addWidget(caption(QStringLiteral("caption · %1 pt").arg(size)));
        row->addStretch(1);
        layout->addLayout(row);
    }
    auto *missing = new QHBoxLayout;
    // Asks for a name that stands for no mark and prints the size and template flag of what comes
    // back, so the fallback shows on the page as text.
    const KivTemplateImage blank = KivBrand::svg(QStringLiteral("NoSuchMark"));
    missing->addWidget(caption(QStringLiteral("missing mark → %1×%2, template: %3")
                                   .arg(blank.size().width())
                                   .arg(blank.size().height())
                                   .arg(blank.isTemplate() ? QStringLiteral("yes") : QStringLiteral("no"))));
    layout->addLayout(missing);
    return column;
}

// One symbol at a readable size over its name.
QWidget *symbolCell(const QString &name, KivAppearance appearance)
{
    auto *cell = new QWidget;
    cell->setFixedWidth(124);
    auto *layout = new QVBoxLayout(cell);
    layout->setContentsMargins(0, 4, 0, 4);
    layout->setSpacing(4);
    auto *picture = new QLabel;
    // The tint is settled here because the icon is turned into a fixed pixmap below, which does
    // not follow a later palette change.
    const QColor tint = appearance == KivAppearance::dark ? KivPalette::cream.resolved(appearance)
                                                          : KivPalette::ink.resolved(appearance);
    // The ratio of 2.0 asks for 60 by 60 device pixels for a picture laid out at 30 by 30.
    picture->setPixmap(IconRegistry::icon(name, tint).pixmap(QSize(30, 30), 2.0));
    picture->setAlignment(Qt::AlignCenter);
    picture->setFixedHeight(36);
    // Long names may break after their dots.
    auto *label = new QLabel(QString(name).replace(QLatin1Char('.'), QStringLiteral(".\u200B")));
    label->setFont(KivType::mono(8));
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    label->setForegroundRole(QPalette::PlaceholderText);
    layout->addWidget(picture);
    layout->addWidget(label);
    return cell;
}

QWidget *symbolGrid(KivAppearance appearance)
{
    auto *grid = new QWidget;
    auto *layout = new QGridLayout(grid);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    constexpr int columns = 6;
    int index = 0;
    for (const QString &name : IconRegistry::names()) {
        // Fills row by row: index 7 gives 7 / 6 = 1 and 7 % 6 = 1, the second cell of the second
        // row. Six cells of 124 with five gaps of 2 need a width of 754.
        layout->addWidget(symbolCell(name, appearance), index / columns, index % columns);
        ++index;
    }
    return grid;
}

} // namespace

QWidget *palettePage()
{
    return titledPage(QStringLiteral("Palette"), appearancePair(paletteColumn));
}

QWidget *typePage()
{
    return titledPage(QStringLiteral("Type scale"), appearancePair(typeColumn));
}

QWidget *brandPage()
{
    return titledPage(QStringLiteral("Brand marks"), appearancePair(brandColumn));
}

QWidget *iconsPage()
{
    return titledPage(QStringLiteral("Symbols"), appearancePair(symbolGrid));
}

} // namespace gallery
