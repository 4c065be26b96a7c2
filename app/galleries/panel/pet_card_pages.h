#pragma once
// The session pet card as the panel gallery shows it: each function sets the pet's state on a
// gallery model and builds the card.

class ControllerModel;
class ControlPanelState;
class GalleryModel;
class QWidget;

namespace pet_card_pages {

QWidget* off(ControllerModel& model, ControlPanelState& state);
QWidget* onCollapsed(ControllerModel& model, ControlPanelState& state);
QWidget* expandedSizeAndSprites(ControllerModel& model, ControlPanelState& state);
QWidget* catalogLoading(ControllerModel& model, ControlPanelState& state);
// A search that matches nothing, after refuseCatalog has made the helper refuse the catalog.
QWidget* catalogUnavailable(ControllerModel& model, ControlPanelState& state);
void refuseCatalog(GalleryModel& gallery);
QWidget* catalogStale(ControllerModel& model, ControlPanelState& state);

}  // namespace pet_card_pages
