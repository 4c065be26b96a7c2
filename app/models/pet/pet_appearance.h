#pragma once
// The pet's appearance values and their limits: the box size, the character size percent, the
// animation speed percent and the motion choice. Pure, apart from the two loaders that read (and, for
// the character percent, migrate) the stored settings.

#include <QList>
#include <QString>
#include <cstdint>
#include <optional>

class PreferencesStore;

enum class PetSizePreset { small, medium, large, custom };

namespace PetSizePresets {
const QList<PetSizePreset>& allCases();
QString rawValue(PetSizePreset preset);
QString title(PetSizePreset preset);
// Exact, case-sensitive match of a raw value.
std::optional<PetSizePreset> fromRawValue(const QString& raw);
}  // namespace PetSizePresets

struct PetSize {
    static constexpr int mediumPixels = 64;
    static constexpr int minPixels = 32;
    static constexpr int maxPixels = 128;

    PetSizePreset preset = PetSizePreset::medium;
    // Kept whatever the preset, so switching back to Custom restores the last custom edge.
    int customPixels = mediumPixels;

    // The box's edge in points.
    int pixels() const;
    static int clamp(qint64 pixels);
    double scale() const { return pixels() / double(mediumPixels); }
    // A design length for the medium size, scaled to this size and rounded half away from zero.
    double length(double designLength) const;
    // A font size scaled like length, never below 8 points.
    double typeSize(double designSize) const;
    // From stored values: the preset text in any case (medium when unknown or absent) and the
    // pixel count (64 when absent), clamped.
    static PetSize load(const std::optional<QString>& preset, std::optional<qint64> pixels);

    friend bool operator==(const PetSize&, const PetSize&) = default;
};

namespace PetCharacterScale {
constexpr int defaultPercent = 300;
constexpr int minPercent = 100;
constexpr int maxPercent = 600;
constexpr int legacyDefaultPercent = 150;
constexpr int legacyMinPercent = 100;
constexpr int legacyMaxPercent = 300;

int clamp(qint64 percent);
double factor(qint64 percent);
// A percent stored before the scale doubled, on today's scale.
int migratedLegacyPercent(std::optional<qint64> legacy);
// The stored percent; a value from an older generation is migrated and both keys rewritten.
int loadPersistedPercent(PreferencesStore& defaults, const QString& percentKey, const QString& generationKey,
                         int generation);
}  // namespace PetCharacterScale

namespace PetAnimationSpeed {
constexpr int defaultPercent = 100;
constexpr int minPercent = 25;
constexpr int maxPercent = 200;

int clamp(qint64 percent);
// A frame-rate multiplier: 200 plays twice as fast.
double factor(qint64 percent);
int loadPersistedPercent(const PreferencesStore& defaults, const QString& percentKey);
}  // namespace PetAnimationSpeed

enum class PetMotion { full, calm, still };

namespace PetMotions {
const QList<PetMotion>& allCases();
QString rawValue(PetMotion motion);
std::optional<PetMotion> fromRawValue(const QString& raw);
QString title(PetMotion motion);
QString shortTitle(PetMotion motion);
inline bool isCalm(PetMotion motion) { return motion == PetMotion::calm; }
inline bool isStill(PetMotion motion) { return motion == PetMotion::still; }
// No motion wins over calm motion.
PetMotion resolve(bool calm, bool still);
// Calm alone is not reduced motion: it only changes which poses play.
inline bool reducesMotion(bool system, PetMotion choice) { return system || choice == PetMotion::still; }
}  // namespace PetMotions
