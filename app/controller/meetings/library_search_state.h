#pragma once
// Search over every stored meeting: a pause of 350 ms in typing sends one "meetings-library-search"
// for the trimmed query, in the month list's domain; each new schedule cancels the pending wait and
// the running helper, and only the newest request's answer, error and searching flag are applied.

#include <QList>
#include <QString>
#include <QUuid>
#include <optional>

#include "controller/core/controller_services.h"
#include "controller/meetings/meeting_library_state.h"
#include "controller/core/model_state.h"
#include "models/meetings/library_meeting.h"
#include "models/search/search_recency.h"

class LibrarySearchState final : public ModelState {
public:
    static constexpr double pauseSeconds = 0.35;

    // The domain filter is the month list's; the order is the one every search of the Activity
    // window shares.
    LibrarySearchState(const ControllerServices& services, const MeetingLibraryState& library,
                       const Published<SearchRecency>& searchRecency, QObject* parent = nullptr);
    ~LibrarySearchState() override;

    // The search field's text, as typed; the field calls scheduleLibrarySearch after each change.
    Published<QString> libraryQuery{*this, QString()};
    // The newest answer's hits, in the reply's order.
    Published<QList<LibrarySearchHit>> librarySearchHits{*this, {}};
    // From the start of a request until the newest request ends, or the query becomes inactive.
    Published<bool> librarySearching{*this, false};
    // Why the newest search failed (the helper's refusal unchanged).
    Published<std::optional<QString>> librarySearchError{*this, std::nullopt};
    // What the last successful answer said about search by meaning.
    Published<bool> librarySemanticAvailable{*this, true};

    // The trimmed query holds at least two characters as the user sees them.
    bool isLibraryQueryActive() const;
    // The hits in the shared order, each dated by its meeting's date and clock time.
    QList<LibrarySearchHit> visibleLibrarySearchHits() const;
    // Cancels the pending search; an inactive query clears the hits, the error and the flag at
    // once, an active one searches after the pause.
    void scheduleLibrarySearch();

private:
    void runLibrarySearch(const QString& query, const QUuid& id);
    void cancelPendingSearch();

    const ControllerServices& services_;
    const MeetingLibraryState& library_;
    const Published<SearchRecency>& searchRecency_;
    QUuid librarySearchID_ = QUuid::createUuid();
    TimerHandle pause_;
    HelperCall search_;
};
