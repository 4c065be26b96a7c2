#pragma once
// What the suggestions pane decides from the model: which of its five content states shows, the
// header's note, and per suggestion its headline, its agreeing answer and whether answers work.
// The pane tells the engine's modes apart only as "imports" against every other case.

#include <QString>
#include <optional>

#include "models/meetings/meeting_engine_status.h"
#include "models/meetings/meeting_suggestion.h"

enum class SuggestionsContent { routeAbsent, error, firstLoad, nothingToDecide, list };
SuggestionsContent suggestionsContent(const std::optional<QString>& routeState, const std::optional<QString>& error,
                                      bool loading, bool nothingPending);

enum class SuggestionsHeaderNote { none, engineError, pipelineNote };
SuggestionsHeaderNote suggestionsHeaderNote(const MeetingEngineStatus& status, const std::optional<QString>& engineError);

bool suggestionsModeIsImports(const MeetingEngineStatus& status);
// "Merge" in imports mode, else "Looks right".
QString suggestionAgreeLabel(const MeetingEngineStatus& status);
// "Same meeting?" in imports mode, else "Suggestions".
QString suggestionsSecondGroupTitle(const MeetingEngineStatus& status);
// Splits can be agreed to only in imports mode (an absent mode counts as not).
bool suggestionSplitIsUnavailable(const MeetingSuggestion& suggestion, const MeetingEngineStatus& status);
// A row repeats no headline equal to its group's title (compared without case).
bool suggestionShowsHeadline(const MeetingSuggestion& suggestion, const QString& groupTitle);
// Answers wait while any answer runs and until the engine's mode is known.
bool suggestionAnswersEnabled(const std::optional<QString>& deciding, const MeetingEngineStatus& status);

inline const QString suggestionsWouldMergeTitle = QStringLiteral("Would merge automatically");
