/*
 * Paints the pet's current picture and keeps it moving through a chain of timer ticks. Showing the
 * widget starts the chain, each tick asks for a repaint and schedules the next, and hiding or
 * destroying the widget ends it. No frame counter is kept: paintEvent derives the picture from the
 * elapsed time, so a late tick skips ahead instead of slowing the loop.
 */
#include "pet/views/sprite/session_pet_sprite.h"

#include <QPainter>
#include <cmath>

// The clock and timer source are held by reference and must outlive the widget. The two clock
// readings belong together: paintEvent adds the uptime passed since the first to the second.
SessionPetSprite::SessionPetSprite(PetSpriteInputs inputs, const Clock& clock, TimerSource& timers, QWidget* parent)
    : QWidget(parent),
      inputs_(std::move(inputs)),
      clock_(clock),
      timers_(timers),
      builtAt_(clock.uptime()),
      builtSinceReference_(PetSpriteRules::secondsSinceReference(clock.now())) {
    const QSizeF display = PetSpriteRules::displaySize(inputs_);
    setFixedSize(int(std::lround(display.width())), int(std::lround(display.height())));
    setAttribute(Qt::WA_TranslucentBackground);
}

SessionPetSprite::~SessionPetSprite() { cancelTick(); }

void SessionPetSprite::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    scheduleTick();
}

void SessionPetSprite::hideEvent(QHideEvent* event) {
    cancelTick();
    QWidget::hideEvent(event);
}

void SessionPetSprite::scheduleTick() {
    // Cancelling first keeps at most one tick pending, and withdraws the old announcement even
    // when the sprite turns out to be paused.
    cancelTick();
    if (PetSpriteRules::timelinePaused(inputs_)) return;
    const double interval = PetSpriteRules::timelineInterval(inputs_);
    tick_ = timers_.schedule(interval, this, [this] {
        update();
        scheduleTick();
    });
    // The widget may have moved to another window since the last tick, so the remembered target is
    // replaced when its parent is no longer this window.
    if (!toldTo_ || toldTo_->parent() != window()) toldTo_ = &PetComingRepaints::of(*window());
    toldTo_->announce(*this, clock_.uptime() + interval);
}

void SessionPetSprite::cancelTick() {
    tick_.cancel();
    if (toldTo_) toldTo_->withdraw(*this);
}

void SessionPetSprite::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const double elapsed =
        PetSpriteRules::elapsedAt(inputs_, builtSinceReference_ + (clock_.uptime() - builtAt_));
    const QRectF box = QRectF(rect()).translated(0, PetSpriteRules::bobOffset(inputs_, elapsed));
    const std::optional<QImage> content = PetSpriteRules::contentImage(inputs_, elapsed);
    // A null image is treated like none, and shown_ is cleared so that shownImage does not report
    // an earlier frame.
    if (!content || content->isNull()) {
        shown_.reset();
        return paintFallback(painter, box);
    }
    shown_ = drawable(*content);
    // The image is fitted without distortion and then centred: 32 by 48 in a 64 by 64 box becomes
    // about 42.7 by 64.
    const QSizeF fitted = QSizeF(shown_->size()).scaled(box.size(), Qt::KeepAspectRatio);
    const QRectF target(box.center() - QPointF(fitted.width() / 2, fitted.height() / 2), fitted);
    // A still image stays crisp at any size; frames are smoothed only when drawn smaller.
    const bool custom = inputs_.frames.isEmpty();
    const bool smooth = !custom && PetSpriteRules::smoothScaling(shown_->size(), height());
    painter.setRenderHint(QPainter::SmoothPixmapTransform, smooth);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.drawImage(target, *shown_);
}

void SessionPetSprite::paintFallback(QPainter& painter, const QRectF& box) const {
    const int unit = PetSpriteRules::fallbackUnit(box.size());
    if (unit == 0) return;
    // The unit is a whole number, so the room left over is split evenly: a 70 point square has
    // unit 4, a 64 point figure and a margin of 3.
    const QPointF origin(box.x() + (box.width() - 16.0 * unit) / 2, box.y() + (box.height() - 16.0 * unit) / 2);
    for (const PetFallbackCell& cell : PetSpriteRules::fallbackCells(inputs_.working))
        painter.fillRect(QRectF(origin.x() + cell.cell.x() * unit, origin.y() + cell.cell.y() * unit,
                                cell.cell.width() * unit, cell.cell.height() * unit),
                         cell.color.resolved(this));
}

const QImage& SessionPetSprite::drawable(const QImage& image) {
    // Art in the pixel format windows draw in: the painter enlarges such an image by copying its
    // pixels, where one of another format has each pixel converted on every frame it shows, over
    // Qt's thread pool. Converted when first shown: the presenter builds sprites that never show.
    constexpr QImage::Format drawn = QImage::Format_ARGB32_Premultiplied;
    // The returned reference points either to the argument or into drawable_, where a later insert
    // may move it, so the caller should copy it at once, as paintEvent does.
    if (image.format() == drawn) return image;
    // Copies of a QImage that share their pixels share this key, so a looping clip converts each
    // frame once.
    auto known = drawable_.find(image.cacheKey());
    if (known == drawable_.end()) known = drawable_.insert(image.cacheKey(), image.convertToFormat(drawn));
    return *known;
}
