// The pet's appearance settings: box size, character size, animation speed and motion.
#include "controller/pet/pet_appearance_actions.h"

#include "controller/pet/pet_state.h"

// Applies the user's appearance choices to the shared PetState and stores them in the preferences,
// so this class holds no settings of its own. Setters publish first and store second; those for
// percentages and motion stop early when nothing changes. The const methods read the same state
// back as frame timing, scale and clips for drawing.
PetAppearanceActions::PetAppearanceActions(PetState& pet, const ControllerServices& services)
    : pet_(pet), services_(services) {}

void PetAppearanceActions::setPetSizePreset(PetSizePreset preset) {
    // Works on a copy, so followers see the finished size in one assignment. The pixels must be
    // read before the preset changes, while pixels() still answers for the old one. Choosing
    // Custom again keeps the custom size already set.
    PetSize size = pet_.petSize.get();
    // Switching to Custom starts from the size on screen.
    if (preset == PetSizePreset::custom && size.preset != PetSizePreset::custom) size.customPixels = size.pixels();
    size.preset = preset;
    persistPetSize(size);
}

void PetAppearanceActions::setPetCustomPixels(qint64 pixels) {
    persistPetSize({PetSizePreset::custom, PetSize::clamp(pixels)});
}

void PetAppearanceActions::persistPetSize(const PetSize& size) {
    pet_.petSize.set(size);
    services_.preferences.setString(PetState::petSizeKey, PetSizePresets::rawValue(size.preset));
    services_.preferences.setInteger(PetState::petSizePixelsKey, size.customPixels);
}

void PetAppearanceActions::setPetCharacterPercent(qint64 percent) {
    // Limited before comparing, so a value pushed past the end of the range equals the stored
    // limit and neither signals nor writes again.
    const int limited = PetCharacterScale::clamp(percent);
    if (limited == pet_.petCharacterPercent.get()) return;
    pet_.petCharacterPercent.set(limited);
    services_.preferences.setInteger(PetState::petCharacterPercentKey, limited);
}

void PetAppearanceActions::setPetAnimationSpeedPercent(qint64 percent) {
    const int limited = PetAnimationSpeed::clamp(percent);
    if (limited == pet_.petAnimationSpeedPercent.get()) return;
    pet_.petAnimationSpeedPercent.set(limited);
    services_.preferences.setInteger(PetState::petAnimationSpeedPercentKey, limited);
}

void PetAppearanceActions::setPetCalmMotion(bool calm) {
    if (calm == pet_.petCalmMotion.get()) return;
    pet_.petCalmMotion.set(calm);
    services_.preferences.setBool(PetState::petCalmMotionKey, calm);
}

void PetAppearanceActions::setPetMotion(PetMotion motion) {
    // One motion choice is kept as two separate switches. The calm one returns early inside its
    // own method, so the still one below is checked either way.
    setPetCalmMotion(PetMotions::isCalm(motion));
    const bool still = PetMotions::isStill(motion);
    if (still == pet_.petNoMotion.get()) return;
    pet_.petNoMotion.set(still);
    services_.preferences.setBool(PetState::petNoMotionKey, still);
}

double PetAppearanceActions::petFrameInterval(PetSpritePose pose) const {
    // An interval stored for the pose wins; otherwise one is derived from how many frames the
    // sprite kit gives for it.
    const auto stored = pet_.petFrameIntervals->constFind(pose);
    if (stored != pet_.petFrameIntervals->cend()) return *stored;
    return PetSpritePoses::frameInterval(pose, static_cast<int>(pet_.petSpriteKit->frames(pose).size()));
}

double PetAppearanceActions::petRenderScale(PetSpritePose pose) const {
    // A pose without a stored scale is drawn at 1.0, its size unchanged.
    return pet_.petRenderScales->value(pose, 1.0);
}

// Clips follow the order of restPoses, each timed by its own pose rather than the one asked about.
// The list may be empty, so a caller needs something else to show.
QList<PetSpriteClip> PetAppearanceActions::petRestClips(PetSpritePose pose) const {
    QList<PetSpriteClip> clips;
    for (const PetSpritePose rest : PetSpriteStore::restPoses(pose, pet_.petStateMap)) {
        PetSpriteClip clip{pet_.petSpriteKit->exactFrames(rest), petFrameInterval(rest)};
        // A single still frame is no clip to rest on.
        if (clip.frames.size() > 1) clips.append(std::move(clip));
    }
    return clips;
}
