#pragma once
// Lets a list or card of the pet fade in and rise 4 points into place each time it comes on screen;
// under reduced motion it appears at once, in place. Hiding it resets it, so the next showing
// plays again.

#include <QGraphicsOpacityEffect>
#include <QVariantAnimation>
#include <QWidget>

namespace PetRevealRules {

constexpr int durationMs = 240;
constexpr double rise = 4;

// `progress` runs from 0 (hidden) to 1 (shown) along the ease-out curve.
double opacity(double progress);
// Points the content sits below its place.
double offset(double progress, bool reduceMotion);

}  // namespace PetRevealRules

class PetReveal final : public QWidget {
public:
    // Takes over `content`. One `alreadyShown` stands where it was (a view rebuilt around it) and
    // plays its reveal only after it has been hidden.
    PetReveal(QWidget* content, bool reduceMotion, QWidget* parent = nullptr, bool alreadyShown = false);

    QWidget* content() const { return content_; }
    double progress() const { return progress_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void apply(double progress);

    QWidget* content_;
    bool reduceMotion_;
    QGraphicsOpacityEffect* fade_;
    QVariantAnimation animation_;
    double progress_ = 0;
    bool skipNextReveal_;
};
