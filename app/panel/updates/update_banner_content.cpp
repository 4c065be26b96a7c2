// The update banner's texts from the last update answer.
#include "panel/updates/update_banner_content.h"

// Decides first whether there is a banner at all, then fills in its content; `busy` only disables
// the button and never hides the banner.
std::optional<UpdateBannerContent> updateBannerContent(const AppUpdateInfo& update, bool busy) {
    if (!update.shouldSurface()) return std::nullopt;
    UpdateBannerContent content;
    content.headline = QStringLiteral("Update available: ") + update.latestVersion.value_or(QString());
    // Empty notes stay absent, so the banner can decide on has_value() alone.
    if (update.notes && !update.notes->isEmpty()) content.notes = update.notes;
    content.installEnabled = !busy;
    return content;
}
