#pragma once
// The Memories and Threads sections: a record list and a search for each of the two kinds, and
// one open record for both. Every helper run here has no time limit (the helper bounds its own
// server requests). Answers that lost their place (an older list load than the one applied, a
// search no longer the latest, a fetch for a record no longer open) change nothing.
//
// A kind is a text: exactly "thread" selects the thread side, anything else the memory side.

#include <QList>
#include <QString>
#include <QUuid>
#include <functional>
#include <optional>

#include "controller/core/controller_services.h"
#include "controller/core/core_state.h"
#include "controller/core/model_state.h"
#include "models/memories/context_record.h"
#include "models/memories/context_search_hit.h"
#include "models/search/search_recency.h"

class ContextRecordsState final : public ModelState {
public:
    static constexpr double searchPauseSeconds = 0.35;
    static inline const QString memoryKind = QStringLiteral("memory");
    static inline const QString threadKind = QStringLiteral("thread");
    static inline const QString noMemories =
        QStringLiteral("No memories yet. Drop markdown into memory/, or configure a bridge for the vector store.");
    static inline const QString noThreads = QStringLiteral(
        "No threads yet. Threads are markdown files in threads/, or tracked automatically with a bridge.");
    static inline const QString copiedAsContext = QStringLiteral("Copied as grounded context");

    ContextRecordsState(const ControllerServices& services, CoreState& core, const Published<SearchRecency>& recency,
                        QObject* parent = nullptr);
    ~ContextRecordsState() override;

    Published<QList<ContextRecord>> memoryRecords{*this, {}};
    Published<QList<ContextRecord>> threadRecords{*this, {}};
    Published<bool> memoryRecordsLoading{*this, false};
    Published<bool> threadRecordsLoading{*this, false};
    // A failure, or the empty-list message after an answer without records.
    Published<std::optional<QString>> memoryRecordsError{*this, std::nullopt};
    Published<std::optional<QString>> threadRecordsError{*this, std::nullopt};
    // "50 of 120", "12 stored"; "8 shown · 3 active".
    Published<QString> memoryHeadline{*this, QString()};
    Published<QString> threadHeadline{*this, QString()};

    // The search texts as typed (two-way with the search bar, which calls scheduleContextSearch
    // after every change); assigning one starts nothing.
    Published<QString> memoryQuery{*this, QString()};
    Published<QString> threadQuery{*this, QString()};
    // In the helper's order; views show them through the visible lists.
    Published<QList<ContextSearchHit>> memorySearchHits{*this, {}};
    Published<QList<ContextSearchHit>> threadSearchHits{*this, {}};
    Published<bool> memorySearching{*this, false};
    Published<bool> threadSearching{*this, false};
    Published<std::optional<QString>> memorySearchError{*this, std::nullopt};
    Published<std::optional<QString>> threadSearchError{*this, std::nullopt};
    // The last accepted search could also match by meaning.
    Published<bool> memorySemanticAvailable{*this, true};
    Published<bool> threadSemanticAvailable{*this, false};

    Published<std::optional<ContextRecord>> contextDetail{*this, std::nullopt};
    Published<std::optional<QString>> contextDetailKind{*this, std::nullopt};
    Published<bool> contextDetailLoading{*this, false};
    Published<std::optional<QString>> contextDetailError{*this, std::nullopt};

    // The hits in the shared recency order, dated by their record's stamp.
    QList<ContextSearchHit> visibleMemorySearchHits() const;
    QList<ContextSearchHit> visibleThreadSearchHits() const;
    // A record, a fetch or an error (an empty one too) is there to show.
    bool contextRouteActive() const;

    // Asks for at most 50 records. Loads may overlap; each answer is applied only when no later
    // load of the kind has been applied already.
    void loadContextRecords(const QString& kind);
    // The trimmed query holds at least two characters as the user sees them.
    bool isMemoryQueryActive() const;
    bool isThreadQueryActive() const;
    // Cancels the kind's pending or running search; a long enough query is searched once typing
    // has paused for 350 ms.
    void scheduleContextSearch(const QString& kind);

    // Shows the record at once and fetches its full version, replacing any open record.
    void openContextRecord(const ContextRecord& record, const QString& kind);
    void closeContextDetail();
    // The record as a quoted block labelled by the open detail's kind.
    void copyContextRecord(const ContextRecord& record);
    // Shows the record's markdown file; nothing for a record without one.
    void revealContextRecord(const ContextRecord& record);

    // The clipboard text of copyContextRecord.
    static QString groundedContext(const ContextRecord& record, const QString& label);

private:
    struct ListLoads {
        quint64 issued = 0;
        quint64 applied = 0;
        QList<HelperCall> calls;
    };
    struct SearchSlot {
        QUuid id = QUuid::createUuid();
        TimerHandle pause;
        HelperCall call;
    };
    // The members and helper vocabulary of one kind.
    struct Side {
        bool isThread;
        Published<QList<ContextRecord>>& records;
        Published<bool>& loading;
        Published<std::optional<QString>>& error;
        Published<QString>& headline;
        Published<QString>& query;
        Published<QList<ContextSearchHit>>& hits;
        Published<bool>& searching;
        Published<std::optional<QString>>& searchError;
        Published<bool>& semanticAvailable;
        ListLoads& loads;
        SearchSlot& search;
    };
    Side side(const QString& kind);
    static QString listSubcommand(bool isThread);
    static ContextRecord buildRecord(bool isThread, const JSONObject& object, const StampDayWriter& days);

    void applyList(Side& side, const JSONObject& details);
    void runContextSearch(const QString& kind, const QString& query, const QUuid& id);
    void fetchContextDetail(const ContextRecord& record, const QString& kind);
    void cancelDetailFetch();

    const ControllerServices& services_;
    CoreState& core_;
    const Published<SearchRecency>& recency_;
    ListLoads memoryLoads_;
    ListLoads threadLoads_;
    SearchSlot memorySearch_;
    SearchSlot threadSearch_;
    quint64 detailGeneration_ = 0;
    HelperCall detailCall_;
};
