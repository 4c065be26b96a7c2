#pragma once
// What the update banner says: the waiting version and its release notes, and whether its
// "Install" button (which only asks for confirmation) can be pressed.

#include <QString>
#include <optional>

#include "controller/updates/app_update_info.h"

struct UpdateBannerContent {
    static inline const QString installTitle = QStringLiteral("Install");

    // "Update available: " and the version.
    QString headline;
    // The release notes, verbatim; absent when the feed gave none or an empty text.
    std::optional<QString> notes;
    bool installEnabled = true;

    bool operator==(const UpdateBannerContent&) const = default;
};

// Nothing unless an update should surface (one is listed and its version is known).
std::optional<UpdateBannerContent> updateBannerContent(const AppUpdateInfo& update, bool busy);
