// Decoding and merging update-check answers.
#include "controller/updates/app_update_info.h"

// Turns the details of a check into a record and decides which of two records to keep. Missing
// optional fields stay empty, and the tests below rely on that: an update without a version does
// not surface.
AppUpdateInfo AppUpdateInfo::decode(const JSONObject& details) {
    auto text = [&details](const char* key) { return details.value(QLatin1String(key)).stringValue(); };
    AppUpdateInfo info;
    info.updateAvailable = details.value(QStringLiteral("updateAvailable")).boolValue().value_or(false);
    info.latestVersion = text("latestVersion");
    info.latestBuild = details.value(QStringLiteral("latestBuild")).intValue();
    info.url = text("url");
    info.sha256 = text("sha256");
    info.notes = text("notes");
    info.noticeId = text("noticeId");
    info.noticeTitle = text("noticeTitle");
    info.noticeBody = text("noticeBody");
    info.reason = text("reason").value_or(QStringLiteral("idle"));
    return info;
}

bool AppUpdateInfo::shouldSurface() const {
    return updateAvailable && latestVersion.has_value();
}

bool AppUpdateInfo::hasNotice() const {
    // Presence is tested, not content: an empty title still counts as there.
    return noticeId && noticeTitle && noticeBody;
}

AppUpdateInfo AppUpdateInfo::merging(const AppUpdateInfo& previous, const AppUpdateInfo& incoming) {
    const bool feedUnread =
        incoming.reason == QLatin1String("unreachable") || incoming.reason == QLatin1String("malformed");
    // With a waiting update in previous, an "unreachable" answer returns previous whole and
    // "upToDate" returns incoming; fields of the two are never mixed.
    return previous.shouldSurface() && feedUnread ? previous : incoming;
}
