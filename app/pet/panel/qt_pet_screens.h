#pragma once
// The desktop's screens as the pet's frame maths sees them: Qt's available geometries, flipped to
// y-up about the primary screen's bottom edge.

#include "pet/panel/pet_panel_window.h"

class QtPetScreens final : public PetScreens {
public:
    QList<QRectF> visibleFrames() const override;
    std::optional<QRectF> mainVisibleFrame() const override;

    // Qt's y of the primary screen's bottom edge, where y-up frames have their origin; 0 without
    // a screen.
    static double primaryBottomEdge();
};
