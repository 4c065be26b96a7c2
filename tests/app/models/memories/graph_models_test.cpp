// The knowledge graph's status, entities, relationships and passages read out of the helper's
// replies: defaults, kinds that count as missing, the edge order and the derived lines.
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

#include "models/memories/graph_entity.h"
#include "models/memories/graph_status.h"
#include "support-app/printers.h"

namespace {

// Taking a QByteArray makes the + below join byte arrays; two plain character pointers could not
// be added. The key "v" lets a test pass a value that is not an object.
JSONValue graphJson(const QByteArray& json) {
    const QJsonDocument document = QJsonDocument::fromJson("{\"v\":" + json + "}");
    EXPECT_TRUE(document.isObject()) << json.constData();
    return JSONValue::fromJson(document.object().value("v"));
}

GraphStatus graphStatusOf(const QByteArray& json) {
    const JSONValue value = graphJson(json);
    // A value that is not an object is read as an empty one, which gives the same status as the
    // reply "{}".
    return GraphStatus::decode(value.objectValue() ? *value.objectValue() : JSONObject());
}

GraphEntity graphEntityOf(const QByteArray& json) {
    // An entity that does not decode is reported with its JSON, and an empty entity takes its
    // place so that the caller's checks can run.
    std::optional<GraphEntity> entity = GraphEntity::decode(graphJson(json));
    EXPECT_TRUE(entity) << json.constData();
    return entity.value_or(GraphEntity{});
}

TEST(GraphStatus, anEmptyReplyIsAMissingIndexThatInvitesABuild) {
    const GraphStatus status = graphStatusOf("{}");
    // Comparing with a default-built status ties the two together: a default changed in the
    // decoder but not in the struct, or the other way round, fails here.
    EXPECT_EQ(status, GraphStatus{});
    EXPECT_EQ(status.indexState, QStringLiteral("missing"));
    EXPECT_TRUE(status.invitesIndexBuild());
    EXPECT_EQ(status.lock.state, QStringLiteral("unknown"));
    EXPECT_EQ(status.processorLine(), QStringLiteral("No processor configured on this computer"));
}

TEST(GraphStatus, readsNestedObjectsWithoutCoercion) {
    // Values of the wrong kind are mixed in on purpose. 12.9 is cut to 12, the text "40" leaves
    // relationships without a value instead of 0, and the number 1 is not taken as true for
    // index_degraded. The owner host inside "source" wins over the one at the top.
    const GraphStatus status = graphStatusOf(R"({"entities": 12.9, "relationships": "40", "index_degraded": 1,
        "owner_host": "top", "source": {"owner_host": "studio", "is_owner": true, "index_host_mismatch": true},
        "queue": {"pending": 3, "oldest_pending_age_s": 61}, "budget": {"used": 5, "cap": 100},
        "lock": {"state": "exclusive", "owner_pid": 77}, "processor": {"state": "active", "cadence_s": 300},
        "build": {"state": "done", "build_seq": 4, "wall_s": 1.5}, "last_run": "x"})");
    EXPECT_EQ(status.entities, 12);
    EXPECT_FALSE(status.relationships);
    EXPECT_FALSE(status.indexDegraded);
    EXPECT_EQ(status.ownerHost, QStringLiteral("studio"));
    EXPECT_EQ(status.isOwner, true);
    EXPECT_TRUE(status.indexHostMismatch);
    EXPECT_EQ(status.queuePending, 3);
    EXPECT_EQ(status.oldestPendingAgeSeconds, 61);
    EXPECT_EQ(status.budgetCap, 100);
    // The lock's third member was not in the reply and stays without a value.
    EXPECT_EQ(status.lock, (GraphLock{QStringLiteral("exclusive"), 77, std::nullopt}));
    EXPECT_EQ(status.processorCadenceSeconds, 300);
    ASSERT_TRUE(status.build);
    EXPECT_EQ(status.build->buildSeq, 4);
    EXPECT_EQ(status.build->wallSeconds, 1.5);
    // Text in place of an object gives no receipt at all. An empty object, as in the next check,
    // does give one, filled with defaults.
    EXPECT_FALSE(status.lastRun);
    EXPECT_EQ(IndexBuildReceipt::decode(graphJson("{}")), IndexBuildReceipt{});
}

