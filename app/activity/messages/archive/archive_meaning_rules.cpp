// The search-by-meaning section's header and row texts.
#include "activity/messages/archive/archive_meaning_rules.h"

// Picks the header's kind and texts from the two flags; the hit count only chooses the offer's
// sentence, where 0 gives the "No exact match" text and any other count the "Only one day matched"
// text.
ArchiveMeaningHeader archiveMeaningHeader(bool running, bool enabled, qsizetype keywordHitCount) {
    using Kind = ArchiveMeaningHeader::Kind;
    // Tested before the switch, so a run under way is shown even if the switch is off.
    if (running) return {Kind::running, QStringLiteral("Looking for related days…"), {}, {}};
    if (enabled) {
        const QString offer = keywordHitCount == 0 ? QStringLiteral("No exact match. Try searching by meaning?")
                                                   : QStringLiteral("Only one day matched. Try searching by meaning?");
        return {Kind::offer, offer, QStringLiteral("Search by meaning"), {}};
    }
    return {Kind::off, QStringLiteral("Search by meaning is off."), QStringLiteral("Turn it on"),
            QStringLiteral("Uses your Claude usage. Up to 25 a day.")};
}

QString archiveRelatedChatCount(int chatCount) {
    return QStringLiteral("%1 chats").arg(chatCount);
}
