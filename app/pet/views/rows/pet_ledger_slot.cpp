/*
 * Shows the ledger as two faces stacked in one place, a bar with its caption and a row of pills,
 * and crossfades between them. Both faces are built once from the ledger; a callback, read again
 * when the pet's state or the message card changes, picks the visible one. The bar is made of
 * layers that each keep their drawing, so the running segment can breathe without rasterising
 * curves again. A pill press goes through the ledger rules, whose answer is written to the model's
 * list state or opens a waiting session.
 */
#include "pet/views/rows/pet_ledger_slot.h"

#include <QFontMetricsF>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPauseAnimation>
#include <QPropertyAnimation>
#include <QSequentialAnimationGroup>
#include <QStackedLayout>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <cmath>
#include <functional>

#include "design/look/kiv_type.h"
#include "pet/views/motion/ledger_breathing.h"
#include "pet/views/repaints/pet_layer_image.h"
#include "pet/views/widgets/pet_widgets.h"
#include "pet/views/outline/pet_window_outline.h"

namespace {

constexpr int petLedgerFadeMilliseconds = 260;
constexpr int petLedgerRiseMilliseconds = 300;

// A radius of half the height makes both ends semicircles: a bar 10 high gets a radius of 5.
QPainterPath petLedgerCapsule(const QRectF& bounds) {
    QPainterPath shape;
    const double radius = bounds.height() / 2;
    shape.addRoundedRect(bounds, radius, radius);
    return shape;
}

// The capsule plate behind the bar and its caption, in a thin translucent fill.
class PetLedgerPlate final : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        const QColor fill = KivPalette::card.resolved(this, 0.78);
        const QColor line = KivPalette::line.resolved(this);
        // Each colour used in the drawing must also be in this list, or the kept image would go on
        // showing the old one after a theme change.
        drawing_.paint(*this, {fill, line}, [&](QPainter& painter) {
            painter.setRenderHint(QPainter::Antialiasing);
            // On a widget 100 wide the outline's centre runs from 0.5 to 99.5, so none of its
            // one-pixel width is cut off.
            const QPainterPath shape = petLedgerCapsule(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
            painter.fillPath(shape, fill);
            painter.setPen(QPen(line, 1));
            painter.drawPath(shape);
        });
    }

private:
    PetLayerImage drawing_;
};

// One segment of the track, a layer over its own span that fills it inside the track's capsule.
// Only the span: the running segment breathes many times a second, and each breath repaints the
// layer and everything under it. It draws only over the track, so it never changes the outline of
// the pet's window.
class PetLedgerSegment final : public QWidget {
public:
    PetLedgerSegment(const PetLedgerRules::SegmentSpan& span, QWidget* track) : QWidget(track), span_(span) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        markKeepsPetWindowOutline(*this);
        // Rounds outwards so that partly covered pixels belong to the layer: a span from 10.4 to
        // 15.6 gets a widget from 10 to 16, 6 pixels wide.
        const int left = int(std::floor(span.x));
        // The intersection keeps a span that ends past the track's whole-pixel width inside the
        // track.
        setGeometry(QRect(left, 0, int(std::ceil(span.x + span.width)) - left, track->height()) & track->rect());
    }

    // Attached to the running segment even when motion is reduced, then as inactive; segments
    // without one are painted at full opacity.
    LedgerBreathing* breathe(bool active, const Clock& clock, TimerSource& timers) {
        return breathing_ = new LedgerBreathing(this, active, clock, timers);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        const QColor tint = petTintColor(PetLedgerRules::segmentTint(span_.kind), this);
        drawing_.paint(*this, {tint}, [&](QPainter& painter) {
            painter.setRenderHint(QPainter::Antialiasing);
            // Drawn in the track's coordinates, as the capsule is the track's.
            painter.translate(-x(), 0);
            // Clipping to the track's capsule rounds only what reaches the track's ends; a segment
            // in the middle keeps straight sides.
            painter.setClipPath(petLedgerCapsule(QRectF(parentWidget()->rect())));
            // Fills the exact fractional span rather than the widget's rounded-out rectangle, so
            // the gaps between segments keep their true width.
            painter.fillRect(QRectF(span_.x, 0, span_.width, height()), tint);
        }, breathing_ ? breathing_->opacity() : 1);
    }

