#pragma once
// The pet character's art in the support folder: loading it with the once-only seeding and the
// upgrades of older built-in art, the built-in characters, the user's own images and packs, a
// pose's frame count, and the reset to the drawn figure. A still image and a built-in character
// are made whole in a private temporary folder and swapped in as one character, like a pack, so
// that a failed copy keeps the previous art; a pose strip joins the installed character in place.
// Main thread only.

#include <QHash>
#include <QImage>
#include <QString>
#include <functional>
#include <optional>

#include "controller/core/controller_services.h"
#include "controller/core/core_state.h"
#include "pet_sprites/pet_sprite_kit.h"
#include "pet_sprites/pet_sprite_pose.h"
#include "pet_sprites/pet_sprite_store.h"

class PetState;

class PetArt final {
public:
    PetArt(PetState& pet, const ControllerServices& services, CoreState& core);
    PetArt(const PetArt&) = delete;
    PetArt& operator=(const PetArt&) = delete;

    QString petSupportFolder() const;
    void loadPetSprite();
    void useBundledCharacter(const BundledPetCharacter& character);
    std::optional<QImage> bundledCharacterThumb(const BundledPetCharacter& character);
    int petSpriteFrameCount(PetSpritePose pose) const;
    // Each asks for the art in a modal dialog; a cancelled dialog changes nothing.
    void choosePetSprite();
    void choosePetSprite(PetSpritePose pose);
    void choosePetSpritePack();
    void installPetSprite(const QString& location, std::optional<PetSpritePose> pose = std::nullopt);
    void installPetSpritePack(const QString& location);
    void setPetSpriteFrames(PetSpritePose pose, int frames);
    void resetPetSprite();

private:
    void upgradeBundledPetArt(const QString& folder);
    // The still image, decoded now, and the poses' frames and the cinematic strip the state map names,
    // each decoded when something first shows it.
    PetSpriteKit decodePetArt(const QString& folder) const;
    // The frames of the strip at `path`, cut into `framesOf` its size; nothing when it is no image.
    std::optional<PetSpriteFrames> petArtStrip(const QString& path, const std::function<int(QSize)>& framesOf) const;
    void reportPetArtFailure(const QString& description);

    PetState& pet_;
    const ControllerServices& services_;
    CoreState& core_;
    QHash<QString, QImage> bundledCharacterThumbCache_;
};
