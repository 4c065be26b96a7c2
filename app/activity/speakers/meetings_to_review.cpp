/*
 * Reduces the inbox to one list state by testing in a fixed order: loading, nothing loaded, all
 * filtered out, rows. A load error is shown only when no meetings are loaded.
 */
#include "activity/speakers/meetings_to_review.h"

MeetingsListContent meetingsListContent(const ReviewInboxState& inbox) {
    using Kind = MeetingsListContent::Kind;
    if (inbox.meetingsLoading.get()) return {Kind::loading, QStringLiteral("Loading meetings…")};
    if (inbox.reviewableMeetings->isEmpty())
        return {Kind::empty, inbox.reviewError.get().value_or(QStringLiteral("No reviewable meetings yet."))};
    if (inbox.visibleReviewableMeetings().isEmpty())
        return {Kind::empty,
                QStringLiteral("All recent meetings are reviewed. Turn off Hide reviewed to see them.")};
    return {Kind::rows, {}};
}
