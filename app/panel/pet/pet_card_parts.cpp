/*
 * Builds the small controls of a character picker: a gold capsule badge, a character tile, a
 * stepper and a row of choice buttons. The tile paints its thumbnail, name and badge itself, from
 * the top down, while the standalone badge is a real label inside a painted capsule; both use the
 * same font helper and gold tint, so a change to one look needs the other. In the stepper, a click
 * goes through stepBy, which stores the value with setValue and then signals, whereas setValue
 * alone stays silent.
 */
#include "panel/pet/pet_card_parts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

#include "design/buttons/kiv_button.h"
#include "design/buttons/kiv_choice_group.h"
#include "design/look/kiv_type.h"
#include "panel/widgets/panel_widgets.h"

namespace {

constexpr double petTileCorner = 8;
constexpr int petTileSpacing = 4;
// Used for the tile's painted badge only; the standalone capsule takes its height from its label
// and margins.
constexpr int petBadgeHeight = 14;

class PetCardCapsule : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(KivPalette::gold.resolved(this, 0.16));
        // Half the height makes the ends full semicircles: a capsule 14 high gets a radius of 7.
        const double radius = height() / 2.0;
        painter.drawRoundedRect(QRectF(rect()), radius, radius);
    }
};

// The tracking is an absolute amount added after each letter, not a percentage of its width.
QFont petBadgeFont(double tracking) {
    QFont font = KivType::body(8);
    font.setBold(true);
    font.setLetterSpacing(QFont::AbsoluteSpacing, tracking);
    return font;
}

}  // namespace

// The capsule comes back without a parent, so the caller has to put it in a layout or give it one.
QWidget* petCardBadge(const QString& text, double tracking) {
    auto* capsule = new PetCardCapsule;
    auto* layout = new QHBoxLayout(capsule);
    layout->setContentsMargins(5, 2, 5, 2);
    auto* label = new QLabel(text);
    label->setFont(petBadgeFont(tracking));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, KivPalette::gold.resolved(label));
    label->setPalette(palette);
    layout->addWidget(label);
    // Fixed both ways, so that a wider row does not stretch the capsule beyond its text and
    // margins.
    capsule->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return capsule;
}

PetCharacterTile::PetCharacterTile(Look look, const QString& name, std::optional<QImage> thumb, bool advanced,
                                   QWidget* parent)
    : KivAbstractButton(parent), look_(look), thumb_(std::move(thumb)), advanced_(advanced) {
    setText(name);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The badge is only painted, so assistive technology learns of it through this description.
    if (advanced_) setAccessibleDescription(QStringLiteral("Advanced character"));
}

// The height is the content plus the inset above and below. With the fixed vertical policy the
// tile keeps it, while its width may grow from the minimum.
QSize PetCharacterTile::sizeHint() const {
    return {minimumWidth, minimumContentHeight + 2 * inset};
}

QSize PetCharacterTile::minimumSizeHint() const {
    return sizeHint();
}

