// The merged record card's decisions.
#include "activity/meetings/merge/merged_record_rules.h"

// Decides what the merged record card says and offers, given the record, its merge action and the
// open preview. Where an action exists it supplies the headline and the undo slot; without one the
// headline falls back to the record's own kind and no undo is offered.
bool mergedRecordCardShown(const LibraryMeeting& row) { return row.isDerived() || row.isImported(); }

QString mergedRecordHeadline(const LibraryMeeting& row, const std::optional<MergeAction>& action) {
    if (action) return action->headline();
    if (row.isSplitPiece()) return mergedSplitLine;
    if (row.isMerged()) return QStringLiteral("Merged automatically: G2 + Fireflies");
    return QStringLiteral("Brought in from Fireflies");
}

MergedUndoSlot mergedUndoSlot(const std::optional<MergeAction>& action) {
    if (!action) return MergedUndoSlot::none;
    // Tested first, so an action that is both revertible and legacy gets the button and not the
    // text.
    if (action->isRevertible()) return MergedUndoSlot::undoButton;
    if (action->isLegacy()) return MergedUndoSlot::legacyText;
    return MergedUndoSlot::none;
}

bool mergedRecordShowsPreview(const LibraryMeeting& row, const std::optional<MergeRevertPreview>& preview) {
    // A record without an action id is compared as an empty string. For a record whose action is
    // "a1", a preview of "a2" or of all merges gives false.
    return preview && !preview->isAll() && preview->actionId == row.actionId.value_or(QString());
}

QString mergedUndoTitle(const LibraryMeeting& row) {
    return row.isSplitPiece() ? QStringLiteral("Revert") : QStringLiteral("Undo");
}

QString mergedConfirmTitle(const LibraryMeeting& row) {
    return row.isSplitPiece() ? QStringLiteral("Revert it") : QStringLiteral("Undo it");
}
