/*
 * Converts the pet's settings between their stored form and usable values. Numbers arrive as
 * qint64 and are clamped before they are narrowed to int, so a huge stored value ends at a limit
 * instead of wrapping. Stored texts are read back by searching the case lists with the same
 * function that writes them, so both directions agree. Of the loaders, only the one for the
 * character percent writes to the settings, when their generation is behind the caller's.
 */
#include "models/pet/pet_appearance.h"

#include <algorithm>
#include <cmath>

#include "models/storage/preferences_store.h"

namespace PetSizePresets {

const QList<PetSizePreset>& allCases() {
    // fromRawValue searches this list, so a preset left out here could be stored but not read
    // back.
    static const QList<PetSizePreset> cases{PetSizePreset::small, PetSizePreset::medium, PetSizePreset::large,
                                            PetSizePreset::custom};
    return cases;
}

// The texts must stay lower case, because PetSize::load lowers its input before the exact match.
QString rawValue(PetSizePreset preset) {
    switch (preset) {
    case PetSizePreset::small:
        return QStringLiteral("small");
    case PetSizePreset::medium:
        return QStringLiteral("medium");
    case PetSizePreset::large:
        return QStringLiteral("large");
    case PetSizePreset::custom:
        return QStringLiteral("custom");
    }
    return {};
}

QString title(PetSizePreset preset) {
    switch (preset) {
    case PetSizePreset::small:
        return QStringLiteral("Small");
    case PetSizePreset::medium:
        return QStringLiteral("Medium");
    case PetSizePreset::large:
        return QStringLiteral("Large");
    case PetSizePreset::custom:
        return QStringLiteral("Custom");
    }
    return {};
}

std::optional<PetSizePreset> fromRawValue(const QString& raw) {
    for (PetSizePreset preset : allCases())
        if (rawValue(preset) == raw) return preset;
    return std::nullopt;
}

}  // namespace PetSizePresets

int PetSize::pixels() const {
    switch (preset) {
    case PetSizePreset::small:
        return 48;
    case PetSizePreset::medium:
        return 64;
    case PetSizePreset::large:
        return 80;
    case PetSizePreset::custom:
        // customPixels can be set directly, so it is clamped on use too: 200 gives an edge of 128.
        return clamp(customPixels);
    }
    return mediumPixels;
}

int PetSize::clamp(qint64 pixels) {
    return int(std::clamp<qint64>(pixels, minPixels, maxPixels));
}

// At small the scale is 48 / 64 = 0.75, so a design length of 10 gives 7.5 and rounds to 8.
double PetSize::length(double designLength) const {
    return std::round(designLength * scale());
}

double PetSize::typeSize(double designSize) const {
    return std::max(8.0, length(designSize));
}

PetSize PetSize::load(const std::optional<QString>& preset, std::optional<qint64> pixels) {
    const std::optional<PetSizePreset> known = PetSizePresets::fromRawValue(preset.value_or(QString()).toLower());
    // The two values fall back separately: an unknown preset with 100 pixels gives medium, whose
    // edge is 64, and keeps 100 for Custom.
    return {known.value_or(PetSizePreset::medium), clamp(pixels.value_or(mediumPixels))};
}

namespace PetCharacterScale {

int clamp(qint64 percent) {
    return int(std::clamp<qint64>(percent, minPercent, maxPercent));
}

double factor(qint64 percent) {
    return clamp(percent) / 100.0;
}

int migratedLegacyPercent(std::optional<qint64> legacy) {
    // Clamping first keeps the doubling from overflowing. An old 50 becomes 100 and then 200, and
    // an absent value becomes 150 and then 300, today's default.
    const qint64 onOldScale = std::clamp<qint64>(legacy.value_or(legacyDefaultPercent), legacyMinPercent, legacyMaxPercent);
    return clamp(onOldScale * 2);
}

int loadPersistedPercent(PreferencesStore& defaults, const QString& percentKey, const QString& generationKey,
                         int generation) {
    const std::optional<qint64> stored = defaults.storedInteger(percentKey);
    // A value of the current generation is only clamped for the caller; the stored number stays as
    // it is.
    if (defaults.integerValue(generationKey) >= generation) return clamp(stored.value_or(defaultPercent));
    const int migrated = migratedLegacyPercent(stored);
    defaults.setInteger(percentKey, migrated);
    // Without the new generation the next load would double the percent again: 150 to 300, then
    // 300 to 600.
    defaults.setInteger(generationKey, generation);
    return migrated;
}

}  // namespace PetCharacterScale

namespace PetAnimationSpeed {

int clamp(qint64 percent) {
    return int(std::clamp<qint64>(percent, minPercent, maxPercent));
}

double factor(qint64 percent) {
    // The divisor is a double to keep the fraction; the clamp holds the result between 0.25 and
    // 2.0, so it is never zero.
    return clamp(percent) / 100.0;
}

int loadPersistedPercent(const PreferencesStore& defaults, const QString& percentKey) {
    return clamp(defaults.storedInteger(percentKey).value_or(defaultPercent));
}

}  // namespace PetAnimationSpeed

namespace PetMotions {

const QList<PetMotion>& allCases() {
    static const QList<PetMotion> cases{PetMotion::full, PetMotion::calm, PetMotion::still};
    return cases;
}

QString rawValue(PetMotion motion) {
    switch (motion) {
    case PetMotion::full:
        return QStringLiteral("full");
    case PetMotion::calm:
        return QStringLiteral("calm");
    case PetMotion::still:
        return QStringLiteral("still");
    }
    return {};
}

std::optional<PetMotion> fromRawValue(const QString& raw) {
    for (PetMotion motion : allCases())
        if (rawValue(motion) == raw) return motion;
    return std::nullopt;
}

QString title(PetMotion motion) {
    switch (motion) {
    case PetMotion::full:
        return QStringLiteral("Full motion");
    case PetMotion::calm:
        return QStringLiteral("Calm motion");
    case PetMotion::still:
        return QStringLiteral("No motion");
    }
    return {};
}

QString shortTitle(PetMotion motion) {
    switch (motion) {
    case PetMotion::full:
        return QStringLiteral("Full");
    case PetMotion::calm:
        return QStringLiteral("Calm");
    case PetMotion::still:
        return QStringLiteral("None");
    }
    return {};
}

PetMotion resolve(bool calm, bool still) {
    if (still) return PetMotion::still;
    return calm ? PetMotion::calm : PetMotion::full;
}

}  // namespace PetMotions
