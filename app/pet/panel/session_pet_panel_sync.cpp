// Fitting the character to its screen, sizing the panel to its root view at its resting corner,
// and keeping that corner when the panel is moved or resized by anyone but the presenter.
#include "pet/panel/session_pet_presenter.h"

#include <QLocale>

#include "models/pet/pet_panel_frame.h"
#include "models/pet/pet_panel_placement.h"
#include "platform/system_log.h"

// Fixed notation with the fewest digits that read back as the same double. A whole number gets a
// decimal part, so 240 is written 240.0 while 0.5 stays as it is; infinities and NaN take no
// suffix.
QString petLogNumber(double value) {
    QString text = QString::number(value, 'f', QLocale::FloatingPointShortest);
    if (!text.contains(QLatin1Char('.')) && !text.contains(QLatin1String("inf")) &&
        !text.contains(QLatin1String("nan")))
        text += QLatin1String(".0");
    return text;
}

void SessionPetPresenter::log(const QString& line) const { services_.log.write(logArea, line); }

PetPanelWindow& SessionPetPresenter::existingPanel() {
    if (panel_) return *panel_;
    // Moves and resizes reported while the panel is made find no panel yet and change nothing.
    std::unique_ptr<PetPanelWindow> created = services_.makePanel(*this);
    const QRectF placed = PetPanelPlacement::firstPlacement(created->frame(), services_.screens.mainVisibleFrame());
    const QRectF frame = PetPanelFrame::clamped(placed, services_.screens.visibleFrames());
    created->setFrame(frame);
    // Set by hand, since windowDidMove ignores moves until panel_ is assigned below. With y
    // growing upward, topLeft() holds the smallest y, so the resting corner is the lower left one
    // on the display.
    restingAnchor_ = frame.topLeft();
    panel_ = std::move(created);
    return *panel_;
}

// Takes the first screen in the desktop's order that the panel overlaps, not the one it overlaps
// most: a panel across two screens is fitted to the earlier of them. Off every screen it falls
// back to the main one, then the first listed, then a fixed size.
double SessionPetPresenter::fittedCharacterScale(const PetPanelWindow& panel) const {
    const PetState& pet = model_->pet();
    const QList<QRectF> screens = services_.screens.visibleFrames();
    std::optional<QRectF> area;
    for (const QRectF& screen : screens)
        if (screen.intersects(panel.frame())) {
            area = screen;
            break;
        }
    if (!area) area = services_.screens.mainVisibleFrame();
    if (!area && !screens.isEmpty()) area = screens.first();
    const QRectF available = area.value_or(PetPanelPlacement::fallbackScreen);
    const PetSize size = pet.petSize.get();
    return pet.petSpriteKit->fittedViewportScale(pet.petCharacterFactor(), size.pixels(), available.size(),
                                                 PetPanelPlacement::reservedChrome(size), pet.petRenderScales.get());
}

void SessionPetPresenter::syncPanel() {
    if (!model_) return;
    PetState& pet = model_->pet();
    if (!pet.petEnabled.get()) {
        if (panel_) panel_->orderOut();
        // Setting this queues syncLists, which comes back here; the check lets that second pass
        // end without setting it again.
        if (pet.petExpanded.get()) pet.petExpanded.set(false);
        return;
    }
    PetPanelWindow& panel = existingPanel();
    const PetSize size = pet.petSize.get();
    const double scale = fittedCharacterScale(panel);
    const QSizeF viewport =
        pet.petSpriteKit->viewportSize(pet.petSpritePose(), size.pixels(), scale, pet.petRenderScales.get());
    // The new root has to be in place before fittingHeight below, which measures the root the
    // panel holds at that moment.
    panel.setRoot(scale, viewport);
    const double width = PetPanelPlacement::width(size, viewport);
    const QPointF anchor = PetPanelPlacement::restingCorner(restingAnchor_, panel.frame());
    restingAnchor_ = anchor;
    const double height =
        PetPanelPlacement::height(size, panel.fittingHeight(width, PetPanelPlacement::proposedHeight));
    applyFrame(PetPanelFrame::positioned(QSizeF(width, height), anchor, services_.screens.visibleFrames()));
    panel.orderFrontRegardless();
}

// Needs panel_ to be set. The flag covers only the reports that arrive while setFrame runs;
// windowDidMove and windowDidResize take a later one as somebody else's change.
void SessionPetPresenter::applyFrame(const QRectF& frame) {
    applyingFrame_ = true;
    panel_->setFrame(frame);
    applyingFrame_ = false;
}

void SessionPetPresenter::windowDidMove() {
    // A user's drag parks the pet somewhere new; the presenter's own moves change nothing.
    if (!applyingFrame_ && panel_) restingAnchor_ = panel_->frame().topLeft();
}

void SessionPetPresenter::windowDidResize() {
    if (applyingFrame_ || !panel_ || !restingAnchor_) {
        log(QStringLiteral("resize ignored applying=%1 anchor=%2")
                .arg(applyingFrame_ ? QStringLiteral("true") : QStringLiteral("false"),
                     restingAnchor_ ? petLogNumber(restingAnchor_->y()) : QStringLiteral("nil")));
        return;
    }
    const QRectF frame = panel_->frame();
    // Keeps the new size and works the position out again from the resting corner. Going through
    // applyFrame below keeps the correction's own resize report from starting another one.
    const QRectF target = PetPanelFrame::positioned(frame.size(), *restingAnchor_, services_.screens.visibleFrames());
    if (frame == target) {
        log(QStringLiteral("resize no-op parked=%1 frame=%2")
                .arg(petLogNumber(restingAnchor_->y()), petLogNumber(frame.top())));
        return;
    }
    log(QStringLiteral("re-anchor parked=%1 was=%2 now=%3")
            .arg(petLogNumber(restingAnchor_->y()), petLogNumber(frame.top()), petLogNumber(target.top())));
    applyFrame(target);
}
