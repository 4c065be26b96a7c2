// Opening, loading and answering the merge suggestions.
#include "controller/meetings/meeting_suggestions_state.h"

#include <algorithm>

#include "models/json/lenient_fields.h"
#include "models/meetings/merge_route_state.h"

// Loads the engine's merge suggestions, sorts them into two groups for display and sends the
// user's answers. A load reads the engine status first, because its mode picks the verb of an
// agreeing answer. An answer is followed by a reload of the suggestions and then of the merge
// actions, whether it succeeded or not. The loading flag and the count of running answers span
// these chains, so they are released in the last callback. The pane switch shared with the import
// pane decides whether work left running may still show this one.
MeetingSuggestionsState::MeetingSuggestionsState(const ControllerServices& services, MeetingPaneSwitch& panes,
                                                 LibraryDetailState& libraryDetail, MeetingEngineState& engine,
                                                 MergeActionsState& mergeActions, QObject* parent)
    : ModelState(parent),
      services_(services),
      panes_(panes),
      libraryDetail_(libraryDetail),
      engine_(engine),
      mergeActions_(mergeActions) {}

// Loading or an error shows the pane without a click, but not once the user has left it.
bool MeetingSuggestionsState::meetingSuggestionsRouteActive() const {
    return panes_.meetingSuggestionsOpen.get() ||
           (!panes_.suggestionsLeft() && (meetingSuggestionsLoading.get() || meetingSuggestionsError->has_value()));
}

QList<MeetingSuggestion> MeetingSuggestionsState::pendingMeetingSuggestions() const {
    QList<MeetingSuggestion> pending;
    // Checked here as well as in the request, so an entry of the reply that is not open is left
    // out of both groups.
    for (const MeetingSuggestion& suggestion : meetingSuggestions.get())
        if (suggestion.isOpen()) pending.append(suggestion);
    // The text order matches the order in time as long as every "at" is written in the same
    // sortable form, such as 2026-03-05T09:00 before 2026-03-05T10:00.
    std::stable_sort(pending.begin(), pending.end(),
                     [](const MeetingSuggestion& left, const MeetingSuggestion& right) { return left.at > right.at; });
    return pending;
}

// Together with undecidedSuggestions this splits the pending list: the two tests are opposites, so
// each pending suggestion lands in exactly one group, in the pending order.
QList<MeetingSuggestion> MeetingSuggestionsState::wouldMergeSuggestions() const {
    QList<MeetingSuggestion> chosen = pendingMeetingSuggestions();
    chosen.removeIf([](const MeetingSuggestion& suggestion) { return !suggestion.isWouldMerge(); });
    return chosen;
}

QList<MeetingSuggestion> MeetingSuggestionsState::undecidedSuggestions() const {
    QList<MeetingSuggestion> chosen = pendingMeetingSuggestions();
    chosen.removeIf([](const MeetingSuggestion& suggestion) { return suggestion.isWouldMerge(); });
    return chosen;
}

// Dismissing is the same in every mode. Agreeing sends "accept" in the imports mode and "confirm"
// in any other, judged by the engine status last stored.
QString MeetingSuggestionsState::answerSubcommand(bool agree) const {
    if (!agree) return QStringLiteral("meeting-suggestion-dismiss");
    if (engine_.meetingEngineStatus->mode == MeetingEngineMode::imports)
        return QStringLiteral("meeting-suggestion-accept");
    return QStringLiteral("meeting-suggestion-confirm");
}

void MeetingSuggestionsState::openMeetingSuggestions() {
    libraryDetail_.closeLibraryDetail();
    // Closes the import pane and lifts this pane's left mark, before the load raises its flag.
    panes_.openSuggestions();
    meetingSuggestionsError.set(std::nullopt);
    loadMeetingSuggestions();
}

void MeetingSuggestionsState::closeMeetingSuggestions() {
    panes_.closeSuggestions();
    meetingSuggestionsError.set(std::nullopt);
    // Clears the mark but not answersRunning_: the answers under way still count themselves down
    // when they end.
    decidingSuggestion.set(std::nullopt);
}

void MeetingSuggestionsState::loadMeetingSuggestions(std::function<void()> done, HelperTask task) {
    // Raised before the engine status is asked for, so the flag covers both calls without a gap.
    suggestionsLoading_.begin();
    engine_.loadMeetingEngineStatus([this, task, done = std::move(done)]() mutable {
        const HelperRequest request{
            {QStringLiteral("meeting-suggestions"), QStringLiteral("--state"), QStringLiteral("open")}, 60.0};
        calls_.add(task.run(services_.helper, request, this, [this, done = std::move(done)](const HelperResult& result) {
            if (result.succeeded()) {
                const JSONObject& details = result.response().details;
                meetingSuggestions.set(
                    lenient_fields::decodeEach<MeetingSuggestion>(details.value(QStringLiteral("suggestions"))));
                meetingSuggestionsState.set(
                    lenient_fields::text(details, QStringLiteral("routeState"), QStringLiteral("ready")));
                meetingSuggestionsError.set(std::nullopt);
            } else {
                // The old suggestions go too, so none can be answered from a list that could not
                // be refreshed.
                meetingSuggestions.set({});
                meetingSuggestionsState.set(std::nullopt);
                meetingSuggestionsError.set(result.error().errorDescription());
            }
            suggestionsLoading_.end();
            if (done) done();
        }));
    }, task);
}

// The id is copied into the request and no callback keeps the reference, so the suggestion may be
// replaced by a reload while its answer runs.
void MeetingSuggestionsState::decideSuggestion(const MeetingSuggestion& suggestion, bool agree,
                                               std::function<void()> done) {
    // Fixed before the call; a change of mode during the answer does not alter the verb sent.
    const QString subcommand = answerSubcommand(agree);
    ++answersRunning_;
    // The latest answer takes the mark. With A and then B running the count is 2 and the mark is
    // B; whichever ends first brings it to 1 and leaves the mark, and the other brings it to 0 and
    // clears it.
    decidingSuggestion.set(suggestion.id);
    const HelperRequest request{{subcommand, QStringLiteral("--id"), suggestion.id}, 120.0};
    calls_.add(services_.helper.run(request, this, [this, done = std::move(done)](const HelperResult& result) {
        if (!result.succeeded()) {
            meetingSuggestionsError.set(result.error().errorDescription());
        } else {
            // A call that succeeded can still carry a refusal or a missing route in its details,
            // and then the reply's message serves as the error text.
            const MergeRouteState route = merge_route_state::ofDetails(result.response().details);
            if (route == MergeRouteState::refused || route == MergeRouteState::routeAbsent)
                meetingSuggestionsError.set(result.response().message);
            else
                meetingSuggestionsError.set(std::nullopt);
        }
        // The mark stays through both reloads, so the pane's answers remain disabled until the
        // lists have been read again.
        loadMeetingSuggestions([this, done] {
            mergeActions_.loadMergeActions([this, done] {
                // The first answer to end leaves the mark while another still runs.
                if (answersRunning_ > 0 && --answersRunning_ == 0) decidingSuggestion.set(std::nullopt);
                if (done) done();
            });
        });
    }));
}
