// The Sessions views' shared pieces.
#include "activity/sessions/sessions_widgets.h"

#include <QScrollArea>

#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

#include "activity/sessions/session_row_rules.h"
#include "design/drawings/kiv_brand.h"
#include "design/layout/kiv_wrapped_lines.h"
#include "design/look/kiv_icon_registry.h"
#include "design/layout/kiv_middle_elision.h"
#include "design/look/kiv_palette.h"
#include "design/look/kiv_type.h"

// Supplies the text label, badge, provider tile, rule and scroller from which views are put
// together. Colours travel as functions of a widget, so they are worked out where the piece
// stands: the badge asks at each paint, the label when its palette or parent changes. SessionsText
// keeps the whole string in full_ and hands QLabel a version that may be cut. fit() renews that
// version after a change of text, wrapping, cut, font or size, while the size hints measure full_.
SessionsTextColor sessionsPrimaryColor() {
    return [](const QWidget* widget) { return kivPrimaryTextColor(widget); };
}

SessionsTextColor sessionsSecondaryColor() {
    return [](const QWidget* widget) { return kivSecondaryTextColor(widget); };
}

SessionsTextColor sessionsTertiaryColor() {
    return [](const QWidget* widget) {
        // The factor scales the alpha the secondary colour already has: 0.5 becomes 0.3, and an
        // opaque colour becomes 0.6.
        QColor color = kivSecondaryTextColor(widget);
        color.setAlphaF(color.alphaF() * 0.6);
        return color;
    };
}

SessionsTextColor sessionsFixedColor(QColor color) {
    return [color](const QWidget*) { return color; };
}

SessionsText::SessionsText(const QString& text, const QFont& font, SessionsTextColor color, QWidget* parent)
    : QLabel(parent), full_(text), color_(std::move(color)) {
    setFont(font);
    setTextFormat(Qt::PlainText);
    // The text is drawn in the colour it was given, also where the place it stands (a button, a
    // scroll area's viewport) would turn a label's ink to that place's own text role.
    setForegroundRole(QPalette::WindowText);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    QLabel::setText(full_);
    applyColor();
}

void SessionsText::setText(const QString& text) {
    // An equal text returns early, which spares the layout a new pass.
    if (text == full_) return;
    full_ = text;
    QLabel::setText(full_);
    fit();
    updateGeometry();
}

void SessionsText::setWraps(int maxLines) {
    // Replaces a cut chosen earlier with setCut(). A limit such as 3 switches on cutting at the
    // end; 0 switches it off, and fit() then leaves the whole text to QLabel's word wrap.
    maxLines_ = maxLines;
    cut_ = maxLines > 0 ? Cut::end : Cut::none;
    setWordWrap(true);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    fit();
    updateGeometry();
}

void SessionsText::setCut(Cut cut) {
    cut_ = cut;
    if (cut != Cut::none) setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    fit();
}

void SessionsText::setSelectable() {
    setTextInteractionFlags(Qt::TextSelectableByMouse);
    setCursor(Qt::IBeamCursor);
}

void SessionsText::setLetterSpacing(double points) {
    QFont spaced = font();
    spaced.setLetterSpacing(QFont::AbsoluteSpacing, points);
    // The new font raises FontChange, and changeEvent() then fits the text again with the wider or
    // narrower letters.
    setFont(spaced);
}

// Measures full_ and not the text on show, so a label that was squeezed and cut still asks for its
// full width and can grow back. The width is that of the longest line plus one pixel and the
// margins: lines of 80 and 120 without margins ask for 121.
QSize SessionsText::sizeHint() const {
    const QMargins margins = contentsMargins();
    int natural = 0;
    for (const QString& line : full_.split(QLatin1Char('\n'))) natural = std::max(natural, fontMetrics().horizontalAdvance(line));
    natural += 1 + margins.left() + margins.right();
    if (maxLines_ == 1) return {natural, fontMetrics().height() + margins.top() + margins.bottom()};
    // Wrapping text asks for its longest line and wraps when given less.
    return {natural, heightForWidth(natural)};
}

QSize SessionsText::minimumSizeHint() const {
    // A single line that may be cut can shrink to nothing, one that may not insists on its hint,
    // and wrapping text goes down to 40 pixels or its own width if that is less.
    if (maxLines_ == 1 && cut_ != Cut::none) return {0, fontMetrics().height()};
    if (maxLines_ == 1) return sizeHint();
    return {std::min(sizeHint().width(), 40), fontMetrics().height()};
}

bool SessionsText::hasHeightForWidth() const { return maxLines_ != 1; }

int SessionsText::heightForWidth(int fullWidth) const {
    const QMargins margins = contentsMargins();
    // The margins come off before the lines are counted and their height is added back at the end.
    // Text that needs 5 lines under a limit of 3 gets the height of 3.
    const int width = fullWidth - margins.left() - margins.right();
    if (maxLines_ == 1) return fontMetrics().height() + margins.top() + margins.bottom();
    int lines = kivWrappedLineCount(full_, font(), width);
    if (maxLines_ > 0) lines = std::min(lines, maxLines_);
    return lines * fontMetrics().lineSpacing() + margins.top() + margins.bottom();
}

void SessionsText::changeEvent(QEvent* event) {
    QLabel::changeEvent(event);
    // setPalette() in applyColor() raises PaletteChange itself; without applying_ the two would
    // call each other without end.
    if ((event->type() == QEvent::PaletteChange || event->type() == QEvent::ParentChange) && !applying_) applyColor();
    if (event->type() == QEvent::FontChange) fit();
}

