// Drawing of the panel's toned texts, state dot, symbols, sized buttons and divider.
#include "panel/widgets/panel_widgets.h"

#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QPainter>
#include <QTextLayout>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "design/layout/kiv_middle_elision.h"
#include "design/drawings/kiv_symbol_view.h"
#include "design/look/kiv_palette.h"
#include "design/layout/kiv_wrapped_lines.h"
#include "design/look/kiv_type.h"

namespace {

// The platform's standard red, a little lighter on dark backgrounds.
constexpr KivColor systemRed{KivRgba{1.0, 0.231, 0.188}, KivRgba{1.0, 0.271, 0.227}};
// Tertiary text is the secondary colour at this share of its strength.
constexpr double tertiaryStrength = 0.6;
constexpr double regularButtonSize = 11.5;
constexpr double smallButtonSize = 10.5;
constexpr double miniButtonSize = 9.5;
constexpr int symbolGap = 4;

QColor withOpacity(QColor color, double share) {
    color.setAlphaF(float(color.alphaF() * share));
    return color;
}

// Line breaks in the text, as the layout below understands them.
QString forLayout(const QString& text) {
    return QString(text).replace(QLatin1Char('\n'), QChar::LineSeparator);
}

}  // namespace

namespace panel_type {

QFont row() {
    return KivType::body(13);
}

QFont rowValue() {
    return KivType::body(13, KivType::Weight::medium);
}

QFont caption() {
    return KivType::body(11);
}

QFont caption2() {
    return KivType::body(10);
}

}  // namespace panel_type

QColor panelToneColor(PanelTone tone, const QWidget* widget) {
    switch (tone) {
    case PanelTone::primary:
        return kivPrimaryTextColor(widget);
    case PanelTone::secondary:
        return kivSecondaryTextColor(widget);
    case PanelTone::tertiary:
        return withOpacity(kivSecondaryTextColor(widget), tertiaryStrength);
    case PanelTone::amber:
        return KivPalette::amber.resolved(widget);
    case PanelTone::green:
        return KivPalette::green.resolved(widget);
    case PanelTone::red:
        return systemRed.resolved(widget);
    }
    return kivPrimaryTextColor(widget);
}

PanelLabel::PanelLabel(const QString& text, const QFont& font, PanelTone tone, QWidget* parent)
    : QLabel(parent), fullText_(text), tone_(tone) {
    QFont drawn = font;
    // The panel's face kerns a full stop in under a slash; in a path ("…/.kiv-glasses") that leaves
    // a hidden folder's dot a pixel from the slash's foot, where it cannot be seen at this size.
    if (text.contains(QStringLiteral("/."))) drawn.setKerning(false);
    setFont(drawn);
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    QLabel::setText(text);
    applyTone();
}

void PanelLabel::setMaxLines(int lines) {
    maxLines_ = std::max(0, lines);
    setWordWrap(maxLines_ != 1);
    fitText();
    updateGeometry();
}

void PanelLabel::setElidesInMiddle(bool middle) {
    elidesInMiddle_ = middle;
    fitText();
}

void PanelLabel::setTrailing(bool trailing, bool wrapsToTrailingEdge) {
    trailing_ = trailing;
    wrapsToTrailingEdge_ = wrapsToTrailingEdge;
    fitText();
}

void PanelLabel::setSelectable(bool selectable) {
    setTextInteractionFlags(selectable ? Qt::TextSelectableByMouse : Qt::NoTextInteraction);
    if (selectable)
        setCursor(Qt::IBeamCursor);
    else
        unsetCursor();
}

int PanelLabel::naturalLineCount(int width) const {
    return kivWrappedLineCount(forLayout(fullText_), font(), width);
}

bool PanelLabel::hasHeightForWidth() const {
    return maxLines_ != 1;
}

int PanelLabel::heightForWidth(int width) const {
    const QMargins margins = contentsMargins();
    const int textWidth = std::max(1, width - margins.left() - margins.right());
    int lines = naturalLineCount(textWidth);
    if (maxLines_ > 0) lines = std::min(lines, maxLines_);
    return lines * QFontMetrics(font()).lineSpacing() + margins.top() + margins.bottom();
}

QSize PanelLabel::sizeHint() const {
    const QMargins margins = contentsMargins();
    const QFontMetrics metrics(font());
    // As wide as the layout that wraps it needs: the integer advance can be a pixel short of it,
    // and a text as short as "Adaptive replay" would wrap onto a second line beside all the room.
    const int width = kivNaturalTextWidth(forLayout(fullText_), font()) + margins.left() + margins.right() + 1;
    const int height = hasHeightForWidth() ? heightForWidth(width) : metrics.lineSpacing() + margins.top() + margins.bottom();
    return {width, height};
}