TEST(GraphStatus, buildInvitationAndProcessorLineFollowTheirWords) {
    struct Case {
        const char* json;
        bool invites;
        const char* line;
    };
    // A stale or missing index invites a build; "source_missing" and "ready" do not. The last two
    // cases name no index state and invite one because the default is "missing". A processor state
    // without a sentence of its own is put after "Processor" as it is, so an empty state leaves a
    // trailing space.
    const Case cases[] = {
        {R"({"index_state": "stale", "processor": {"state": "none"}})", true, "No processor configured on this computer"},
        {R"({"index_state": "source_missing", "processor": {"state": "running"}})", false, "Processor running"},
        {R"({"index_state": "ready", "processor": {"state": ""}})", false, "Processor "},
        {R"({"index_state": "ready", "processor": {"state": "Active"}})", false, "Processor Active"},
        {R"({"processor": {"state": "stalled"}})", true, "Processor stalled: a run started and never finished"},
        {R"({"processor": {"state": "installed-idle"}})", true, "Processor installed, no run recorded yet"},
    };
    for (const Case& c : cases) {
        const GraphStatus status = graphStatusOf(c.json);
        EXPECT_EQ(status.invitesIndexBuild(), c.invites) << c.json;
        EXPECT_EQ(status.processorLine(), QString::fromUtf8(c.line)) << c.json;
    }
}

TEST(GraphEntity, edgesSortByWeightHighestFirstAndKeepTiesInReplyOrder) {
    // Two of the seven edges are dropped, the one with an empty target and the one whose source is
    // a number. An edge without a weight sorts as if it had 0, so "none" and "zero" tie and keep
    // the order of the reply, both ahead of -1.
    const GraphEntity entity = graphEntityOf(R"({"id": "A", "edges": [
        {"source": "A", "target": "w02", "weight": 0.2}, {"source": "A", "target": "none"},
        {"source": "A", "target": "w09", "weight": 0.9}, {"source": "A", "target": "neg", "weight": -1},
        {"source": "A", "target": "zero", "weight": 0}, {"source": "A", "target": ""},
        {"source": 1, "target": "B"}]})");
    QStringList targets;
    for (const GraphRelationship& edge : entity.edges) targets << edge.target;
    EXPECT_EQ(targets, (QStringList{"w09", "w02", "none", "zero", "neg"}));
    // Sorting does not fill in the weight: "none", now third, still has no value and can be told
    // apart from a real 0.
    EXPECT_FALSE(entity.edges.at(2).weight);
}

TEST(GraphEntity, relationshipIdentityAndFarEnd) {
    // These edges are built directly, without JSON, as identity and far end depend on the two ids
    // alone.
    const GraphRelationship ab{QStringLiteral("A"), QStringLiteral("B"), std::nullopt, QString()};
    const GraphRelationship ba{QStringLiteral("B"), QStringLiteral("A"), std::nullopt, QString()};
    const GraphRelationship aa{QStringLiteral("A"), QStringLiteral("A"), std::nullopt, QString()};
    // The separator is the control character U+001F. The escape takes exactly four hex digits, so
    // the B after it is the target's id. The id keeps the direction, and A to B differs from B to
    // A.
    EXPECT_EQ(ab.id(), QStringLiteral("A\u001FB"));
    EXPECT_NE(ab.id(), ba.id());
    EXPECT_EQ(ab.other(QStringLiteral("B")), QStringLiteral("A"));
    EXPECT_EQ(ab.other(QStringLiteral("A")), QStringLiteral("B"));
    // An id that is neither end gets the source back, not an empty text. For an edge from A to
    // itself, the far end is A.
    EXPECT_EQ(ab.other(QStringLiteral("C")), QStringLiteral("A"));
    EXPECT_EQ(aa.other(QStringLiteral("A")), QStringLiteral("A"));
}

