#pragma once
// What the notice banner shows: the update feed's notice that the user has not dismissed, with
// the identifier its dismiss button hands back to the model.

#include <QString>
#include <optional>

#include "controller/updates/app_update_info.h"

struct NoticeBannerContent {
    static inline const QString dismissTooltip = QStringLiteral("Dismiss");

    QString noticeId;
    // Verbatim; empty when the feed gave none.
    QString title;
    QString body;

    bool operator==(const NoticeBannerContent&) const = default;
};

// Nothing when there is no visible notice or it carries no identifier to dismiss it by.
std::optional<NoticeBannerContent> noticeBannerContent(const std::optional<AppUpdateInfo>& visibleNotice);
