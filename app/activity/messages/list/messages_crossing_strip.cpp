// The crossing strip.
#include "activity/messages/list/messages_crossing_strip.h"

#include <QHBoxLayout>
#include <QPainter>

#include "activity/messages/list/messages_list_rules.h"
#include "activity/sessions/sessions_widgets.h"
#include "design/look/kiv_icon_registry.h"
#include "design/look/kiv_palette.h"
#include "design/look/kiv_type.h"

namespace {

// Shows the two tabs' search results side by side and lets the user cross to the other tab. One
// helper makes both entries: plain text for the tab already shown, a button for the other, which
// calls the `cross` function with its tab. The strip draws the facts given at construction and has
// no way to update them, so its owner replaces it when they change.
constexpr int kCrossingArrowSide = 8;
constexpr int kCrossingArrowGap = 3;
// The entry is no taller than its text, so its ring keeps only a small rounding.
constexpr double kCrossingFocusRadius = 3;

QWidget* messagesCrossingEntry(MessagesSubview tab, const QString& value, MessagesSubview shown,
                               const std::function<void(MessagesSubview)>& cross, QWidget* parent) {
    const QString text = crossingCountText(tab, value);
    // The shown tab gets a label with nothing to click, since crossing to it would change nothing.
    if (tab == shown) {
        auto* label = new SessionsText(text, KivType::mono(10.5), sessionsSecondaryColor(), parent);
        label->setObjectName(QStringLiteral("messagesCrossing-") + tabRawValue(tab));
        return label;
    }
    auto* button = new MessagesCrossingButton(text, parent);
    button->setObjectName(QStringLiteral("messagesCrossing-") + tabRawValue(tab));
    // The callback and the tab are captured by value, because `cross` is only a reference here and
    // the click comes long after this function has returned.
    QObject::connect(button, &QAbstractButton::clicked, button, [cross, tab] { cross(tab); });
    return button;
}

}  // namespace

MessagesCrossingButton::MessagesCrossingButton(const QString& text, QWidget* parent)
    : KivAbstractButton(parent) {
    setText(text);
    setFont(KivType::mono(10.5));
    setCursor(Qt::PointingHandCursor);
}

// Adds up the same text width, gap and arrow side that paintEvent uses, so the two have to change
// together. A text 60 wide gives 60 + 3 + 8 = 71, and the height is that of the font.
QSize MessagesCrossingButton::sizeHint() const {
    const QFontMetrics metrics(font());
    return {metrics.horizontalAdvance(text()) + kCrossingArrowGap + kCrossingArrowSide, metrics.height()};
}

void MessagesCrossingButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor gold = KivPalette::gold.resolved(this);
    // While pressed, the text and the arrow both fade, as they share this colour.
    if (isDown()) gold.setAlphaF(0.7);
    painter.setPen(gold);
    painter.setFont(font());
    const QFontMetrics metrics(font());
    const int textWidth = metrics.horizontalAdvance(text());
    painter.drawText(QRect(0, 0, textWidth, height()), Qt::AlignLeft | Qt::AlignVCenter, text());
    // The arrow follows the measured text, not the widget's right edge, and is centred in the
    // height: a height of 14 puts it at y = 3.
    const QRectF arrow(textWidth + kCrossingArrowGap, (height() - kCrossingArrowSide) / 2.0, kCrossingArrowSide,
                       kCrossingArrowSide);
    IconRegistry::image(QStringLiteral("arrow.right")).paint(painter, arrow, gold);
    if (hasFocus()) kivPaintFocusRing(painter, QRectF(rect()), kCrossingFocusRadius, this);
}

MessagesCrossingStrip::MessagesCrossingStrip(const MessagesCrossingFacts& facts,
                                             std::function<void(MessagesSubview)> cross, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("messagesCrossingStrip"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(7);
    row->addWidget(messagesCrossingEntry(MessagesSubview::recent, QString::number(facts.recentCount), facts.shown,
                                         cross, this));
    row->addWidget(new SessionsText(QStringLiteral("·"), KivType::body(10.5), sessionsTertiaryColor(), this));
    row->addWidget(messagesCrossingEntry(MessagesSubview::archive, facts.archiveValue, facts.shown, cross, this));
    // Needs both the Archive tab and a result line; dereferencing searchMeta relies on the second
    // test.
    if (facts.shown == MessagesSubview::archive && facts.searchMeta) {
        auto* meta = new SessionsText(*facts.searchMeta, KivType::mono(10), sessionsTertiaryColor(), this);
        meta->setObjectName(QStringLiteral("messagesCrossingMeta"));
        row->addWidget(meta);
    }
    row->addStretch(1);
}
