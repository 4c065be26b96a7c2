#pragma once
// The pet panel's geometry decisions as plain functions: its size from the root view, where it
// first appears, the corner it rests on, and the flip between the y-up frames the panel's maths
// uses and Qt's y-down screen coordinates.

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <optional>

#include "models/pet/pet_appearance.h"

namespace PetPanelPlacement {

// Where a panel without a stored frame first stands, from the main screen's visible right and
// bottom edges.
constexpr double firstPlacementRightInset = 280;
constexpr double firstPlacementLift = 28;
// Design lengths, scaled with the pet's size.
constexpr double minimumRootWidth = 392;
constexpr double viewportSideRoom = 36;
constexpr double minimumHeight = 120;
constexpr double reservedChromeWidth = 36;
constexpr double reservedChromeHeight = 180;
// The height offered to the root view when it is measured.
constexpr double proposedHeight = 900;
// The area the character is fitted to when no screen is known.
inline const QRectF fallbackScreen{0, 0, 1440, 900};

// The y-up rectangle as Qt places it, or back: both flip about the primary screen's bottom edge
// (Qt's y of that edge), where y-up coordinates have their origin.
QRectF flipped(const QRectF& frame, double primaryBottomEdge);

// A frame whose origin is exactly (0, 0) was never stored: it moves to the first placement on the
// main screen's visible frame, keeping its size. Without a main screen it stays.
QRectF firstPlacement(const QRectF& frame, const std::optional<QRectF>& mainVisibleFrame);

// The panel takes the root view's own width, so that nothing is clipped.
double width(const PetSize& size, const QSizeF& viewport);
// The measured height, never below the scaled floor.
double height(const PetSize& size, double fittingHeight);
// The room the character must leave free on its screen.
QSizeF reservedChrome(const PetSize& size);

// The corner the panel rests on: the one it has, else the frame's bottom-left.
QPointF restingCorner(const std::optional<QPointF>& anchor, const QRectF& frame);

}  // namespace PetPanelPlacement
