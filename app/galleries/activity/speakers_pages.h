#pragma once
// The speaker review's drawn pieces for the Activity gallery: the turn ribbon of a sample meeting,
// at rest and hovered, and the confidence ramp across its cases.

#include <memory>
#include <vector>

class GalleryModel;
class QWidget;

QWidget* gallerySpeakerRibbons();

// The review pane standalone in a window-sized frame, light and dark: the ribbon, voice rows with
// their ramps and a pending correction card; the dark one adds the error banner and open naming
// controls.
QWidget* gallerySpeakerReviewPanes(std::vector<std::unique_ptr<GalleryModel>>& models);
