#pragma once
// The search-by-meaning section's header: what it says and offers while a run is under way, while
// the user's switch is on, and while it is off; and the chat count of a related day.

#include <QString>

struct ArchiveMeaningHeader {
    enum class Kind { running, offer, off };
    Kind kind = Kind::off;
    QString text;
    // Empty while running: the header shows a spinner instead of a button.
    QString buttonTitle;
    QString buttonTooltip;
    bool operator==(const ArchiveMeaningHeader&) const = default;
};

ArchiveMeaningHeader archiveMeaningHeader(bool running, bool enabled, qsizetype keywordHitCount);

// The day's chats in plain digits and " chats", whatever the number.
QString archiveRelatedChatCount(int chatCount);