void SessionsText::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    fit();
}

void SessionsText::applyColor() {
    applying_ = true;
    // The colour follows where the text stands: its own text colour is the one it was given.
    const QWidget* place = parentWidget() ? parentWidget() : this;
    QPalette colours = palette();
    colours.setColor(QPalette::WindowText, color_(place));
    setPalette(colours);
    applying_ = false;
}

void SessionsText::fit() {
    if (cut_ == Cut::none || width() <= 0) {
        // Here and below QLabel's own setText() is called by its full name. The one of this class
        // would store the cut text in full_ and lose the rest.
        if (text() != full_) QLabel::setText(full_);
        return;
    }
    if (maxLines_ == 1) {
        QString line = full_;
        // A line break would start a second line in the label, so one-line text shows its breaks
        // as spaces.
        line.replace(QLatin1Char('\n'), QLatin1Char(' '));
        QLabel::setText(cut_ == Cut::middle ? kivElidedInMiddle(line, fontMetrics(), width())
                                            : fontMetrics().elidedText(line, Qt::ElideRight, width()));
        return;
    }
    // Several lines: keep the lines that fit and cut the last one at its end.
    QTextLayout layout(full_, font());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    QStringList kept;
    int count = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width());
        ++count;
        if (count < maxLines_) {
            kept << full_.mid(line.textStart(), line.textLength());
        } else {
            // The last permitted line receives all the text from its start, cut to the width. With
            // a limit of 2 and text for 4 lines, the first line is kept as it is and the second
            // ends in an ellipsis.
            kept << fontMetrics().elidedText(full_.mid(line.textStart()).simplified(), Qt::ElideRight, width());
            break;
        }
    }
    layout.endLayout();
    // Fewer lines than the limit means nothing was cut, so the original goes in untouched. The
    // kept pieces are joined without separators because the label's word wrap breaks them anew.
    const QString shown = count < maxLines_ ? full_ : kept.join(QString());
    if (text() != shown) QLabel::setText(shown);
}

SessionsCapsule::SessionsCapsule(const QString& text, const QFont& font, SessionsTextColor textColor,
                                 SessionsTextColor fill, QMargins padding, QWidget* parent)
    : QWidget(parent), text_(text), textColor_(std::move(textColor)), fill_(std::move(fill)), padding_(padding) {
    setFont(font);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(text);
}

QSize SessionsCapsule::sizeHint() const {
    const QFontMetrics metrics(font());
    // The text's width plus padding: 40 pixels with 6 on either side make 52. The fixed size
    // policy holds the badge to this size.
    return {metrics.horizontalAdvance(text_) + padding_.left() + padding_.right(),
            metrics.height() + padding_.top() + padding_.bottom()};
}

void SessionsCapsule::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill_(this));
    // A radius of half the height turns both ends into half circles.
    painter.drawRoundedRect(bounds, bounds.height() / 2, bounds.height() / 2);
    painter.setPen(textColor_(this));
    painter.setFont(font());
    painter.drawText(rect().marginsRemoved(padding_), Qt::AlignCenter, text_);
}

SessionProviderGlyph::SessionProviderGlyph(const ClaudeSession& session, QWidget* parent)
    : QWidget(parent), tint_(kivProviderTint(session.provider)), mark_(session.petProviderMark()) {
    setFixedSize(28, 28);
    setAccessibleName(sessionProviderAccessibleName(session));
}

void SessionProviderGlyph::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A copy of the tint is thinned for the tile, so the mark is still drawn in the tint's full
    // strength.
    QColor wash = tint_;
    wash.setAlphaF(0.16);
    painter.setPen(Qt::NoPen);
    painter.setBrush(wash);
    painter.drawRoundedRect(QRectF(0, 0, 28, 28), 8, 8);
    if (mark_.kind == PetProvider::Mark::Kind::asset) {
        // The offsets centre the mark in the 28-point tile: (28 - 14) / 2 = 7 here and (28 - 12) /
        // 2 = 8 for the icon.
        KivBrand::svg(mark_.name).paint(painter, QRectF(7, 7, 14, 14), tint_);
    } else {
        IconRegistry::image(mark_.name).paint(painter, QRectF(8, 8, 12, 12), tint_);
    }
}

QWidget* sessionsDivider(QWidget* parent) {
    class Divider : public QWidget {
    public:
        using QWidget::QWidget;

    protected:
        void paintEvent(QPaintEvent*) override {
            QPainter painter(this);
            painter.fillRect(rect(), KivPalette::line.resolved(this));
        }
    };
    auto* divider = new Divider(parent);
    divider->setFixedHeight(1);
    divider->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return divider;
}

QScrollArea* sessionsScroll(QWidget* content, QWidget* parent) {
    auto* scroll = new QScrollArea(parent);
    scroll->setFrameShape(QFrame::NoFrame);
    // The area is no stop of the keyboard: its rows are, and it scrolls to the one Tab reaches.
    scroll->setFocusPolicy(Qt::NoFocus);
    // The content follows the width of the viewport, so with the horizontal bar off it has to wrap
    // or shrink to fit.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(content);
    scroll->viewport()->setAutoFillBackground(false);
    // Must come after setWidget(), which turns the content's background filling on.
    content->setAutoFillBackground(false);
    return scroll;
}
