// The shared cells, drawn with the design layer's type, palette, glyphs and buttons.
#include "activity/activity_cells.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <QVBoxLayout>

#include "design/buttons/kiv_button.h"
#include "design/cards/kiv_stat.h"
#include "design/drawings/kiv_glyphs.h"
#include "design/look/kiv_icon_registry.h"
#include "design/look/kiv_palette.h"
#include "design/look/kiv_type.h"

namespace {

// Builds the widgets that the Activity views share, from single labels up to a whole section
// header. Text passes through one of two plain-text labels, one with fixed text and one that is
// cut again at each resize, while the glyph views paint vector paths scaled into a box. The header
// and the notice strip lay out child widgets and paint only a tinted wash and a bottom rule
// themselves. The header wash and the attachment tints take their colours from the function at the
// end. A widget made with a parent belongs to that parent; with a null one, the caller owns it.
QLabel* label(const QString& text, const QFont& font, QWidget* parent) {
    auto* made = new QLabel(text, parent);
    // A QLabel otherwise guesses the format, and a text holding something like "<b>" would be
    // shown as markup.
    made->setTextFormat(Qt::PlainText);
    made->setFont(font);
    return made;
}

// Names a palette role, not a fixed colour, so the label follows its palette when that changes.
void secondaryText(QLabel* text) { text->setForegroundRole(QPalette::PlaceholderText); }

// A label cut to one line with an ellipsis at its trailing end.
class ElidedLabel : public QLabel {
public:
    ElidedLabel(QString text, const QFont& font, QWidget* parent) : QLabel(parent), full_(std::move(text)) {
        setFont(font);
        setTextFormat(Qt::PlainText);
        setMinimumWidth(0);
        // Ignored lets the layout squeeze the label below its text width. With another policy the
        // label's minimum size hint would hold the row open for a long title.
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        // Reads the member, since `text` has been moved from by now.
        setText(full_);
    }
    // Measures the uncut text. Measuring the shown one would make the preferred width shrink with
    // each cut, and the title could not ask for its room back.
    QSize sizeHint() const override { return {fontMetrics().horizontalAdvance(full_), QLabel::sizeHint().height()}; }

protected:
    void resizeEvent(QResizeEvent* event) override {
        // Cuts from full_ every time, so words lost in a narrow window come back when it widens.
        QLabel::setText(fontMetrics().elidedText(full_, Qt::ElideRight, width()));
        QLabel::resizeEvent(event);
    }

private:
    // The uncut text; text() may return the shortened form.
    QString full_;
};

}  // namespace