private:
    PetLedgerRules::SegmentSpan span_;
    LedgerBreathing* breathing_ = nullptr;
    PetLayerImage drawing_;
};

// The track's hairline, drawn over its segments.
class PetLedgerOutline final : public QWidget {
public:
    explicit PetLedgerOutline(QWidget* track) : QWidget(track) {
        // Covers the whole track, so it must let the pointer through.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setGeometry(track->rect());
    }

protected:
    void paintEvent(QPaintEvent*) override {
        const QColor line = KivPalette::line.resolved(this);
        drawing_.paint(*this, {line}, [&](QPainter& painter) {
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(QPen(line, 1));
            painter.drawPath(petLedgerCapsule(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5)));
        });
    }

private:
    PetLayerImage drawing_;
};

}  // namespace

PetLedgerTrack::PetLedgerTrack(const PetLedger& ledger, const PetSize& size, bool reduceMotion, const Clock& clock,
                               TimerSource& timers, QWidget* parent)
    : QWidget(parent),
      spans_(PetLedgerRules::segmentSpans(ledger, size.length(PetLedgerRules::barWidth),
                                          size.length(PetLedgerRules::segmentGap))) {
    // The spans were laid out on the unrounded bar width, while the widget drops the fraction, so
    // the last span may end slightly past it.
    setFixedSize(int(size.length(PetLedgerRules::barWidth)), int(size.length(PetLedgerRules::trackHeight)));
    for (const PetLedgerRules::SegmentSpan& span : spans_) {
        auto* segment = new PetLedgerSegment(span, this);
        if (span.kind == PetLedger::SegmentKind::running) breathing_ = segment->breathe(!reduceMotion, clock, timers);
    }
    // Made after the segments because a later child is stacked above its earlier siblings.
    new PetLedgerOutline(this);
}

// The pointer stays null when the ledger has no running segment.
bool PetLedgerTrack::breathes() const { return breathing_ && breathing_->isActive(); }

void PetLedgerTrack::paintEvent(QPaintEvent*) {
    const QColor card = KivPalette::card.resolved(this);
    const QColor line = KivPalette::line.resolved(this, 0.35);
    drawing_.paint(*this, {card, line}, [&](QPainter& painter) {
        painter.setRenderHint(QPainter::Antialiasing);
        const QPainterPath shape = petLedgerCapsule(QRectF(rect()));
        painter.fillPath(shape, card);
        // The faint line colour goes over the card fill and tints the track wherever no segment
        // covers it.
        painter.fillPath(shape, line);
    });
}

PetLedgerPill::PetLedgerPill(const PetLedgerRules::Pill& pill, const PetSize& size, QWidget* parent)
    : QAbstractButton(parent),
      pill_(pill),
      font_(KivType::mono(size.typeSize(8), KivType::Weight::bold)),
      dot_(size.length(6)),
      spacing_(size.length(4)),
      padX_(size.length(8)),
      padY_(size.length(5)) {
    font_.setLetterSpacing(QFont::AbsoluteSpacing, 0.5);
    setText(PetLedgerRules::pillText(pill));
    setToolTip(pill.help);
    setAccessibleName(text());
    setEnabled(pill.enabled);
    setCheckable(false);
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
    // Must follow the font's letter spacing and setText, since the hint measures both; before them
    // it would come out too narrow.
    setFixedSize(sizeHint());
}

// Moves only the drawing inside the widget; the geometry stays, so the rise does not lay out the
// row again on each step.
void PetLedgerPill::setDrop(double drop) {
    drop_ = drop;
    update();
}

