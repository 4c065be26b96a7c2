// Details cards: the summary row, the turning chevron and the folding body.
#include "design/markdown_views/kiv_markdown_details.h"

#include "design/look/kiv_icon_registry.h"
#include "design/look/kiv_motion.h"
#include "design/look/kiv_palette.h"
#include "design/look/kiv_shapes.h"
#include "design/look/kiv_type.h"
#include "design/markdown_views/kiv_markdown_drawn_blocks.h"
#include "design/markdown_views/kiv_markdown_blocks.h"
#include "design/markdown_views/kiv_markdown_text.h"
#include "design/markdown_views/kiv_markdown_view_rules.h"

#include <QFocusEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace {

// Draws a card whose summary button folds and unfolds a list of nested blocks. Content arrives
// through the constructor or setContent, is kept in the card, and reaches the summary row through
// showSummary. A click on the row runs toggle, which flips the open state, shows or hides the
// divider and body, and turns the chevron. New content leaves the open state alone, so it survives
// document updates.
constexpr int kChevronBox = 12;
// The chevron artwork sits on a 24-point grid; this square makes its stroke about 9 points tall.
constexpr double kChevronArtwork = 16;
constexpr int kRowPaddingX = 14;
constexpr int kRowPaddingY = 9;
constexpr int kRowSpacing = 10;
constexpr double kCountSize = 10.5;

} // namespace

KivMarkdownChevron::KivMarkdownChevron(double degrees, QWidget *parent) : QWidget(parent), degrees_(degrees)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void KivMarkdownChevron::setDegrees(double degrees)
{
    degrees_ = degrees;
    update();
}

QSize KivMarkdownChevron::sizeHint() const
{
    return QSize(kChevronBox, kChevronBox);
}

// Moving the origin to the centre before rotating makes the chevron turn in place. The artwork
// square is centred on that origin and, at 16 points in a 12-point box, reaches 2 points past each
// side.
void KivMarkdownChevron::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.translate(QRectF(rect()).center());
    painter.rotate(degrees_);
    const QRectF artwork(-kChevronArtwork / 2, -kChevronArtwork / 2, kChevronArtwork, kChevronArtwork);
    IconRegistry::image(QStringLiteral("chevron.right")).paint(painter, artwork, KivPalette::muted.resolved(this));
}

