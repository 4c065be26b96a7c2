#pragma once
// The pet's character inside the panel: the pose's frames as a loop, the patrol playlist, a still
// image or the built-in figure, bobbing while it works. It redraws only as often as the fastest
// clip on screen needs, and not at all when nothing can change.

#include <QHash>
#include <QPointer>
#include <QWidget>

#include "models/time/clock.h"
#include "models/time/timer_source.h"
#include "pet/views/repaints/pet_coming_repaints.h"
#include "pet/views/rules/pet_sprite_rules.h"

class SessionPetSprite final : public QWidget {
public:
    SessionPetSprite(PetSpriteInputs inputs, const Clock& clock, TimerSource& timers, QWidget* parent = nullptr);
    ~SessionPetSprite() override;

    const PetSpriteInputs& inputs() const { return inputs_; }
    // The image drawn on the last paint, in the window's pixel format; none when it was the
    // built-in figure.
    const std::optional<QImage>& shownImage() const { return shown_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void scheduleTick();
    void cancelTick();
    void paintFallback(QPainter& painter, const QRectF& box) const;
    const QImage& drawable(const QImage& image);

    PetSpriteInputs inputs_;
    const Clock& clock_;
    TimerSource& timers_;
    TimerHandle tick_;
    // Where the next frame was told, so that the window's other views can draw along with it.
    QPointer<PetComingRepaints> toldTo_;
    // The wall clock read once, when built, and the monotonic clock after: a wall-clock reading
    // is a local date and time, a time-zone lookup on every frame.
    double builtAt_;
    double builtSinceReference_;
    std::optional<QImage> shown_;
    // The art as drawn, by the cache key of the image it was converted from.
    QHash<qint64, QImage> drawable_;
};