QSize PetLedgerPill::sizeHint() const {
    const QFontMetricsF metrics(font_);
    const double width = padX_ * 2 + dot_ + spacing_ + metrics.horizontalAdvance(text());
    // With padding 5, a dot of 6 and text 10 high, the capsule takes 20 and the hint becomes 26
    // pixels high.
    const double height = padY_ * 2 + std::max(dot_, metrics.height());
    // Room below for the drop the pill rises from.
    return QSize(int(std::ceil(width)) + 1, int(std::ceil(height + padY_)) + 1);
}

void PetLedgerPill::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    drawPill(painter);
}

void PetLedgerPill::drawPill(QPainter& painter) {
    painter.setRenderHint(QPainter::Antialiasing);
    // Dims the whole disabled pill, its fill, outline, dot and label alike.
    painter.setOpacity(pill_.enabled ? 1.0 : PetLedgerRules::disabledPillOpacity);
    const QFontMetricsF metrics(font_);
    const double capsuleHeight = padY_ * 2 + std::max(dot_, metrics.height());
    // Continuing the hint's example, a widget 26 high puts the resting capsule from y 1 to y 20.
    // The room left below takes the drop, which the slot sets to at most length(4). This height
    // must be computed as in sizeHint, or the pill is cut off.
    const QRectF capsule(0.5, 0.5 + (height() - capsuleHeight) / 2 - padY_ / 2 + drop_, width() - 1.0,
                         capsuleHeight - 1.0);
    const QPainterPath shape = petLedgerCapsule(capsule);
    // An open pill swaps its colours, ink behind cream text, and goes without the outline.
    painter.fillPath(shape, pill_.open ? KivPalette::ink.resolved(this) : KivPalette::card.resolved(this));
    if (!pill_.open) {
        painter.setPen(QPen(KivPalette::line.resolved(this), 1));
        painter.drawPath(shape);
    }
    const double middle = capsule.center().y();
    painter.setPen(Qt::NoPen);
    // A disabled dot is faded twice: its colour's alpha is cut to 0.4 here, and the painter's
    // opacity applies on top.
    painter.setBrush(pill_.enabled ? petTintColor(pill_.dot, this) : [this] {
        QColor faint = kivSecondaryTextColor(this);
        faint.setAlphaF(faint.alphaF() * 0.4);
        return faint;
    }());
    painter.drawEllipse(QRectF(padX_, middle - dot_ / 2, dot_, dot_));
    painter.setFont(font_);
    painter.setPen(pill_.open ? KivPalette::cream.resolved(this) : KivPalette::plateInk.resolved(this));
    // The rectangle runs past the capsule's right edge, which is harmless as the text is
    // left-aligned and the hint has already reserved its width.
    const QRectF label(padX_ + dot_ + spacing_, capsule.top(), capsule.width(), capsule.height());
    painter.drawText(label, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text());
}

// The callback is read once here, so the slot starts on the right face without a fade. With no
// callback it stays on the bar.
PetLedgerSlotView::PetLedgerSlotView(ControllerModel& model, PetViewActions actions,
                                     std::function<bool()> showPills, QWidget* parent)
    : QWidget(parent),
      model_(model),
      actions_(std::move(actions)),
      readShowPills_(std::move(showPills)),
      showPills_(readShowPills_ && readShowPills_()),
      reduceMotion_(petViewsReduceMotion(model.pet())),
      rise_(model.pet().petSize->length(4)) {
    const PetSize size = model_.pet().petSize.get();
    const PetLedger ledger = model_.pet().petLedger();
    setFixedHeight(int(size.length(PetLedgerRules::slotHeight)));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto* faces = new QStackedLayout(this);
    faces->setStackingMode(QStackedLayout::StackAll);
    faces->addWidget(buildBar(ledger, size));
    faces->addWidget(buildPills(ledger, size));
    // StackAll keeps both faces visible and the current one is raised, so the pills lie above the
    // bar and get the pointer first.
    faces->setCurrentWidget(pillsFace_);
    // Has to come after both builds, as it uses the opacity effects and the pills they create.
    showFaces(false);
    if (readShowPills_) {
        const auto follow = [this] { setShowPills(readShowPills_()); };
        // Passing `this` as the context ends these connections with the view, so the callback is
        // not read for a destroyed slot.
        connect(&model_.pet(), &ModelState::changed, this, follow);
        connect(&model_.petMessageCard(), &ModelState::changed, this, follow);
    }
}

