// Loading, searching, opening, copying and revealing memory and thread records.
#include "controller/memories/context_records_state.h"

#include "models/sessions/session_search_hit.h"

namespace {

// Keeps the lists, the searches and the open record of memories and threads in step with the
// helper's answers. side() turns a kind into references to that side's members, so loading and
// searching are written once for both. Late answers are kept out by a rising number per side for
// list loads, a fresh id for each scheduled search and one generation number for the open record.
// A search passes from scheduleContextSearch through a pause timer to runContextSearch, while an
// opened record is shown first and then replaced by its fetched version.
const QString contextListLimit = QStringLiteral("50");
const QString contextSearchLimit = QStringLiteral("20");

bool isContextThreadKind(const QString& kind) {
    return kind == QLatin1String("thread");
}

bool hasSearchableContextQuery(const QString& query) {
    // Trimming comes before counting, so a single letter between spaces counts as one and is not
    // searched, while two letters are.
    return userPerceivedLength(QStringView(query).trimmed()) >= 2;
}

}  // namespace

// The services, the core state and the recency are kept as references, so each must outlive this
// object.
ContextRecordsState::ContextRecordsState(const ControllerServices& services, CoreState& core,
                                         const Published<SearchRecency>& recency, QObject* parent)
    : ModelState(parent), services_(services), core_(core), recency_(recency) {}

ContextRecordsState::~ContextRecordsState() {
    // Timers and helper runs started here call back into this object, so those still pending are
    // cancelled before its members are destroyed.
    for (SearchSlot* search : {&memorySearch_, &threadSearch_}) {
        search->pause.cancel();
        search->call.cancel();
    }
    for (ListLoads* loads : {&memoryLoads_, &threadLoads_})
        for (const HelperCall& call : std::as_const(loads->calls)) call.cancel();
    detailCall_.cancel();
}

// The braces fill Side by position, so their order must match its fields. Several fields share a
// type, such as loading and searching or error and searchError, and swapping two of those would
// still compile.
ContextRecordsState::Side ContextRecordsState::side(const QString& kind) {
    if (isContextThreadKind(kind))
        return {true,         threadRecords,    threadRecordsLoading, threadRecordsError, threadHeadline,
                threadQuery,  threadSearchHits, threadSearching,      threadSearchError,  threadSemanticAvailable,
                threadLoads_, threadSearch_};
    return {false,        memoryRecords,    memoryRecordsLoading, memoryRecordsError, memoryHeadline,
            memoryQuery,  memorySearchHits, memorySearching,      memorySearchError,  memorySemanticAvailable,
            memoryLoads_, memorySearch_};
}

QString ContextRecordsState::listSubcommand(bool isThread) {
    return isThread ? QStringLiteral("context-threads") : QStringLiteral("context-memories");
}

ContextRecord ContextRecordsState::buildRecord(bool isThread, const JSONObject& object, const StampDayWriter& days) {
    return isThread ? ContextRecord::thread(object) : ContextRecord::memory(object, days);
}

QList<ContextSearchHit> ContextRecordsState::visibleMemorySearchHits() const {
    // Sorted on each read while the stored hits keep their order, so a changed recency takes
    // effect without a new search.
    return ContextSearchHit::ordered(memorySearchHits.get(), recency_.get());
}

QList<ContextSearchHit> ContextRecordsState::visibleThreadSearchHits() const {
    return ContextSearchHit::ordered(threadSearchHits.get(), recency_.get());
}

bool ContextRecordsState::contextRouteActive() const {
    return contextDetail.get() || contextDetailLoading.get() || contextDetailError.get();
}

void ContextRecordsState::loadContextRecords(const QString& kind) {
    Side kindSide = side(kind);
    kindSide.loading.set(true);
    HelperRequest request(QStringList{listSubcommand(kindSide.isThread), QStringLiteral("--limit"), contextListLimit},
                          std::nullopt);
    ListLoads& loads = kindSide.loads;
    // Numbers start at 1 and applied at 0, so the first answer is accepted. When loads 1 and 2
    // overlap and 2 answers first, applied becomes 2 and answer 1 is dropped; when 1 answers
    // first, both are applied in turn.
    const quint64 order = ++loads.issued;
    // Finished handles are cleared out at the next load, so the list does not grow with every
    // refresh; the destructor cancels what is left in it.
    loads.calls.removeIf([](const HelperCall& call) { return call.isFinished(); });
    loads.calls.append(services_.helper.run(request, this, [this, kind, order](const HelperResult& result) {
        // Looked up again from the kind, because the kindSide of the outer method is a local that
        // may be gone when the answer comes.
        Side answered = side(kind);
        // An answer older than one already applied would put older rows over newer ones.
        if (order > answered.loads.applied) {
            // A failure counts as applied too, so an older success that arrives after it no longer
            // changes the rows or the error.
            answered.loads.applied = order;
            if (result.succeeded())
                applyList(answered, result.response().details);
            else
                answered.error.set(result.error().errorDescription());
        }
        // Only the newest load turns the flag off: the answer to load 1 leaves it on while load 2
        // is still running.
        if (order == answered.loads.issued) answered.loading.set(false);
    }));
}