QSize PanelLabel::minimumSizeHint() const {
    const QFontMetrics metrics(font());
    // Wrapping and cut texts may narrow to a few characters; the layout decides the rest.
    const int width = std::min(sizeHint().width(), metrics.horizontalAdvance(QStringLiteral("MMMMMM")));
    return {width, metrics.lineSpacing()};
}

void PanelLabel::changeEvent(QEvent* event) {
    QLabel::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ParentChange) applyTone();
    if (event->type() == QEvent::FontChange) fitText();
}

void PanelLabel::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    fitText();
}

void PanelLabel::applyTone() {
    if (applyingTone_) return;
    // The tone is resolved where the label stands: its own palette holds the colour it was given.
    const QColor color = panelToneColor(tone_, parentWidget() ? parentWidget() : this);
    if (palette().color(QPalette::WindowText) == color) return;
    applyingTone_ = true;
    QPalette toned = palette();
    toned.setColor(QPalette::WindowText, color);
    toned.setColor(QPalette::Text, color);
    setPalette(toned);
    applyingTone_ = false;
}

void PanelLabel::fitText() {
    const int width = contentsRect().width();
    const QFontMetrics metrics(font());
    QString shown = fullText_;
    const int lines = width > 0 ? naturalLineCount(width) : 1;
    if (width > 0 && maxLines_ == 1) {
        const QString firstLine = fullText_.section(QLatin1Char('\n'), 0, 0);
        shown = elidesInMiddle_ ? kivElidedInMiddle(firstLine, metrics, width)
                                : metrics.elidedText(firstLine, Qt::ElideRight, width);
    } else if (width > 0 && maxLines_ > 1 && lines > maxLines_) {
        // Keep the lines that fit and cut the rest into the last one.
        QTextLayout layout(forLayout(fullText_), font());
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        QStringList kept;
        int lastStart = 0;
        for (int index = 0; index < maxLines_ - 1; ++index) {
            QTextLine line = layout.createLine();
            if (!line.isValid()) break;
            line.setLineWidth(width);
            kept << fullText_.mid(line.textStart(), line.textLength()).trimmed();
            lastStart = line.textStart() + line.textLength();
        }
        layout.endLayout();
        const QString rest = fullText_.mid(lastStart).simplified();
        kept << metrics.elidedText(rest, Qt::ElideRight, width);
        shown = kept.join(QLatin1Char('\n'));
    }
    if (shown != text()) QLabel::setText(shown);

    Qt::Alignment horizontal = Qt::AlignLeft;
    if (trailing_ && (wrapsToTrailingEdge_ || lines <= 1 || maxLines_ == 1)) horizontal = Qt::AlignRight;
    const Qt::Alignment alignment = horizontal | Qt::AlignVCenter;
    if (this->alignment() != alignment) setAlignment(alignment);
}

StatusDot::StatusDot(bool good, QWidget* parent) : QWidget(parent), good_(good) {
    setFixedSize(7, 7);
}

void StatusDot::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(good_ ? KivPalette::green.resolved(this) : withOpacity(kivSecondaryTextColor(this), 0.5));
    painter.drawEllipse(QRectF(rect()));
}

KivSymbolView* panelSymbol(const QString& name, PanelTone tone, double side) {
    return new KivSymbolView(name, int(std::ceil(side)), nullptr,
                             [tone](const QWidget* widget) { return panelToneColor(tone, widget); });
}

QWidget* symbolCaption(const QString& symbol, const QString& text, const QFont& font, PanelTone tone) {
    auto* caption = new QWidget;
    auto* layout = new QHBoxLayout(caption);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(symbolGap);
    const QFontMetrics metrics(font);
    KivSymbolView* icon = panelSymbol(symbol, tone, metrics.ascent() * 1.05);
    // The symbol stands beside the first line, as an inline symbol would.
    auto* iconColumn = new QVBoxLayout;
    iconColumn->setContentsMargins(0, std::max(0, (metrics.lineSpacing() - icon->height()) / 2), 0, 0);
    iconColumn->addWidget(icon);
    iconColumn->addStretch(1);
    layout->addLayout(iconColumn);
    layout->addWidget(new PanelLabel(text, font, tone), 1);
    return caption;
}

KivButton* panelButton(const QString& title, StatusControlSize size, KivButtonStyle style) {
    auto* button = new KivButton(title, std::move(style));
    if (size != StatusControlSize::regular) {
        QFont font = button->font();
        const double target = size == StatusControlSize::small ? smallButtonSize : miniButtonSize;
        font.setPointSizeF(font.pointSizeF() * target / regularButtonSize);
        button->setFont(font);
    }
    return button;
}

PanelDivider::PanelDivider(QWidget* parent) : QWidget(parent) {
    setFixedHeight(1);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void PanelDivider::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), KivPalette::line.resolved(this));
}
