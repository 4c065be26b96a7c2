/*
 * Maps a provider's text to a fixed colour through two comparisons; an empty or differently cased
 * string falls through to the last.
 */
#include "pet/views/pet_row_rules.h"

#include "design/kiv_palette.h"

namespace PetRowRules {

QColor providerTint(const QString& provider) {
    if (provider == QLatin1String("codex")) return KivRgba{0.10, 0.55, 0.48}.toQColor();
    if (provider == QLatin1String("cursor")) return KivRgba{0.42, 0.38, 0.86}.toQColor();
    return KivRgba{0.78, 0.45, 0.22}.toQColor();
}

}  // namespace PetRowRules
