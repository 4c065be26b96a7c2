/*
 * Puts the session pet card into the states the panel gallery pictures. The functions called with
 * a model and a panel state change those two first and create the card last, so the card is built
 * on the finished state. Two shared helpers open the card and its characters section. The refused
 * catalog takes two steps: refuseCatalog has to run on the same model before catalogUnavailable
 * builds the card. The cards are returned without a parent, for the caller to place.
 */
#include "galleries/panel/pet_card_pages.h"

#include <QCoreApplication>
#include <QPainter>

#include "controller/controller_model.h"
#include "panel/state/control_panel_state.h"
#include "galleries/common/gallery_model.h"
#include "panel/pet/pet_settings_card.h"
#include "pet_sprites/pet_character_files.h"

namespace {

// Callers set what is special to their page before calling this, because the card is created here.
PetSettingsCard* petCardOn(ControllerModel& model, ControlPanelState& state) {
    model.pet().setPetEnabled(true);
    state.petSettingsExpanded.set(true);
    return new PetSettingsCard(model, state);
}

// Two flags are needed: this one for the characters and the one petCardOn sets for the card around
// them.
PetSettingsCard* petCharactersOpen(ControllerModel& model, ControlPanelState& state) {
    state.petCharactersExpanded.set(true);
    return petCardOn(model, state);
}

// A small pixel figure in the row's colour, standing in for a fetched gallery thumbnail.
QImage petGalleryThumb(QColor color) {
    QImage image(16, 16, QImage::Format_ARGB32);
    // A new QImage holds undefined pixels, so the area around the figure has to be cleared.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.fillRect(4, 2, 8, 7, color);
    painter.fillRect(3, 9, 10, 5, color.darker(130));
    // The eyes sit at columns 6 and 9, each two pixels in from the sides of a head that spans
    // columns 4 to 11.
    painter.fillRect(6, 5, 1, 1, Qt::white);
    painter.fillRect(9, 5, 1, 1, Qt::white);
    return image;
}

}  // namespace

namespace pet_card_pages {

QWidget* off(ControllerModel& model, ControlPanelState& state) {
    model.pet().setPetEnabled(false);
    // The expanded flag is set although the pet is off, so the page shows how the card treats that
    // pair.
    state.petSettingsExpanded.set(true);
    return new PetSettingsCard(model, state);
}

// Leaves the expanded flag alone and so relies on being given a new panel state.
QWidget* onCollapsed(ControllerModel& model, ControlPanelState& state) {
    model.pet().setPetEnabled(true);
    model.pet().appearance.setPetMotion(PetMotion::calm);
    return new PetSettingsCard(model, state);
}

QWidget* expandedSizeAndSprites(ControllerModel& model, ControlPanelState& state) {
    PetState& pet = model.pet();
    pet.appearance.setPetCustomPixels(90);
    pet.appearance.setPetAnimationSpeedPercent(150);
    // first() needs a list with at least one entry, so this page depends on a bundled character
    // being there.
    pet.art.useBundledCharacter(PetSpriteStore::bundledCharacters().first());
    state.petStateSpritesExpanded.set(true);
    return petCardOn(model, state);
}

QWidget* catalogLoading(ControllerModel& model, ControlPanelState& state) {
    // Already loading when the card is built, so the page is sized for the loading row.
    model.pet().gallery.loadOpenPetsCatalog();
    return petCharactersOpen(model, state);
}

void refuseCatalog(GalleryModel& gallery) {
    // The refusal must be in place before the load asks for the catalog.
    gallery.refuse(QStringLiteral("openpets-catalog"));
    gallery.model().pet().gallery.loadOpenPetsCatalog();
    // Lets the queued answer arrive now, before the card is built.
    QCoreApplication::processEvents();
}

QWidget* catalogUnavailable(ControllerModel& model, ControlPanelState& state) {
    state.openPetsQuery.set(QStringLiteral("dragon"));
    return petCharactersOpen(model, state);
}

QWidget* catalogStale(ControllerModel& model, ControlPanelState& state) {
    PetState& pet = model.pet();
    const QList<std::pair<QString, QColor>> rows{{QStringLiteral("Pixel Cat"), QColor(0xd9, 0x8c, 0x4a)},
                                                 {QStringLiteral("Moss Frog"), QColor(0x5f, 0x9e, 0x57)},
                                                 {QStringLiteral("Tin Robot"), QColor(0x8a, 0x94, 0xa6)},
                                                 {QStringLiteral("Night Owl"), QColor(0x6b, 0x5b, 0x95)},
                                                 {QStringLiteral("Ember Fox"), QColor(0xc8, 0x4f, 0x3b)}};
    QList<OpenPetsCatalogRow> catalog;
    QHash<QString, QImage> thumbs;
    for (const auto& [name, color] : rows) {
        // "Pixel Cat" becomes "pixel-cat", which also ends the row's link.
        const QString id = name.toLower().replace(QLatin1Char(' '), QLatin1Char('-'));
        catalog.append({id, name, QStringLiteral("animals"), QStringLiteral("https://openpets.dev/pets/") + id});
        // The last row's thumbnail is still on its way.
        if (name != rows.last().first) thumbs.insert(catalog.last().preview, petGalleryThumb(color));
    }
    // The rows, the stale mark and the thumbnails are set directly, without a load. Five rows come
    // with four thumbnails.
    pet.gallery.openPetsRows.set(catalog);
    pet.gallery.openPetsStale.set(true);
    pet.gallery.openPetsThumbs.set(thumbs);
    return petCharactersOpen(model, state);
}

}  // namespace pet_card_pages