ActivitySectionGlyphView::ActivitySectionGlyphView(ActivitySection section, bool large, QWidget* parent)
    : QWidget(parent), section_(section), large_(large) {
    // The size depends on large_, which the initialiser list has already set. A virtual call made
    // in a constructor resolves to this class's own version.
    setFixedSize(sizeHint());
    // Clicks and hovers pass through to the widget beneath.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

QSize ActivitySectionGlyphView::sizeHint() const { return large_ ? QSize(42, 42) : QSize(17, 17); }

void ActivitySectionGlyphView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The large outline is 24 wide in a 42-wide widget, which leaves (42 - 24) / 2 = 9 on each
    // side; the small one fills its 17 completely.
    const double side = large_ ? 24 : 17;
    const QRectF box((width() - side) / 2, (height() - side) / 2, side, side);
    QPen pen(kivSecondaryTextColor(this), large_ ? 1.6 : 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(SectionGlyph(section_).path(box));
}

ActivitySectionHeader::ActivitySectionHeader(ActivitySectionHeaderArguments arguments, QWidget* parent)
    : QWidget(parent), section_(arguments.section) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 18, 24, 18);
    column->setSpacing(0);

    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(14);
    titleRow->addWidget(new ActivitySectionGlyphView(arguments.section, true, this), 0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(4);
    texts->addWidget(new ElidedLabel(arguments.title, KivType::display(24, KivType::Weight::medium), this));
    QLabel* detail = label(arguments.detail, KivType::body(12), this);
    detail->setWordWrap(true);
    // Two lines at most, from the top: a longer text loses its end.
    detail->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    secondaryText(detail);
    // With a line spacing of 15 this caps the height at 31, two lines and one pixel to spare. The
    // font must be set before this line, as label() does, or the metrics would belong to another
    // font.
    detail->setMaximumHeight(detail->fontMetrics().lineSpacing() * 2 + 1);
    texts->addWidget(detail);
    // The texts alone have a stretch factor, so they take the spare width and push the accessory
    // and buttons to the trailing edge.
    titleRow->addLayout(texts, 1);
    if (arguments.accessory) {
        arguments.accessory->setParent(this);
        titleRow->addWidget(arguments.accessory, 0, Qt::AlignVCenter);
    }
    // Tests whether a title is present, not whether it has characters: an empty string together
    // with an action still makes a button.
    if (arguments.secondaryTitle && arguments.secondaryAction) {
        auto* secondary = new KivButton(*arguments.secondaryTitle, KivQuietButtonStyle{}, this);
        secondary->setEnabled(!arguments.secondaryDisabled);
        // The lambda keeps its own copy of the action, because `arguments` ends with the
        // constructor. Naming `this` as context ends the connection with the header.
        connect(secondary, &QAbstractButton::clicked, this, [action = arguments.secondaryAction] { action(); });
        titleRow->addWidget(secondary, 0, Qt::AlignVCenter);
        secondary_ = secondary;
    }
    // Both arms are wrapped in KivButtonStyle because the two styles are different types and the
    // conditional needs a common one.
    auto* refresh = new KivButton(arguments.refreshTitle,
                                  arguments.refreshProminent ? KivButtonStyle{KivPrimaryButtonStyle{}}
                                                             : KivButtonStyle{KivQuietButtonStyle{}},
                                  this);
    refresh->setSymbol(QStringLiteral("arrow.clockwise"));
    refresh->setEnabled(!arguments.refreshDisabled);
    // This button exists even without an action, so the check happens at the click; calling an
    // empty std::function would throw.
    connect(refresh, &QAbstractButton::clicked, this, [action = arguments.refresh] {
        if (action) action();
    });
    titleRow->addWidget(refresh, 0, Qt::AlignVCenter);
    refresh_ = refresh;
    column->addLayout(titleRow);

    if (!arguments.stats.isEmpty()) {
        stats_ = new QWidget(this);
        auto* row = new QHBoxLayout(stats_);
        // Lines the cells up with the title: the glyph's 42 points and the 14-point gap.
        row->setContentsMargins(56, 14, 0, 0);
        row->setSpacing(26);
        for (const ActivityStatEntry& entry : arguments.stats)
            row->addWidget(new KivStat(entry.value, entry.label, stats_), 0, Qt::AlignTop);
        // Takes the surplus width, so the cells stay packed at the leading edge.
        row->addStretch(1);
        column->addWidget(stats_);
    }
}

void ActivitySectionHeader::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), activitySectionColor(section_, 0.045));
    // A one-pixel rule over the wash, on the last row: at a height of 100 it fills y = 99.
    painter.fillRect(QRect(0, height() - 1, width(), 1), KivPalette::line.resolved(this));
}

QWidget* activityEmptyState(ActivitySection section, const QString& text, QWidget* parent) {
    auto* frame = new QWidget(parent);
    auto* outer = new QVBoxLayout(frame);
    outer->setContentsMargins(30, 30, 30, 30);
    outer->addStretch(1);
    auto* glyph = new ActivitySectionGlyphView(section, true, frame);
    outer->addWidget(glyph, 0, Qt::AlignHCenter);
    outer->addSpacing(12);
    QLabel* words = label(text, KivType::body(12), frame);
    // Only the frame is returned, so the object name is how other code can find this label among
    // its children.
    words->setObjectName(QStringLiteral("activityEmptyStateText"));
    words->setWordWrap(true);
    words->setAlignment(Qt::AlignHCenter);
    // Wraps within 380 points; a shorter text keeps its own width.
    const int width = std::min(380, words->fontMetrics().horizontalAdvance(text) + 2);
    // A text 200 wide gets 202, so rounding does not force a wrap; one 900 wide gets 380 and
    // wraps.
    words->setFixedWidth(width);
    // The height of a wrapping label depends on its width. Reserving it for the fixed width keeps
    // the layout from cutting the last lines.
    words->setMinimumHeight(words->heightForWidth(width));
    secondaryText(words);
    outer->addWidget(words, 0, Qt::AlignHCenter);
    outer->addStretch(1);
    return frame;
}

void activityAddCentred(QBoxLayout* column, QWidget* block, int maxWidth) {
    block->setMaximumWidth(maxWidth);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    // Two equal stretches, one on each side, share the spare width and so keep the block in the
    // middle.
    row->addStretch(1);
    row->addWidget(block);
    row->addStretch(1);
    column->addLayout(row);
}

QProgressBar* activityBusyBar(int width, int height, QWidget* parent) {
    auto* bar = new QProgressBar(parent);
    // Equal bounds of zero put a QProgressBar in its busy state, where no value has to be set.
    bar->setRange(0, 0);
    bar->setTextVisible(false);
    bar->setFixedSize(width, height);
    return bar;
}