TEST(GraphEntity, descriptionsKeepTheFirstSixTexts) {
    EXPECT_EQ(graphEntityOf(R"({"id": "A", "descriptions": ["1","2","3","4","5","6","7","8"]})").descriptions,
              (QStringList{"1", "2", "3", "4", "5", "6"}));
    // Values that are not text are dropped, but an empty text is kept here, unlike an empty id
    // elsewhere.
    EXPECT_EQ(graphEntityOf(R"({"id": "A", "descriptions": [1, "t", null, ""]})").descriptions,
              (QStringList{"t", ""}));
}

TEST(GraphEntity, emptyIdsAreDroppedAndCreationTimesBecomeStamps) {
    EXPECT_FALSE(GraphEntity::decode(graphJson(R"({"id": ""})")));
    EXPECT_FALSE(GraphPassage::decode(graphJson(R"({"excerpt": "x"})")));
    // The creation time is in milliseconds: 1700000000000 is 22:13:20 UTC on 14 November 2023,
    // written without its seconds. The neighbor with an empty id is left out, and the other one,
    // sent without a name, gets an empty text in that place.
    const GraphEntity entity = graphEntityOf(
        R"({"id": "A", "neighbors": [{"id": ""}, {"id": "B", "degree": 2}], "created_at": 1700000000000})");
    EXPECT_EQ(entity.neighbors, (QList<GraphNeighbor>{{QStringLiteral("B"), QString(), 2}}));
    EXPECT_EQ(entity.createdAt, QStringLiteral("2023-11-14 22:13"));
    // A creation time of 0 counts as not known, so no stamp from 1970 appears.
    EXPECT_FALSE(graphEntityOf(R"({"id": "A", "created_at": 0})").createdAt);
}

TEST(GraphEntity, sourceLineFollowsTheSourceStatus) {
    struct Case {
        const char* json;
        std::optional<QString> line;
    };
    // The status alone decides whether there is a line and how it is worded. Missing counts read
    // as 0, which gives "0 of 0 resolved". A status without its own wording, such as "pending", is
    // appended as it stands.
    const Case cases[] = {
        {R"({"id": "A"})", std::nullopt},
        {R"({"id": "A", "source_status": "resolved"})", QStringLiteral("Source records: 0 of 0 resolved")},
        {R"({"id": "A", "source_status": "partial", "source_count": 5, "source_resolved": 2})",
         QStringLiteral("Source records: 2 of 5 resolved; the rest have no document id in the archive")},
        {R"({"id": "A", "source_status": "unresolved", "source_count": 7})",
         QStringLiteral("Source records: none of 7 carry a document id in the archive")},
        {R"({"id": "A", "source_status": "pending"})", QStringLiteral("Source records: pending")},
    };
    for (const Case& c : cases) EXPECT_EQ(graphEntityOf(c.json).sourceLine(), c.line) << c.json;
}

TEST(GraphEntity, aPlaceholderCarriesItsIdAndTypeOnly) {
    // An empty id is replaced by a visible word, while the type is taken over. No source status is
    // set, which is why there is no source line either.
    const GraphEntity unnamed = GraphEntity::placeholder(QString(), QStringLiteral("person"));
    EXPECT_EQ(unnamed.id, QStringLiteral("(unnamed)"));
    EXPECT_EQ(unnamed.type, QStringLiteral("person"));
    EXPECT_TRUE(unnamed.edges.isEmpty());
    EXPECT_FALSE(unnamed.sourceLine());
}

TEST(GraphPassage, readsItsSourceObject) {
    // Title and date sit in the nested "source" object, while the passage's own id comes from
    // "chunk_id" outside it. A source that names no document leaves docID without a value.
    const std::optional<GraphPassage> passage = GraphPassage::decode(
        graphJson(R"({"chunk_id": "c1", "order": 2, "source": {"title": "Standup", "date": "2024-05-06"}})"));
    ASSERT_TRUE(passage);
    EXPECT_EQ(passage->id(), QStringLiteral("c1"));
    EXPECT_EQ(passage->order, 2);
    EXPECT_EQ(passage->sourceTitle, QStringLiteral("Standup"));
    EXPECT_FALSE(passage->docID);
}

}  // namespace
