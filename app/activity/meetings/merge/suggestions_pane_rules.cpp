// The suggestions pane's decisions.
#include "activity/meetings/merge/suggestions_pane_rules.h"

// Pure decisions for the suggestions pane: each function works only from its arguments, so the
// pane can ask again at any time and get the same answer. Most turn on whether the mode is
// imports, and an absent mode counts as not imports. In the content choice the order of the tests
// is the priority.
SuggestionsContent suggestionsContent(const std::optional<QString>& routeState, const std::optional<QString>& error,
                                      bool loading, bool nothingPending) {
    if (routeState == QStringLiteral("route_absent")) return SuggestionsContent::routeAbsent;
    // Tested before the pending suggestions, so an error hides a list that is still held.
    if (error) return SuggestionsContent::error;
    // Only a load with no route state yet counts as the first. A later refresh has a state, so the
    // list stays up meanwhile.
    if (!routeState && loading) return SuggestionsContent::firstLoad;
    if (nothingPending) return SuggestionsContent::nothingToDecide;
    return SuggestionsContent::list;
}

SuggestionsHeaderNote suggestionsHeaderNote(const MeetingEngineStatus& status,
                                            const std::optional<QString>& engineError) {
    // An error with a known mode gives no error block, since answers still work then.
    if (engineError && !status.modeKnown()) return SuggestionsHeaderNote::engineError;
    if (status.modeKnown() && !suggestionsModeIsImports(status)) return SuggestionsHeaderNote::pipelineNote;
    return SuggestionsHeaderNote::none;
}

bool suggestionsModeIsImports(const MeetingEngineStatus& status) { return status.mode == MeetingEngineMode::imports; }

QString suggestionAgreeLabel(const MeetingEngineStatus& status) {
    return suggestionsModeIsImports(status) ? QStringLiteral("Merge") : QStringLiteral("Looks right");
}

QString suggestionsSecondGroupTitle(const MeetingEngineStatus& status) {
    return suggestionsModeIsImports(status) ? QStringLiteral("Same meeting?") : QStringLiteral("Suggestions");
}

bool suggestionSplitIsUnavailable(const MeetingSuggestion& suggestion, const MeetingEngineStatus& status) {
    return suggestion.isSplit() && !suggestionsModeIsImports(status);
}

bool suggestionShowsHeadline(const MeetingSuggestion& suggestion, const QString& groupTitle) {
    return suggestion.headline().compare(groupTitle, Qt::CaseInsensitive) != 0;
}

bool suggestionAnswersEnabled(const std::optional<QString>& deciding, const MeetingEngineStatus& status) {
    return !deciding && status.modeKnown();
}