void ContextRecordsState::applyList(Side& kindSide, const JSONObject& details) {
    QList<ContextRecord> rows;
    const QString rowsKey = kindSide.isThread ? QStringLiteral("threads") : QStringLiteral("memories");
    // A missing value or one that is not an array gives no rows, and elements that are not objects
    // are skipped.
    if (const JSONArray* elements = details.value(rowsKey).arrayValue()) {
        const StampDayWriter days;
        for (const JSONValue& element : *elements)
            if (const JSONObject* object = element.objectValue())
                rows.append(buildRecord(kindSide.isThread, *object, days));
    }
    // Without a count in the reply, the number of decoded rows is used for the headline.
    const qint64 shown = details.value(QStringLiteral("shown")).intValue().value_or(rows.size());
    // Must be read before the next line moves the rows away.
    const bool empty = rows.isEmpty();
    kindSide.records.setKeepingEqual(std::move(rows));
    if (kindSide.isThread) {
        const qint64 active = details.value(QStringLiteral("activeCount")).intValue().value_or(0);
        kindSide.headline.set(QString::number(shown) + QStringLiteral(" shown \u00B7 ") + QString::number(active) +
                              QStringLiteral(" active"));
    } else {
        // A missing total falls back to shown and so gives the "stored" form: 20 shown with a
        // total of 75 reads "20 of 75", while 20 without a total reads "20 stored".
        const qint64 total = details.value(QStringLiteral("total")).intValue().value_or(shown);
        kindSide.headline.set(shown < total ? QString::number(shown) + QStringLiteral(" of ") + QString::number(total)
                                            : QString::number(shown) + QStringLiteral(" stored"));
    }
    // Decided by the decoded rows and not by the reply's count. An answer with rows clears an
    // earlier failure or hint.
    if (empty)
        kindSide.error.set(kindSide.isThread ? noThreads : noMemories);
    else
        kindSide.error.set(std::nullopt);
}

bool ContextRecordsState::isMemoryQueryActive() const {
    return hasSearchableContextQuery(memoryQuery.get());
}

bool ContextRecordsState::isThreadQueryActive() const {
    return hasSearchableContextQuery(threadQuery.get());
}

void ContextRecordsState::scheduleContextSearch(const QString& kind) {
    Side kindSide = side(kind);
    // Both stages of the previous search end here, the waiting timer and the running call, so each
    // change of the text starts the pause anew.
    kindSide.search.pause.cancel();
    kindSide.search.call.cancel();
    const QString query = kindSide.query->trimmed();
    // Too short a query empties the results at once instead of after the pause; semanticAvailable
    // keeps its last value.
    if (!hasSearchableContextQuery(query)) {
        kindSide.hits.set({});
        kindSide.searchError.set(std::nullopt);
        kindSide.searching.set(false);
        return;
    }
    // The new id makes the earlier search outdated: its timer and its answer compare their own id
    // with this one before they do anything.
    const QUuid id = QUuid::createUuid();
    kindSide.search.id = id;
    // Narrows the kind to one of the two constants, since the text is later handed to the decoder
    // of the hits; anything but "thread" goes on as "memory".
    const QString sideKind = kindSide.isThread ? threadKind : memoryKind;
    kindSide.search.pause = services_.timers.schedule(searchPauseSeconds, this, [this, sideKind, query, id] {
        if (side(sideKind).search.id == id) runContextSearch(sideKind, query, id);
    });
}