// The chevron starts at its open angle to match the card's initial expanded state. It is made
// without a parent; adding it to the layout gives it one.
KivMarkdownDetailsSummary::KivMarkdownDetailsSummary(QWidget *parent)
    : KivAbstractButton(parent), chevron_(new KivMarkdownChevron(KivMarkdownRules::chevronDegrees(true))),
      layout_(new QHBoxLayout(this))
{
    layout_->setContentsMargins(kRowPaddingX, kRowPaddingY, kRowPaddingX, kRowPaddingY);
    layout_->setSpacing(kRowSpacing);
    layout_->addWidget(chevron_, 0, Qt::AlignVCenter);
    // Focus comes by Tab only, so a mouse click toggles the card without moving focus to the row.
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

// Both texts are built afresh on each call. Deleting the old widgets also takes them out of the
// layout, and the chevron stays as the first item.
void KivMarkdownDetailsSummary::setSummary(const QString &title, const std::optional<QString> &trailing, double bodySize)
{
    delete title_;
    delete trailing_;
    // The title is replaced just below, but the count may not be, so its pointer must be cleared
    // or trailing() and the next call would use a deleted widget.
    trailing_ = nullptr;

    // Summaries are shown as written, and the row, not its text, takes the clicks.
    KivMarkdownText::Style titleStyle;
    titleStyle.font = KivType::body(bodySize, KivType::Weight::semibold);
    titleStyle.selectable = false;
    title_ = KivMarkdownText::verbatim(title, titleStyle);
    // The stretch of 1 gives the title all spare width, which pushes the count to the trailing
    // edge.
    layout_->addWidget(title_, 1, Qt::AlignVCenter);
    if (trailing) {
        KivMarkdownText::Style countStyle;
        countStyle.font = KivType::mono(kCountSize);
        countStyle.tone = KivMarkdownText::Tone::muted;
        countStyle.wraps = false;
        countStyle.selectable = false;
        trailing_ = KivMarkdownText::verbatim(*trailing, countStyle);
        layout_->addWidget(trailing_, 0, Qt::AlignVCenter);
    }
    // Screen readers hear the title; the row draws its own label (and a button text would turn
    // an "&" in a summary into a keyboard shortcut).
    setAccessibleName(title);
}

QString KivMarkdownDetailsSummary::title() const
{
    return title_ ? title_->text() : QString();
}

QString KivMarkdownDetailsSummary::trailing() const
{
    return trailing_ ? trailing_->text() : QString();
}

void KivMarkdownDetailsSummary::paintEvent(QPaintEvent *)
{
    // A plain button: no chrome, only a focus ring for keyboard users.
    if (!hasFocus() || !keyboardFocus_) {
        return;
    }
    QPainter painter(this);
    // The ring uses the card's own corner radius so that it follows the card's rounded corners.
    kivPaintFocusRing(painter, QRectF(rect()), KivMarkdownDetails::kCornerRadius, this);
}

// Only Tab and Shift+Tab count as keyboard focus. Coming back from another window restores focus
// for a different reason, so the ring stays hidden until the row is reached by Tab again.
void KivMarkdownDetailsSummary::focusInEvent(QFocusEvent *event)
{
    keyboardFocus_ = event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason;
    KivAbstractButton::focusInEvent(event);
}

void KivMarkdownDetailsSummary::focusOutEvent(QFocusEvent *event)
{
    keyboardFocus_ = false;
    KivAbstractButton::focusOutEvent(event);
}

// Members are initialised in the order the header declares them: the block list and body size must
// stay declared before blocks_, which is built from them.
KivMarkdownDetails::KivMarkdownDetails(QString summary, QList<KivMarkdownBlock> blocks, double bodySize, QWidget *parent)
    : QWidget(parent), summary_(std::move(summary)), blockList_(std::move(blocks)), bodySize_(bodySize),
      summaryRow_(new KivMarkdownDetailsSummary), divider_(new KivMarkdownHairline(0)), body_(new QWidget),
      blocks_(new KivMarkdownBlocks(blockList_, bodySize_)), chevronTurn_(new QVariantAnimation(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(summaryRow_);
    layout->addWidget(divider_);
    layout->addWidget(body_);
    auto *bodyLayout = new QVBoxLayout(body_);
    bodyLayout->setContentsMargins(kBodyPaddingX, kBodyPaddingY, kBodyPaddingX, kBodyPaddingY);
    bodyLayout->addWidget(blocks_);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);

    chevronTurn_->setDuration(kToggleMilliseconds);
    chevronTurn_->setEasingCurve(QEasingCurve::InOutQuad);
    // The summary row is the connection's context, so the animation stops calling the lambda once
    // the row is gone.
    connect(chevronTurn_, &QVariantAnimation::valueChanged, summaryRow_,
            [this](const QVariant &degrees) { summaryRow_->chevron()->setDegrees(degrees.toDouble()); });
    connect(summaryRow_, &QAbstractButton::clicked, this, &KivMarkdownDetails::toggle);
    showSummary();
}

// The list is kept here as well as handed to the view, because the summary row and count() are
// worked out from it.
void KivMarkdownDetails::setContent(QString summary, QList<KivMarkdownBlock> blocks, double bodySize)
{
    summary_ = std::move(summary);
    blockList_ = std::move(blocks);
    bodySize_ = bodySize;
    blocks_->setBlocks(blockList_, bodySize_);
    showSummary();
}

std::optional<QString> KivMarkdownDetails::count() const
{
    return KivMarkdownRules::transcriptCount(blockList_);
}

// Reads the stored summary, blocks and body size, so it must run after those are updated.
void KivMarkdownDetails::showSummary()
{
    const KivMarkdownRules::SummaryRow row = KivMarkdownRules::summaryRow(summary_, blockList_);
    summaryRow_->setSummary(row.title, row.trailing, bodySize_);
}

void KivMarkdownDetails::toggle()
{
    expanded_ = !expanded_;
    divider_->setVisible(expanded_);
    body_->setVisible(expanded_);
    const double target = KivMarkdownRules::chevronDegrees(expanded_);
    // Stopped first, so that a turn still running can't overwrite the angle set below.
    chevronTurn_->stop();
    if (KivMotion::reduceMotion()) {
        summaryRow_->chevron()->setDegrees(target);
        return;
    }
    // Starts from the angle on screen, not from the opposite end: a click that lands when the
    // chevron is at 30 degrees turns it back from 30 without a jump.
    chevronTurn_->setStartValue(summaryRow_->chevron()->degrees());
    chevronTurn_->setEndValue(target);
    chevronTurn_->start();
}

// The half-point inset centres the 1-point line inside the widget: at a width of 200 the path runs
// from 0.5 to 199.5 and the stroke covers 0 to 200, so no side is clipped.
void KivMarkdownDetails::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPainterPath card = kivContinuousRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kCornerRadius);
    painter.fillPath(card, KivPalette::raised.resolved(this));
    painter.strokePath(card, QPen(KivPalette::line.resolved(this), 1));
}
