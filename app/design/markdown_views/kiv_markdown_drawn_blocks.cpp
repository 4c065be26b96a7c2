// Headings, code boxes, quotes and hairlines of the rendered document.
#include "design/markdown_views/kiv_markdown_drawn_blocks.h"

#include "design/look/kiv_palette.h"
#include "design/look/kiv_shapes.h"
#include "design/look/kiv_type.h"
#include "design/markdown_views/kiv_markdown_blocks.h"
#include "design/markdown_views/kiv_markdown_document_text.h"
#include "design/markdown_views/kiv_markdown_side_scroller.h"
#include "design/markdown_views/kiv_markdown_view_rules.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// Builds and paints headings, code boxes, quotes and hairlines. Heading text goes through the
// document text helper, so its links work, while code is shown verbatim. Only the quote accepts
// new blocks after construction. Lines, boxes and the quote bar look up their colours at paint
// time, but quoted text gets its colour through a palette, which has to be set again when the
// appearance changes.
constexpr double kCodeSize = 11;
constexpr int kUnderlineGap = 6;
constexpr double kQuoteBarOpacity = 0.7;
// The secondary level of a colour, as the palette dims secondary text against its foreground.
constexpr double kSecondaryOpacityLight = 0.5;
constexpr double kSecondaryOpacityDark = 0.55;

class QuoteBar : public QWidget {
public:
    QuoteBar()
    {
        setFixedWidth(KivMarkdownQuote::kBarWidth);
        // As tall as the quoted blocks beside it, without asking for height of its own.
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Ignored);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Without this the default pen would outline the narrow bar in a colour of its own.
        painter.setPen(Qt::NoPen);
        painter.setBrush(KivPalette::gold.resolved(this, kQuoteBarOpacity));
        painter.drawRoundedRect(QRectF(rect()), 1, 1);
    }
};

} // namespace

// The height is the line plus its padding on both sides: a padding of 8 gives 17 points, with the
// line drawn at y = 8.
KivMarkdownHairline::KivMarkdownHairline(int padding, QWidget *parent) : QWidget(parent), padding_(padding)
{
    setFixedHeight(1 + 2 * padding);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void KivMarkdownHairline::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(QRect(0, padding_, width(), 1), KivPalette::line.resolved(this));
}

// The text and hairline get their parent from the layout. The underline gap is layout spacing, so
// it takes no room in a heading without a hairline.
KivMarkdownHeading::KivMarkdownHeading(int level, const QString &text, QWidget *parent) : QWidget(parent)
{
    const KivMarkdownRules::HeadingLook look = KivMarkdownRules::headingLook(level);
    KivMarkdownText::Style style;
    style.font = KivMarkdownRules::headingFont(look);
    style.tone = look.secondary ? KivMarkdownText::Tone::secondary : KivMarkdownText::Tone::inherited;
    text_ = kivMarkdownDocumentText(KivMarkdownRules::headingSource(look, text), style);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, look.topPadding, 0, 0);
    layout->setSpacing(kUnderlineGap);
    layout->addWidget(text_);
    if (look.underlined) {
        underline_ = new KivMarkdownHairline(0);
        layout->addWidget(underline_);
    }
}

KivMarkdownCodeBox::KivMarkdownCodeBox(const QString &code, QWidget *parent) : QWidget(parent)
{
    KivMarkdownText::Style style;
    style.font = KivType::mono(kCodeSize);
    // Long lines must keep their full width, or the scroller would have nothing to scroll.
    style.wraps = false;
    text_ = KivMarkdownText::verbatim(code, style);
    // The padding belongs to the text and not to the box, so it scrolls along with the code.
    text_->setContentsMargins(kPadding, kPadding, kPadding, kPadding);

    // The strip stays a point inside the box's sides, so text scrolled to the edge leaves the outline whole.
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 0, 1, 0);
    layout->addWidget(new KivMarkdownSideScroller(text_));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void KivMarkdownCodeBox::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const QPainterPath outline = kivContinuousRoundedRect(box, kCornerRadius);
    // Filled before it is stroked, because the fill would otherwise cover the inner half of the
    // outline.
    painter.fillPath(outline, KivPalette::raised.resolved(this));
    painter.strokePath(outline, QPen(KivPalette::line.resolved(this), 1));
}

KivMarkdownQuote::KivMarkdownQuote(QList<KivMarkdownBlock> blocks, double bodySize, QWidget *parent)
    : QWidget(parent), bar_(new QuoteBar), blocks_(new KivMarkdownBlocks(std::move(blocks), bodySize))
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(kSpacing);
    layout->addWidget(bar_);
    layout->addWidget(blocks_, 1);
    tintQuotedText();
}

// New rows need no tint of their own: they are children of the block list and inherit the palette
// set on it.
void KivMarkdownQuote::setBlocks(QList<KivMarkdownBlock> blocks, double bodySize)
{
    blocks_->setBlocks(std::move(blocks), bodySize);
}

// A switch between light and dark arrives as a palette change, and the colours stored in the
// quoted palette would otherwise stay those of the old appearance.
void KivMarkdownQuote::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) {
        tintQuotedText();
    }
}

void KivMarkdownQuote::tintQuotedText()
{
    // Quoted text takes the muted colour unless it sets its own; dimmed text inside a quote
    // (deeper headings) is the secondary level of that muted colour.
    const KivAppearance appearance = kivAppearanceOf(this);
    const QColor muted = KivPalette::muted.resolved(appearance);
    QPalette quoted = blocks_->palette();
    quoted.setColor(QPalette::WindowText, muted);
    quoted.setColor(QPalette::Text, muted);
    // The placeholder role carries the secondary level: the muted colour at 0.55 opacity in the
    // dark appearance and 0.5 otherwise.
    quoted.setColor(QPalette::PlaceholderText,
                    KivPalette::muted.resolved(appearance, appearance == KivAppearance::dark ? kSecondaryOpacityDark
                                                                                             : kSecondaryOpacityLight));
    // Set on the block list and not on the quote itself, so this doesn't send the quote another
    // palette change and call this method again.
    blocks_->setPalette(quoted);
}