QWidget* PetLedgerSlotView::buildBar(const PetLedger& ledger, const PetSize& size) {
    barFace_ = new QWidget(this);
    auto* centre = new QHBoxLayout(barFace_);
    centre->setContentsMargins(0, 0, 0, 0);
    auto* plate = new PetLedgerPlate(barFace_);
    auto* stack = new QVBoxLayout(plate);
    stack->setContentsMargins(int(size.length(14)), int(size.length(4)), int(size.length(14)), int(size.length(6)));
    stack->setSpacing(int(size.length(4)));
    track_ = new PetLedgerTrack(ledger, size, reduceMotion_, model_.clock(), model_.timers(), plate);
    stack->addWidget(track_, 0, Qt::AlignHCenter);
    caption_ = new PetTextLine(ledger.caption(), KivType::mono(size.typeSize(8), KivType::Weight::bold),
                               PetRowTint::secondary, plate);
    caption_->setKerning(0.8);
    caption_->setAlignment(Qt::AlignCenter);
    // A quiet ledger keeps the caption's secondary colour; otherwise it gets the stronger plate
    // ink.
    if (!ledger.isQuiet()) caption_->setColor(KivPalette::plateInk);
    stack->addWidget(caption_, 0, Qt::AlignHCenter);
    centre->addWidget(plate, 0, Qt::AlignCenter);
    // The effect fades the plate, track and caption together as one picture, so overlapping layers
    // do not show through each other.
    barOpacity_ = new QGraphicsOpacityEffect(barFace_);
    barFace_->setGraphicsEffect(barOpacity_);
    return barFace_;
}

QWidget* PetLedgerSlotView::buildPills(const PetLedger& ledger, const PetSize& size) {
    pillsFace_ = new QWidget(this);
    auto* row = new QHBoxLayout(pillsFace_);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(int(size.length(6)));
    // This stretch and its twin after the loop keep the pills centred.
    row->addStretch(1);
    const PetState& pet = model_.pet();
    // Facts the ledger is not asked for: whether there are sessions, whether there are dismissals,
    // and which lists are open.
    const PetLedgerRules::PillInputs inputs{!pet.petSessions->isEmpty(), !pet.petDismissals->stamps().isEmpty(),
                                            pet.petExpanded.get(), pet.petCompletionsExpanded.get()};
    for (const PetLedgerRules::Pill& pill : PetLedgerRules::pills(ledger, inputs)) {
        auto* button = new PetLedgerPill(pill, size, pillsFace_);
        // The kind is captured by value because `pill` refers to a list that is gone after the
        // loop.
        connect(button, &QAbstractButton::clicked, this, [this, kind = pill.kind] { press(kind); });
        row->addWidget(button, 0, Qt::AlignVCenter);
        pills_.append(button);
    }
    row->addStretch(1);
    pillsOpacity_ = new QGraphicsOpacityEffect(pillsFace_);
    pillsFace_->setGraphicsEffect(pillsOpacity_);
    return pillsFace_;
}

// Called on every change of the watched states; without the early return each would restart the
// fade and the rise.
void PetLedgerSlotView::setShowPills(bool show) {
    if (show == showPills_) return;
    showPills_ = show;
    showFaces(!reduceMotion_);
}

