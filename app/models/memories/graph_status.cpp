// Reading the knowledge graph's status, its store lock and its index build receipts.
#include "models/memories/graph_status.h"

namespace {

// Reads keys of one object; a missing object reads every key as missing.
class GraphFields {
public:
    // Null is allowed here and stands for an absent or non-object value, so decoders can build a
    // reader first and read fields without checking each time.
    explicit GraphFields(const JSONObject* object) : object_(object) {}
    // Opens one nested section of the reply. If the key is absent or holds another kind, the
    // reader has no object, and each field read from that section falls back on its own while the
    // other sections still decode.
    static GraphFields of(const JSONObject& parent, const char* key) {
        return GraphFields(parent.value(QLatin1String(key)).objectValue());
    }

    // The null check sits here alone because text, integer and flag go through this method; a
    // reader that bypassed it would need its own check.
    JSONValue value(const char* key) const { return object_ ? object_->value(QLatin1String(key)) : JSONValue(); }
    std::optional<QString> text(const char* key) const { return value(key).stringValue(); }
    std::optional<qint64> integer(const char* key) const { return value(key).intValue(); }
    std::optional<bool> flag(const char* key) const { return value(key).boolValue(); }

private:
    // Borrowed, not owned: a reader must not be used after the object it points to is gone.
    const JSONObject* object_;
};

}  // namespace

GraphLock GraphLock::decode(const JSONValue& value) {
    const GraphFields fields(value.objectValue());
    GraphLock lock;
    // The fallback is the member's own initial value, so the default word is written once, in the
    // struct, and a change there takes effect here too.
    lock.state = fields.text("state").value_or(lock.state);
    lock.ownerPID = fields.integer("owner_pid");
    lock.error = fields.text("error");
    return lock;
}

// Unlike the lock, a receipt can be absent: a reply without one gives nothing, while an empty
// object gives a receipt whose state is "unknown". Callers can tell the two apart.
std::optional<IndexBuildReceipt> IndexBuildReceipt::decode(const JSONValue& value) {
    const JSONObject* object = value.objectValue();
    if (!object) return std::nullopt;
    const GraphFields fields(object);
    IndexBuildReceipt receipt;
    receipt.state = fields.text("state").value_or(receipt.state);
    receipt.reason = fields.text("reason");
    receipt.startedAt = fields.text("started_at");
    receipt.endedAt = fields.text("ended_at");
    receipt.pid = fields.integer("pid");
    receipt.host = fields.text("host");
    receipt.error = fields.text("error");
    // Read as a double, so a fraction of a second survives; the counts around it are read as
    // integers.
    receipt.wallSeconds = fields.value("wall_s").doubleValue();
    receipt.nodeCount = fields.integer("node_count");
    receipt.edgeCount = fields.integer("edge_count");
    receipt.buildSeq = fields.integer("build_seq");
    receipt.peakRssMB = fields.integer("peak_rss_mb");
    return receipt;
}

// Fills the status section by section, and no section depends on another. Fields with a default in
// the struct keep it when their key is missing; the optional ones stay empty, so a count that was
// not sent never looks like a count of 0.
GraphStatus GraphStatus::decode(const JSONObject& details) {
    const GraphFields top(&details);
    GraphStatus status;
    status.entities = top.integer("entities");
    status.relationships = top.integer("relationships");
    status.sourceUpdatedAt = top.text("source_updated_at");
    status.indexBuiltAt = top.text("index_built_at");
    status.indexState = top.text("index_state").value_or(status.indexState);
    // A missing flag counts as false here and for the host mismatch, whereas isOwner stays
    // optional so that "not the owner" and "not told" remain different answers.
    status.indexDegraded = top.flag("index_degraded").value_or(false);

    const GraphFields source = GraphFields::of(details, "source");
    status.ownerHost = source.text("owner_host");
    status.thisHost = source.text("this_host");
    status.isOwner = source.flag("is_owner");
    status.ownerState = source.text("owner_state");
    status.indexBuiltOnHost = source.text("index_built_on_host");
    status.indexHostMismatch = source.flag("index_host_mismatch").value_or(false);

    const GraphFields queue = GraphFields::of(details, "queue");
    status.queueLiveTotal = queue.integer("live_total");
    status.queuePending = queue.integer("pending");
    status.queueFailed = queue.integer("failed");
    status.queueDeferred = queue.integer("deferred");
    status.oldestPendingAt = queue.text("oldest_pending_at");
    status.oldestPendingAgeSeconds = queue.integer("oldest_pending_age_s");
    status.missingSources = queue.integer("missing_sources");
    status.conflictCopies = queue.integer("conflict_copies");

    const GraphFields budget = GraphFields::of(details, "budget");
    status.budgetUsed = budget.integer("used");
    status.budgetCap = budget.integer("cap");

    // The raw value is passed on even when the key is missing, because GraphLock::decode turns
    // that into the unknown lock.
    status.lock = GraphLock::decode(top.value("lock"));

    const GraphFields processor = GraphFields::of(details, "processor");
    status.processorState = processor.text("state");
    status.processorCadenceSeconds = processor.integer("cadence_s");
    status.processorLastRunAt = processor.text("last_run_at");
    status.processorLastOutcome = processor.text("last_outcome");

    status.build = IndexBuildReceipt::decode(top.value("build"));
    status.lastRun = IndexBuildReceipt::decode(top.value("last_run"));
    return status;
}

QString GraphStatus::processorLine() const {
    // The first row doubles as the answer for a missing state, so "none" has to stay at the top
    // when rows are added or sorted.
    static const std::pair<const char*, const char*> lines[] = {
        {"none", "No processor configured on this computer"},
        {"installed-idle", "Processor installed, no run recorded yet"},
        {"cadence_unknown", "Processor installed; cadence not readable"},
        {"active", "Processor active"},
        {"contended", "Processor contended: another ingest holds the lock"},
        {"misconfigured", "Processor misconfigured; check its login service"},
        {"stale", "Processor installed; its last run is older than its cadence"},
        {"stalled", "Processor stalled: a run started and never finished"},
        {"failed", "Processor last run failed"},
    };
    if (!processorState) return QString::fromLatin1(lines[0].second);
    // The match is exact and case-sensitive: "stalled" finds its row, while "Stalled" would fall
    // through to the last line.
    for (const auto& [word, line] : lines)
        if (*processorState == QLatin1String(word)) return QString::fromLatin1(line);
    // A word the table does not know is still shown, so a state of "paused" reads "Processor
    // paused".
    return QStringLiteral("Processor ") + *processorState;
}

// Only the state word counts; a degraded index or a host mismatch does not make this true by
// itself.
bool GraphStatus::invitesIndexBuild() const {
    return indexState == QLatin1String("missing") || indexState == QLatin1String("stale");
}
