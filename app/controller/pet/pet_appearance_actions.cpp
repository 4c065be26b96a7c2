// The pet's appearance settings: box size, character size, animation speed and motion.
#include "controller/pet/pet_state.h"

void PetState::setPetSizePreset(PetSizePreset preset) {
    PetSize size = petSize.get();
    // Switching to Custom starts from the size on screen.
    if (preset == PetSizePreset::custom && size.preset != PetSizePreset::custom) size.customPixels = size.pixels();
    size.preset = preset;
    persistPetSize(size);
}

void PetState::setPetCustomPixels(qint64 pixels) {
    persistPetSize({PetSizePreset::custom, PetSize::clamp(pixels)});
}

void PetState::persistPetSize(const PetSize& size) {
    petSize.set(size);
    services_.preferences.setString(petSizeKey, PetSizePresets::rawValue(size.preset));
    services_.preferences.setInteger(petSizePixelsKey, size.customPixels);
}

void PetState::setPetCharacterPercent(qint64 percent) {
    const int limited = PetCharacterScale::clamp(percent);
    if (limited == petCharacterPercent.get()) return;
    petCharacterPercent.set(limited);
    services_.preferences.setInteger(petCharacterPercentKey, limited);
}

void PetState::setPetAnimationSpeedPercent(qint64 percent) {
    const int limited = PetAnimationSpeed::clamp(percent);
    if (limited == petAnimationSpeedPercent.get()) return;
    petAnimationSpeedPercent.set(limited);
    services_.preferences.setInteger(petAnimationSpeedPercentKey, limited);
}

void PetState::setPetCalmMotion(bool calm) {
    if (calm == petCalmMotion.get()) return;
    petCalmMotion.set(calm);
    services_.preferences.setBool(petCalmMotionKey, calm);
}

void PetState::setPetMotion(PetMotion motion) {
    setPetCalmMotion(PetMotions::isCalm(motion));
    const bool still = PetMotions::isStill(motion);
    if (still == petNoMotion.get()) return;
    petNoMotion.set(still);
    services_.preferences.setBool(petNoMotionKey, still);
}

double PetState::petFrameInterval(PetSpritePose pose) const {
    const auto stored = petFrameIntervals->constFind(pose);
    if (stored != petFrameIntervals->cend()) return *stored;
    return PetSpritePoses::frameInterval(pose, static_cast<int>(petSpriteKit->frames(pose).size()));
}

double PetState::petRenderScale(PetSpritePose pose) const {
    return petRenderScales->value(pose, 1.0);
}

QList<PetSpriteClip> PetState::petRestClips(PetSpritePose pose) const {
    QList<PetSpriteClip> clips;
    for (const PetSpritePose rest : PetSpriteStore::restPoses(pose, petStateMap)) {
        PetSpriteClip clip{petSpriteKit->exactFrames(rest), petFrameInterval(rest)};
        // A single still frame is no clip to rest on.
        if (clip.frames.size() > 1) clips.append(std::move(clip));
    }
    return clips;
}