void PetCharacterTile::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A 1-wide pen is centred on its path, so the half-pixel inset keeps the outline whole and
    // crisp: in a tile 100 wide the path runs from 0.5 to 99.5 and the stroke covers 0 to 1 and 99
    // to 100.
    const QRectF card = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(Qt::NoPen);
    if (look_ == Look::bundled) {
        painter.setBrush(KivPalette::gold.resolved(this, 0.07));
        painter.drawRoundedRect(card, petTileCorner, petTileCorner);
        painter.setPen(QPen(KivPalette::gold.resolved(this, 0.28), 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(card, petTileCorner, petTileCorner);
    } else {
        painter.setBrush(KivPalette::line.resolved(this, 0.1));
        painter.drawRoundedRect(card, petTileCorner, petTileCorner);
    }
    if (hasFocus()) kivPaintFocusRing(painter, QRectF(rect()), petTileCorner, this);

    // The content: thumbnail, name and badge, centred, from the top.
    const QRectF content = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
    const QRectF thumbBox(content.center().x() - thumbSide / 2.0, content.top(), thumbSide, thumbSide);
    // A null image counts as no image and gets the placeholder.
    if (thumb_ && !thumb_->isNull()) {
        // Pixel art stays sharp: no smoothing, aspect kept.
        painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
        QSizeF fitted = QSizeF(thumb_->size()).scaled(thumbBox.size(), Qt::KeepAspectRatio);
        // Centres the fitted image in the box: one twice as tall as wide fills the height and half
        // the width, leaving a quarter of the box free on each side.
        const QRectF target(thumbBox.center().x() - fitted.width() / 2, thumbBox.center().y() - fitted.height() / 2,
                            fitted.width(), fitted.height());
        painter.drawImage(target, *thumb_);
    } else {
        painter.setPen(Qt::NoPen);
        painter.setBrush(KivPalette::line.resolved(this, 0.35));
        painter.drawRoundedRect(thumbBox, petTileCorner, petTileCorner);
        // Runs at each paint without an image, so the callback must bear repeated calls; one that
        // always asked for a repaint would keep the tile painting endlessly.
        if (placeholderShown_) placeholderShown_();
    }

    // From here y is the top of the next piece, moved down by each piece's height and the spacing.
    double y = thumbBox.bottom() + petTileSpacing;
    const QFont nameFont = panel_type::caption2();
    painter.setFont(nameFont);
    painter.setPen(kivPrimaryTextColor(this));
    const QFontMetricsF nameMetrics(nameFont);
    // Only the drawn name is shortened; text() keeps it whole.
    const QString name = nameMetrics.elidedText(text(), Qt::ElideRight, content.width());
    painter.drawText(QRectF(content.left(), y, content.width(), nameMetrics.height()), Qt::AlignHCenter, name);
    y += nameMetrics.height() + petTileSpacing;

    if (advanced_) {
        const QFont badgeFont = petBadgeFont(0.4);
        const QString badge = QStringLiteral("ADVANCED");
        // The 10 is 5 on each side, as in petCardBadge's margins: text 40 wide gives a capsule of
        // 50.
        const double width = QFontMetricsF(badgeFont).horizontalAdvance(badge) + 10;
        const QRectF capsule(content.center().x() - width / 2, y, width, petBadgeHeight);
        painter.setPen(Qt::NoPen);
        painter.setBrush(KivPalette::gold.resolved(this, 0.16));
        painter.drawRoundedRect(capsule, petBadgeHeight / 2.0, petBadgeHeight / 2.0);
        painter.setFont(badgeFont);
        painter.setPen(KivPalette::gold.resolved(this));
        painter.drawText(capsule, Qt::AlignCenter, badge);
    }
}

// The value starts at the minimum, and minimum must not exceed maximum, because std::clamp
// requires an ordered range.
PetStepper::PetStepper(int minimum, int maximum, bool showsValue, QWidget* parent)
    : QWidget(parent), minimum_(minimum), maximum_(maximum), value_(minimum) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    if (showsValue) {
        label_ = new QLabel(QString::number(value_));
        label_->setFont(panel_type::caption2());
        layout->addWidget(label_);
    }
    for (const auto& [symbol, step] : {std::pair{QStringLiteral("chevron.down"), -1},
                                       std::pair{QStringLiteral("chevron.up"), 1}}) {
        auto* arrow = new KivButton(QString(), KivIconButtonStyle{});
        arrow->setSymbol(symbol);
        arrow->setAccessibleName(step > 0 ? QStringLiteral("Increment") : QStringLiteral("Decrement"));
        // The init capture copies the step, so each arrow keeps its own after the loop has ended.
        connect(arrow, &QAbstractButton::clicked, this, [this, step = step] { stepBy(step); });
        layout->addWidget(arrow);
    }
}

// Out-of-range values are pulled to the nearest limit. No signal is sent, so a caller can show a
// stored value without it coming back as a user's step.
void PetStepper::setValue(int value) {
    value_ = std::clamp(value, minimum_, maximum_);
    if (label_) label_->setText(QString::number(value_));
}

void PetStepper::stepBy(int steps) {
    // At a limit the clamped result equals the current value and nothing is emitted: with a range
    // of 1 to 5, a step up from 5 gives 6, clamped back to 5.
    const int next = std::clamp(value_ + steps, minimum_, maximum_);
    if (next == value_) return;
    setValue(next);
    emit stepped(next);
}

KivChoiceGroup* petSegments(const QString& accessibleName, const QStringList& titles) {
    auto* group = new KivChoiceGroup(accessibleName);
    for (const QString& title : titles) group->addChoice(panelButton(title, StatusControlSize::small));
    // The stretch takes the row's spare width, so the buttons are not spread across it.
    group->row()->addStretch(1);
    return group;
}