void ContextRecordsState::runContextSearch(const QString& kind, const QString& query, const QUuid& id) {
    Side kindSide = side(kind);
    // Turned on when the helper run starts, not during the typing pause.
    kindSide.searching.set(true);
    HelperRequest request(QStringList{kindSide.isThread ? QStringLiteral("context-threads-search")
                                                        : QStringLiteral("context-memories-search"),
                                      QStringLiteral("--query"), query, QStringLiteral("--limit"), contextSearchLimit},
                          std::nullopt);
    kindSide.search.call = services_.helper.run(request, this, [this, kind, id](const HelperResult& result) {
        Side answered = side(kind);
        // An outdated answer leaves the searching flag alone as well, because the flag then
        // belongs to the newer search.
        if (answered.search.id != id) return;
        if (result.succeeded()) {
            const JSONObject& details = result.response().details;
            answered.hits.set(ContextSearchHit::decodeList(kind, details.value(QStringLiteral("hits"))));
            answered.semanticAvailable.set(
                details.value(QStringLiteral("semanticAvailable")).boolValue().value_or(false));
            answered.searchError.set(std::nullopt);
        } else if (!result.wasCancelled()) {
            // A failure keeps the earlier hits beside the message, and a cancelled run is not
            // reported as a failure.
            answered.searchError.set(result.error().errorDescription());
        }
        answered.searching.set(false);
    });
}

void ContextRecordsState::cancelDetailFetch() {
    // Raised before the cancel, so an answer delivered during or after it already finds its
    // generation outdated.
    ++detailGeneration_;
    detailCall_.cancel();
    detailCall_ = HelperCall();
}

void ContextRecordsState::openContextRecord(const ContextRecord& record, const QString& kind) {
    // Has to come before the fetch, which captures the generation this call leaves behind.
    cancelDetailFetch();
    contextDetailKind.set(kind);
    contextDetail.set(record);
    contextDetailError.set(std::nullopt);
    core_.copyNote.set(std::nullopt);
    fetchContextDetail(record, kind);
}

void ContextRecordsState::fetchContextDetail(const ContextRecord& record, const QString& kind) {
    contextDetailLoading.set(true);
    // The list's own subcommand serves here too, with --id in place of --limit.
    HelperRequest request(QStringList{listSubcommand(isContextThreadKind(kind)), QStringLiteral("--id"), record.id},
                          std::nullopt);
    const quint64 generation = detailGeneration_;
    detailCall_ = services_.helper.run(request, this, [this, generation, kind](const HelperResult& result) {
        // A newer open or a close owns the pane, its loading flag included.
        if (generation != detailGeneration_ || result.wasCancelled()) return;
        if (result.succeeded()) {
            // The details object is itself the record here, not an array under a key. A reply
            // without an id or a title is not taken, so the record shown since the open stays.
            ContextRecord full = buildRecord(isContextThreadKind(kind), result.response().details, StampDayWriter());
            if (!full.id.isEmpty() && !full.title.isEmpty()) contextDetail.set(std::move(full));
        } else {
            contextDetailError.set(result.error().errorDescription());
        }
        contextDetailLoading.set(false);
    });
}

void ContextRecordsState::closeContextDetail() {
    cancelDetailFetch();
    // Turned off by hand, because the outdated answer returns before it reaches the flag.
    contextDetailLoading.set(false);
    contextDetail.set(std::nullopt);
    contextDetailKind.set(std::nullopt);
    contextDetailError.set(std::nullopt);
    core_.copyNote.set(std::nullopt);
}

QString ContextRecordsState::groundedContext(const ContextRecord& record, const QString& label) {
    // A record t1 with label Thread, subtitle "active" and body "Text" gives "Thread t1 (active)",
    // a blank line, then Text between two lines of triple quotes. Without a body the title is
    // quoted instead.
    QString text = label + u' ' + record.id;
    if (!record.subtitle.isEmpty()) text += QStringLiteral(" (") + record.subtitle + u')';
    text += QStringLiteral("\n\n\"\"\"\n");
    text += record.body.isEmpty() ? record.title : record.body;
    text += QStringLiteral("\n\"\"\"");
    return text;
}

void ContextRecordsState::copyContextRecord(const ContextRecord& record) {
    // The label follows the open detail and not the record passed in; with no detail open it is
    // "Memory".
    const bool thread = contextDetailKind.get() && isContextThreadKind(*contextDetailKind.get());
    services_.desktop.clipboard.setPlainText(
        groundedContext(record, thread ? QStringLiteral("Thread") : QStringLiteral("Memory")));
    core_.copyNote.set(copiedAsContext);
}

void ContextRecordsState::revealContextRecord(const ContextRecord& record) {
    if (record.filePath && !record.filePath->isEmpty()) services_.desktop.fileRevealer.reveal(*record.filePath);
}
