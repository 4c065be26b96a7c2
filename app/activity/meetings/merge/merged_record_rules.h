#pragma once
// What the card on a merged, split or imported library record decides: whether it shows, its
// headline, which undo slot stands, whether the held preview is this record's, and its labels.

#include <QString>
#include <optional>

#include "models/meetings/library_meeting.h"
#include "models/meetings/merge_action.h"

bool mergedRecordCardShown(const LibraryMeeting& row);
// The action's own headline once it is loaded, else one from the row's kind.
QString mergedRecordHeadline(const LibraryMeeting& row, const std::optional<MergeAction>& action);

enum class MergedUndoSlot { none, undoButton, legacyText };
MergedUndoSlot mergedUndoSlot(const std::optional<MergeAction>& action);
// A held preview of this record's own action, not of all merges nor of another record.
bool mergedRecordShowsPreview(const LibraryMeeting& row, const std::optional<MergeRevertPreview>& preview);
// "Undo" and "Undo it", or "Revert" and "Revert it" for a split piece.
QString mergedUndoTitle(const LibraryMeeting& row);
QString mergedConfirmTitle(const LibraryMeeting& row);

inline const QString mergedSplitLine = QStringLiteral("Split from a longer recording");
