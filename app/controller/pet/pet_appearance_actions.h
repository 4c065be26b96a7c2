#pragma once
// The pet's appearance settings (box size, character size, animation speed and motion), each
// setter limiting its input, publishing and storing in one step, and the per-pose timing and scale
// the sprite view draws with. The clock style is AppearancePreferences'. Main thread only.

#include <QList>

#include "controller/core/controller_services.h"
#include "models/pet/pet_appearance.h"
#include "pet_sprites/pet_sprite_clip.h"
#include "pet_sprites/pet_sprite_pose.h"

class PetState;

class PetAppearanceActions final {
public:
    PetAppearanceActions(PetState& pet, const ControllerServices& services);
    PetAppearanceActions(const PetAppearanceActions&) = delete;
    PetAppearanceActions& operator=(const PetAppearanceActions&) = delete;

    void setPetSizePreset(PetSizePreset preset);
    void setPetCustomPixels(qint64 pixels);
    void setPetCharacterPercent(qint64 percent);
    void setPetAnimationSpeedPercent(qint64 percent);
    void setPetMotion(PetMotion motion);
    // Per pose, as the sprite view draws it: the stored interval, else the one its frame count
    // gives; the stored scale, else 1.0; the rest clips patrol mixes in (none for other poses).
    double petFrameInterval(PetSpritePose pose) const;
    double petRenderScale(PetSpritePose pose) const;
    QList<PetSpriteClip> petRestClips(PetSpritePose pose) const;

private:
    void persistPetSize(const PetSize& size);
    void setPetCalmMotion(bool calm);

    PetState& pet_;
    const ControllerServices& services_;
};
