// Opening, loading, closing and copying the knowledge entity in the detail column.
#include "controller/memories/graph_entity_state.h"

namespace {

// Loads one knowledge entity through three helper calls in turn: the entity, the memories found by
// searching for its id, and its passages. Each open or close raises loadToken_ through cancelLoad,
// and an answer writes nothing once its token is outdated. A failure of the first call ends the
// chain with an error, while the later two fail silently. graphEntityLoading stays on from the
// first request until finishLoad, or until a close.
constexpr qsizetype graphCopiedEdgeLimit = 12;
const QString graphMemoryKind = QStringLiteral("memory");

}  // namespace

GraphEntityState::GraphEntityState(const ControllerServices& services, CoreState& core, QObject* parent)
    : ModelState(parent), services_(services), core_(core) {}

GraphEntityState::~GraphEntityState() {
    // One handle is enough, because the three calls run one after the other and each takes over
    // loadCall_ from the one before.
    loadCall_.cancel();
}

bool GraphEntityState::graphRouteActive() const {
    return graphEntity.get() || graphEntityLoading.get() || graphEntityError.get();
}

void GraphEntityState::cancelLoad() {
    // The token rises first, so an answer arriving during or after the cancel is no longer
    // current.
    ++loadToken_;
    loadCall_.cancel();
    loadCall_ = HelperCall();
}

void GraphEntityState::openGraphEntity(const GraphEntity& entity) {
    cancelLoad();
    graphEntity.set(entity);
    graphEntityError.set(std::nullopt);
    // The hits and passages of the previous entity go at once, since new ones arrive only after
    // the entity itself has loaded.
    graphMentions.set({});
    graphPassages.set({});
    core_.copyNote.set(std::nullopt);
    // Reads the token after cancelLoad has raised it, so the whole new chain carries the new
    // value.
    fetchGraphEntity(entity.id, loadToken_);
}

void GraphEntityState::openGraphEntity(const QString& id) {
    const QString trimmed = id.trimmed();
    // A blank id changes nothing, and an entity that is already open stays open.
    if (trimmed.isEmpty()) return;
    // Only the id is known here, so a placeholder is shown until the fetched entity replaces it.
    openGraphEntity(GraphEntity::placeholder(trimmed));
}

HelperRequest GraphEntityState::entityRequest(QStringList arguments) const {
    return HelperRequest(std::move(arguments), helperTimeout);
}

void GraphEntityState::fetchGraphEntity(const QString& id, quint64 token) {
    graphEntityLoading.set(true);
    const HelperRequest request = entityRequest({QStringLiteral("context-graph-entity"), QStringLiteral("--id"), id,
                                                 QStringLiteral("--limit"), QStringLiteral("30")});
    loadCall_ = services_.helper.run(request, this, [this, id, token](const HelperResult& result) {
        if (!isCurrent(token)) return;
        if (result.succeeded()) {
            // A reply that cannot be read leaves the shown entity; the rest still loads.
            if (std::optional<GraphEntity> full = GraphEntity::decode(JSONValue(result.response().details)))
                graphEntity.set(std::move(*full));
            // Passes on the id the load began with, not one from the decoded entity, so all three
            // calls ask about the same id.
            loadGraphMentions(id, token);
        } else {
            graphEntityError.set(result.error().errorDescription());
            // The follow-up calls are skipped, so the chain has to be ended here for the loading
            // flag to go off.
            finishLoad(token);
        }
    });
}

void GraphEntityState::loadGraphMentions(const QString& id, quint64 token) {
    graphMentionsLoading.set(true);
    // Mentions come from the ordinary memory search, with the entity's id as the query text.
    const HelperRequest request = entityRequest({QStringLiteral("context-memories-search"), QStringLiteral("--query"),
                                                 id, QStringLiteral("--limit"), QStringLiteral("8")});
    loadCall_ = services_.helper.run(request, this, [this, id, token](const HelperResult& result) {
        if (!isCurrent(token)) return;
        // A failed search leaves the mentions empty and says nothing: the entity itself loaded.
        if (result.succeeded()) {
            graphMentions.set(
                ContextSearchHit::decodeList(graphMemoryKind, result.response().details.value(QStringLiteral("hits"))));
        }
        graphMentionsLoading.set(false);
        // Started whether or not the search succeeded, so missing mentions do not hold back the
        // passages.
        loadGraphPassages(id, token);
    });
}

void GraphEntityState::loadGraphPassages(const QString& id, quint64 token) {
    const HelperRequest request = entityRequest({QStringLiteral("context-graph-passages"), QStringLiteral("--entity"),
                                                 id, QStringLiteral("--limit"), QStringLiteral("5")});
    loadCall_ = services_.helper.run(request, this, [this, token](const HelperResult& result) {
        if (!isCurrent(token)) return;
        if (result.succeeded()) {
            QList<GraphPassage> passages;
            // Items that cannot be decoded are skipped and the others kept; a reply without the
            // array publishes an empty list.
            if (const JSONArray* items = result.response().details.value(QStringLiteral("items")).arrayValue())
                for (const JSONValue& item : *items)
                    if (std::optional<GraphPassage> passage = GraphPassage::decode(item))
                        passages.append(std::move(*passage));
            graphPassages.set(std::move(passages));
        }
        finishLoad(token);
    });
}

void GraphEntityState::finishLoad(quint64 token) {
    // Checked once more so that a load replaced in the meantime cannot drop the newer call's
    // handle or turn off its flag.
    if (!isCurrent(token)) return;
    loadCall_ = HelperCall();
    graphEntityLoading.set(false);
}

void GraphEntityState::closeGraphEntity() {
    cancelLoad();
    // The flags are cleared by hand, because the answers outdated by cancelLoad return before they
    // reach them.
    graphEntityLoading.set(false);
    graphEntity.set(std::nullopt);
    graphEntityError.set(std::nullopt);
    graphMentions.set({});
    graphMentionsLoading.set(false);
    graphPassages.set({});
    core_.copyNote.set(std::nullopt);
}

QString GraphEntityState::groundedContext(const GraphEntity& entity) {
    // An entity E1 of type tool with degree 14 gives "Knowledge E1 (tool · 14 relationships)", and
    // without a degree "Knowledge E1 (tool)".
    QString header = QStringLiteral("Knowledge ") + entity.id + QStringLiteral(" (") + entity.type;
    if (entity.degree)
        header += QStringLiteral(" \u00B7 ") + QString::number(*entity.degree) + QStringLiteral(" relationships");
    header += u')';
    QStringList lines{header, QString(), QStringLiteral("\"\"\"")};
    if (!entity.description.isEmpty()) lines.append(entity.description);
    // An entry equal to the main description is left out, so that text is not copied twice.
    for (const QString& description : entity.descriptions)
        if (description != entity.description) lines.append(description);
    // first() needs a count no larger than the list, hence the minimum: 15 edges give 12 lines, 3
    // edges give 3.
    for (const GraphRelationship& edge : entity.edges.first(std::min(entity.edges.size(), graphCopiedEdgeLimit)))
        lines.append(edge.contextLine());
    lines.append(QStringLiteral("\"\"\""));
    return lines.join(u'\n');
}

void GraphEntityState::copyGraphEntity(const GraphEntity& entity) {
    services_.desktop.clipboard.setPlainText(groundedContext(entity));
    core_.copyNote.set(copiedAsContext);
}