QWidget* activityCenteredProgress(const QString& caption, QWidget* parent) {
    auto* frame = new QWidget(parent);
    auto* outer = new QVBoxLayout(frame);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addStretch(1);
    outer->addWidget(activityBusyBar(96, 6, frame), 0, Qt::AlignHCenter);
    outer->addSpacing(10);
    // Unlike the empty state's text, this caption does not wrap, so it should fit on one line.
    QLabel* words = label(caption, KivType::body(11.5), frame);
    words->setObjectName(QStringLiteral("activityProgressCaption"));
    secondaryText(words);
    outer->addWidget(words, 0, Qt::AlignHCenter);
    outer->addStretch(1);
    return frame;
}

QColor activityAttachmentTint(const QString& category) {
    // The comparison is exact: "Video" with a capital falls through to the messages tint.
    if (category == QLatin1String("video")) return activitySectionColor(ActivitySection::memories);
    if (category == QLatin1String("document")) return activitySectionColor(ActivitySection::meetings);
    return activitySectionColor(ActivitySection::messages);
}

ActivityMessageGlyph::ActivityMessageGlyph(std::optional<QString> attachmentCategory, QWidget* parent)
    : QWidget(parent), category_(std::move(attachmentCategory)) {
    setFixedSize(32, 32);
}

void ActivityMessageGlyph::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double side = glyphSize();
    // The glyph and the badge stand on their shared bottom-trailing corner, centred as one.
    const double badge = 11 + 2 * 1.7;
    // With a badge the extent is 20 + 5 = 25 and the origin (32 - 25) / 2 = 3.5; without one it is
    // 16 and the origin 8.
    const double extent = category_ ? side + 5 : side;
    const QPointF origin((32 - extent) / 2, (32 - extent) / 2);
    const QRectF glyphBox(origin, QSizeF(side, side));
    painter.setPen(QPen(kivSecondaryTextColor(this), 1.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(SectionGlyph(ActivitySection::messages).path(glyphBox));
    // Only an absent category means no badge; an empty string still draws one.
    if (!category_) return;
    // The badge is 11 + 3.4 = 14.4 wide and reaches 5 past the glyph's corner: here from 14.1 to
    // 28.5 on both axes.
    const QRectF circle(glyphBox.right() + 5 - badge, glyphBox.bottom() + 5 - badge, badge, badge);
    painter.setPen(Qt::NoPen);
    // A disc in the panel colour hides the glyph's strokes under the badge and leaves a clear ring
    // of 1.7 around the 11-wide mark.
    painter.setBrush(KivPalette::panel.resolved(this));
    painter.drawEllipse(circle);
    painter.setBrush(activityAttachmentTint(*category_));
    painter.drawPath(AttachmentMark(*category_).path(circle.adjusted(1.7, 1.7, -1.7, -1.7)));
}

namespace {

class NoticeStrip : public QWidget {
public:
    NoticeStrip(const QString& text, bool stale, QWidget* parent) : QWidget(parent), stale_(stale) {
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(24, 9, 24, 9);
        row->setSpacing(8);
        auto* icon = new QLabel(this);
        const KivColor& ink = stale ? KivPalette::amber : KivPalette::accent;
        icon->setPixmap(IconRegistry::icon(stale ? QStringLiteral("clock.badge.exclamationmark") : QStringLiteral("info.circle"),
                                           ink.resolved(this))
                            .pixmap(13, 13));
        row->addWidget(icon, 0, Qt::AlignTop);
        QLabel* words = label(text, KivType::body(11), this);
        words->setWordWrap(true);
        // A QLabel draws its text in WindowText, so that role is changed on a copy of the palette,
        // which must then be set back.
        QPalette palette = words->palette();
        palette.setColor(QPalette::WindowText, KivPalette::muted.resolved(this));
        words->setPalette(palette);
        row->addWidget(words, 1);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), (stale_ ? KivPalette::amber : KivPalette::accent).resolved(this, 0.07));
        painter.fillRect(QRect(0, height() - 1, width(), 1), KivPalette::line.resolved(this));
    }

private:
    bool stale_;
};

}  // namespace

// The strip's type stays inside this file. Its text and staleness are fixed at construction, so a
// change of either takes a new strip.
QWidget* activityDirectoryNotice(const QString& text, bool stale, QWidget* parent) {
    return new NoticeStrip(text, stale, parent);
}

// fromRgbF takes fractions, not values up to 255. The header wash passes 0.045, while the
// attachment tints keep the default of 1.
QColor activitySectionColor(ActivitySection section, double opacity) {
    const ActivityTint tint = sectionTint(section);
    return QColor::fromRgbF(float(tint.red), float(tint.green), float(tint.blue), float(opacity));
}
