// The notice banner's texts from the model's visible notice.
#include "panel/updates/notice_banner_content.h"

std::optional<NoticeBannerContent> noticeBannerContent(const std::optional<AppUpdateInfo>& visibleNotice) {
    if (!visibleNotice || !visibleNotice->noticeId) return std::nullopt;
    return NoticeBannerContent{*visibleNotice->noticeId, visibleNotice->noticeTitle.value_or(QString()),
                               visibleNotice->noticeBody.value_or(QString())};
}