void PetLedgerSlotView::showFaces(bool animated) {
    // Zero opacity does not stop a widget from taking clicks, so hidden pills must pass the
    // pointer on explicitly.
    pillsFace_->setAttribute(Qt::WA_TransparentForMouseEvents, !showPills_);
    const double barTo = showPills_ ? 0 : 1;
    const double pillsTo = showPills_ ? 1 : 0;
    // Hidden pills rest rise_ below their place, ready to come up on the next show. With reduced
    // motion the drop stays 0 and only the opacity changes.
    const double dropTo = showPills_ || reduceMotion_ ? 0 : rise_;
    petFade(barOpacity_, barTo, petLedgerFadeMilliseconds, animated);
    petFade(pillsOpacity_, pillsTo, petLedgerFadeMilliseconds, animated);
    if (!animated) {
        for (PetLedgerPill* pill : pills_) pill->setDrop(dropTo);
        return;
    }
    for (PetLedgerPill* pill : pills_) {
        // A sequence still running from the last switch would go on setting the same drop, so it
        // is stopped first, which also has it deleted.
        for (QSequentialAnimationGroup* running :
             pill->findChildren<QSequentialAnimationGroup*>(Qt::FindDirectChildrenOnly))
            running->stop();
        auto* sequence = new QSequentialAnimationGroup(pill);
        // The rules give the delay in seconds by the pill's index: 0.05 becomes a pause of 50
        // milliseconds.
        sequence->addPause(int(std::lround(PetLedgerRules::pillRiseDelay(pill->pill().index) * 1000)));
        auto* rise = new QVariantAnimation(sequence);
        rise->setDuration(petLedgerRiseMilliseconds);
        rise->setEasingCurve(QEasingCurve::OutCubic);
        // Starts from the present drop, not from an end position, so a switch in mid-rise turns
        // round without a jump.
        rise->setStartValue(pill->drop());
        rise->setEndValue(dropTo);
        connect(rise, &QVariantAnimation::valueChanged, pill,
                [pill](const QVariant& value) { pill->setDrop(value.toDouble()); });
        sequence->addAnimation(rise);
        sequence->start(QAbstractAnimation::DeleteWhenStopped);
    }
}

// Compares first, so values the press left alone are not set again.
void PetLedgerSlotView::applyLists(const PetLedgerRules::ListsState& lists) {
    PetState& pet = model_.pet();
    if (pet.petExpanded.get() != lists.listOpen) pet.petExpanded.set(lists.listOpen);
    if (pet.petCompletionsExpanded.get() != lists.finishedOpen) pet.petCompletionsExpanded.set(lists.finishedOpen);
    if (pet.petLastOpenList.get() != lists.lastOpen) pet.petLastOpenList.set(lists.lastOpen);
}

void PetLedgerSlotView::press(PetLedgerRules::PillKind kind) {
    PetState& pet = model_.pet();
    // The rules work on this snapshot and return a new state, which applyLists then writes to the
    // model.
    const PetLedgerRules::ListsState lists{pet.petExpanded.get(), pet.petCompletionsExpanded.get(),
                                           pet.petLastOpenList.get()};
    switch (kind) {
    case PetLedgerRules::PillKind::running: applyLists(PetLedgerRules::afterRunningPill(lists)); return;
    case PetLedgerRules::PillKind::done: applyLists(PetLedgerRules::afterDonePill(lists)); return;
    case PetLedgerRules::PillKind::waiting: break;
    }
    // The answer is either a session to jump to or a new list state; when there is a session, the
    // lists in it are not applied.
    const PetLedgerRules::WaitingPillOutcome outcome = PetLedgerRules::afterWaitingPill(pet.petSessions.get(), lists);
    if (!outcome.jumpTo) {
        applyLists(outcome.lists);
        return;
    }
    // The focus moves whether or not a callback is set. Opening prefers the platform and falls
    // back to the control callback only when the first is unset, so at most one of them runs.
    pet.petFocusID.set(outcome.jumpTo->id);
    if (actions_.openInPlatform)
        actions_.openInPlatform(*outcome.jumpTo);
    else if (actions_.openInControl)
        actions_.openInControl(*outcome.jumpTo);
}
