#pragma once
// The last answer of the application's update check: whether a newer build is listed, what it is,
// and the publisher's notice that may come with it.

#include <QString>
#include <optional>

#include "models/json/json_value.h"

struct AppUpdateInfo {
    bool updateAvailable = false;
    std::optional<QString> latestVersion;
    std::optional<qint64> latestBuild;
    std::optional<QString> url;
    std::optional<QString> sha256;
    std::optional<QString> notes;
    std::optional<QString> noticeId;
    std::optional<QString> noticeTitle;
    std::optional<QString> noticeBody;
    // "newer", "upToDate", "requiresMacOS", "killSwitch", "malformed" or "unreachable" as the
    // helper names the outcome; "idle" before any check.
    QString reason = QStringLiteral("idle");

    // From the details of a "check-app-update" reply, each field from the key of its name; a
    // value of another JSON type counts as missing.
    static AppUpdateInfo decode(const JSONObject& details);

    // An update is waiting: one is listed and its version is known.
    bool shouldSurface() const;
    // The publisher's notice is complete enough to show.
    bool hasNotice() const;
    // The answer to keep: a check that could not read the feed does not make a known update
    // disappear; every other answer replaces the previous one.
    static AppUpdateInfo merging(const AppUpdateInfo& previous, const AppUpdateInfo& incoming);

    bool operator==(const AppUpdateInfo&) const = default;
};
