// The Memories page's operation table: every row's argument list and time limit, the number,
// text and learning-kind rules, and the values refused before anything runs.
#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

#include "controller/memories/memories_page_operations.h"
#include "support-app/printers.h"

namespace {

using memories_page::helperOps;

// Checks how page operations become helper command lines, without running a helper. An operation
// is looked up by name, its builder is given JSON arguments, and the result holds either an
// argument list or the key of the value it refused. Unsuitable optional values fall back, are
// clamped or are left out, while bad identifiers and patches stop the build. The rules for
// numbers, text and learning kinds are then tested on their own, since the builders' results
// depend on them.
QJsonObject pageArgs(const char* json) {
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray(json));
    EXPECT_TRUE(document.isObject()) << json;
    return document.object();
}

// Finds the builder by the operation's exact name and calls it with the parsed arguments, as one
// step for both the accepting and the refusing tests.
memories_page::HelperOperation buildPageOperation(const char* op, const char* argsJSON) {
    const auto builder = helperOps().constFind(QString::fromLatin1(op));
    EXPECT_NE(builder, helperOps().constEnd()) << op;
    return (*builder)(pageArgs(argsJSON));
}

// The accepted form is evt_ and sixteen lowercase hex digits; the refusal test shows that capitals
// and fifteen or seventeen digits fail.
const QString pageEventId = QStringLiteral("evt_0123456789abcdef");

TEST(MemoriesPageOperations, everyRowBuildsItsArgumentListAndTimeLimit) {
    struct Row {
        // Several rows may share an operation, to show its defaults and its limits separately.
        const char* op;
        const char* args;
        // The complete expected list. Order counts, and so does absence: an argument that should
        // have been left out fails the row.
        QStringList argv;
        // In seconds, looked up by name apart from the builder, so each operation has one limit
        // whatever its arguments are.
        double timeout;
    };
    // Numbers are clamped (days 5000 to 3650, limit -4 to 1, interval 60 to 900) and cut to whole
    // ones (7.9 to 7); text such as "25" gives the default. Flags need a real boolean, so "true"
    // does not confirm a merge or enable the schedule. Text is cut too: the decision keeps 16
    // characters, "accept and more ". Passages use the source and target pair when both are text,
    // otherwise the entity.
    const Row rows[] = {
        {"status", "{}", {"status"}, 30},
        {"learning.list", "{}", {"context-learning", "--limit", "50", "--days", "90"}, 30},
        {"learning.list", R"({"limit": 3, "days": 5000, "kind": " saved ,\tused ", "sinceTs": "2025-01-01",
                             "sinceEventId": "evt_0123456789abcdef"})",
         {"context-learning", "--limit", "3", "--days", "3650", "--kind", "saved,used", "--since-ts", "2025-01-01",
          "--since-event-id", "evt_0123456789abcdef"},
         30},
        {"learning.list", R"({"kind": "saved,,used", "sinceTs": 5, "sinceEventId": ""})",
         {"context-learning", "--limit", "50", "--days", "90", "--kind", "saved,used"}, 30},
        {"learning.list", R"({"sinceTs": ""})", {"context-learning", "--limit", "50", "--days", "90"}, 30},
        {"learning.review", R"({"limit": 999})", {"context-learning", "--to-review", "--limit", "200"}, 30},
        {"learning.event", R"({"id": "evt_0123456789abcdef"})", {"context-learning", "--id", pageEventId}, 30},
        {"learning.status", "{}", {"context-learning-status"}, 30},
        {"learning.decide", R"({"id": "evt_0123456789abcdef", "decision": "accept\nand more text"})",
         {"context-learning-decide", "--id", pageEventId, "--decision", "accept and more "}, 30},
        {"learning.decide", R"({"id": "lesson-7", "decision": "reject"})",
         {"context-learning-decide", "--id", "lesson-7", "--decision", "reject"}, 30},
        {"memories.list", R"({"limit": 500})", {"context-memories", "--limit", "50"}, 30},
        {"memories.list", R"({"limit": 0})", {"context-memories", "--limit", "1"}, 30},
        {"memories.list", R"({"limit": -4})", {"context-memories", "--limit", "1"}, 30},
        {"memories.list", R"({"limit": 7.9})", {"context-memories", "--limit", "7"}, 30},
        {"memories.list", R"({"limit": "25"})", {"context-memories", "--limit", "50"}, 30},
        {"memories.search", R"({"q": "tea"})", {"context-memories-search", "--query", "tea", "--limit", "20"}, 30},
        {"memories.search", R"({"limit": 80})", {"context-memories-search", "--query", "", "--limit", "50"}, 30},
        {"memory.detail", R"({"id": "file_memory/a.md"})", {"context-memories", "--id", "file_memory/a.md"}, 30},
        {"graph.status", "{}", {"context-graph-status"}, 30},
        {"profile.owner", "{}", {"context-profile-owner"}, 30},
        {"profile.owner.set", R"({"name": "Ana", "expected": 4})",
         {"context-profile-owner", "--name", "Ana", "--expected", ""}, 30},
        {"graph.search", R"({"q": "x", "limit": 31})", {"context-graph-search", "--query", "x", "--limit", "30"}, 30},
        {"graph.entity", R"({"id": "e1"})",
         {"context-graph-entity", "--id", "e1", "--limit", "30", "--offset", "0"}, 30},
        {"graph.entity", R"({"id": "e1", "limit": 2, "offset": 100001})",
         {"context-graph-entity", "--id", "e1", "--limit", "2", "--offset", "100000"}, 30},
        {"graph.passages", R"({"source": "a", "target": "b", "entity": "c"})",
         {"context-graph-passages", "--limit", "5", "--relation-a", "a", "--relation-b", "b"}, 30},
        {"graph.passages", R"({"source": "a", "entity": "c", "limit": 2})",
         {"context-graph-passages", "--limit", "2", "--entity", "c"}, 30},
        {"graph.passages", R"({"source": "a", "target": 3, "entity": "c"})",
         {"context-graph-passages", "--limit", "5", "--entity", "c"}, 30},
        {"graph.build", "{}", {"context-graph-index-build"}, 45},
        {"graph.ingest", "{}", {"context-graph-ingest", "--limit", "10"}, 30},
        {"graph.setup", "{}", {"context-graph-setup"}, 35},
        {"graph.setup.sources", R"({"action": "addition", "path": "/notes"})",
         {"context-graph-setup-sources", "--action", "addition", "--path", "/notes"}, 30},
        {"graph.setup.owner", "{}", {"context-graph-setup-owner"}, 30},
        {"graph.sample", R"({"limit": 9})", {"context-graph-ingest-sample", "--limit", "3"}, 110},
        {"graph.ask", R"({"q": "who?"})", {"context-graph-ask", "--q", "who?"}, 170},
        {"graph.progress", "{}", {"context-graph-ingest-progress"}, 30},
        {"graph.setup.embedding", "{}", {"context-graph-setup-embedding"}, 110},
        {"graph.setup.embedding", R"({"provider": "", "local_only": false, "model": "m", "fetch": false})",
         {"context-graph-setup-embedding", "--local-only", "false", "--model", "m"}, 110},
        {"graph.setup.embedding", R"({"provider": "ollama", "localOnly": true, "fetch": true})",
         {"context-graph-setup-embedding", "--provider", "ollama", "--fetch"}, 110},
        {"graph.setup.extraction", R"({"tier": "balanced"})", {"context-graph-setup-extraction", "--tier", "balanced"}, 30},
        {"memory.review", R"({"id": "m1", "decision": "keep", "note": ""})",
         {"context-memory-review", "--id", "m1", "--decision", "keep"}, 30},
        {"memory.review", R"({"id": "m1", "note": "why"})",
         {"context-memory-review", "--id", "m1", "--decision", "", "--note", "why"}, 30},
        {"memory.guardrails", "{}", {"context-memory-guardrails"}, 30},
        {"memory.guardrails.set", R"({"patch": "{\"maxAge\": 30}"})",
         {"context-memory-guardrails", "--json", "{\"maxAge\": 30}"}, 30},
        {"graph.merge.preview", R"({"source": "a", "target": "b"})",
         {"context-graph-merge-preview", "--source", "a", "--target", "b"}, 30},
        {"graph.merge", R"({"source": "a", "target": "b", "confirm": "true", "rule": {"keep": "a"}})",
         {"context-graph-merge", "--source", "a", "--target", "b", "--rule", "{\"keep\":\"a\"}"}, 30},
        {"graph.merge", R"({"source": "a", "target": "b", "confirm": true, "rule": [1]})",
         {"context-graph-merge", "--source", "a", "--target", "b", "--confirm"}, 30},
        {"graph.merge.status", "{}", {"context-graph-merge-status"}, 30},
        {"graph.duplicates", "{}", {"context-graph-duplicates", "--limit", "25"}, 50},
        {"memory.guardrails.run", R"({"llm": false})",
         {"context-memory-guardrails-run", "--days", "30", "--llm", "false"}, 430},
        {"memory.guardrails.run", R"({"apply": true, "days": 2})",
         {"context-memory-guardrails-run", "--days", "2", "--apply"}, 430},
        {"graph.schedule", "{}", {"context-graph-schedule", "--enabled", "false", "--interval-s", "3600"}, 30},
        {"graph.schedule", R"({"enabled": true, "intervalS": 60})",
         {"context-graph-schedule", "--enabled", "true", "--interval-s", "900"}, 30},
        {"graph.schedule", R"({"enabled": "true", "intervalS": 100000})",
         {"context-graph-schedule", "--enabled", "false", "--interval-s", "86400"}, 30},
    };
    // A set, so that operations with several rows are counted once.
    QSet<QString> covered;
    for (const Row& row : rows) {
        const memories_page::HelperOperation operation = buildPageOperation(row.op, row.args);
        EXPECT_FALSE(operation.invalidKey) << row.op << " " << row.args;
        EXPECT_EQ(operation.arguments, row.argv) << row.op << " " << row.args;
        EXPECT_EQ(memories_page::timeoutFor(QString::fromLatin1(row.op)), row.timeout) << row.op;
        covered.insert(QString::fromLatin1(row.op));
    }
    // Together these two counts tie the rows to the table: an operation added without a row here,
    // or removed, breaks the test.
    EXPECT_EQ(covered.size(), 34);
    EXPECT_EQ(helperOps().size(), 34);
    // Names the table does not know, including a known name with a wrong capital, get the general
    // limit of 30.
    EXPECT_EQ(memories_page::timeoutFor(QStringLiteral("copy")), 30);
    EXPECT_EQ(memories_page::timeoutFor(QStringLiteral("Graph.ask")), 30);
    EXPECT_FALSE(helperOps().contains(QStringLiteral("Status")));
}

// A value is first cut to its integer part, or replaced by the fallback of 50 when it has none
// that fits, and then clamped to 1 to 100.
TEST(MemoriesPageOperations, boundedTakesTheIntegerPartOrTheFallbackAndClamps) {
    struct Case {
        QJsonValue value;
        // Text and not a number, because the result goes straight into an argument list.
        const char* result;
    };
    // Beyond the 64-bit range, so both signs give the fallback and not the nearest bound.
    const double huge = 1e300;
    // The border lies at 2^63: 9223372036854775808.0 no longer fits and gives 50, while 1e18 fits
    // and is clamped to 100. Booleans, objects, null and text are not converted. Infinity and NaN
    // also end at the fallback.
    const Case cases[] = {
        {QJsonValue(7), "7"},
        {QJsonValue(7.9), "7"},
        {QJsonValue(-2.9), "1"},
        {QJsonValue(QStringLiteral("25")), "50"},
        {QJsonValue(), "50"},
        {QJsonValue(QJsonValue::Undefined), "50"},
        {QJsonValue(true), "50"},
        {QJsonValue(QJsonObject()), "50"},
        {QJsonValue(huge), "50"},
        {QJsonValue(-huge), "50"},
        {QJsonValue(9223372036854775808.0), "50"},
        {QJsonValue(std::numeric_limits<double>::infinity()), "50"},
        {QJsonValue(std::nan("")), "50"},
        {QJsonValue(1e18), "100"},
        {QJsonValue(qint64(-9223372036854775807LL)), "1"},
    };
    for (const Case& entry : cases)
        EXPECT_EQ(memories_page::bounded(entry.value, 50, 1, 100), QString::fromLatin1(entry.result))
            << entry.value.toVariant().toString().toStdString();
    // A range that includes negative numbers shows the cut itself: -2.9 goes toward zero to -2,
    // not down to -3. In the table above the clamp to 1 hides this.
    EXPECT_EQ(memories_page::bounded(QJsonValue(-2.9), 0, -10, 10), "-2");
}

// The limit counts characters as the user sees them. Line feeds become spaces, and spaces at
// either end are kept and counted.
TEST(MemoriesPageOperations, textCutsGraphemesAndTurnsLineFeedsIntoSpaces) {
    EXPECT_EQ(memories_page::text(QJsonValue(QStringLiteral("a\nb\n")), 10), "a b ");
    // The leading space uses up one of the three places, so "c" is lost along with the last space.
    EXPECT_EQ(memories_page::text(QJsonValue(QStringLiteral(" abc ")), 3), " ab");
    // Two accented letters are four code units; a cut by units would have kept one letter, not
    // two.
    EXPECT_EQ(memories_page::text(QJsonValue(QStringLiteral("e\u0301e\u0301e\u0301")), 2), "e\u0301e\u0301");
    // Two emoji joined by U+200D are five code units but one visible character, so the cut must
    // not split them.
    EXPECT_EQ(memories_page::text(QJsonValue(QStringLiteral("\U0001F469\u200D\U0001F4BBx")), 1),
              "\U0001F469\u200D\U0001F4BB");
    // Values that are not text give an empty string; the number is not written out as "5".
    EXPECT_EQ(memories_page::text(QJsonValue(5), 10), "");
    EXPECT_EQ(memories_page::text(QJsonValue(), 10), "");
    EXPECT_EQ(memories_page::text(QJsonValue(QString()), 10), "");
}

// One unacceptable part rejects the whole filter, so a misspelt kind cannot quietly narrow or
// widen the list.
TEST(MemoriesPageOperations, learningKindKeepsAWholeValidFilterOrNothing) {
    struct Case {
        QJsonValue value;
        // Empty means that no filter is passed on, as opposed to a filter that matches nothing.
        std::optional<QString> result;
    };
    // Parts that are fully empty are skipped, but one made of a space is refused. Spaces around a
    // name are trimmed, U+00A0 included, while a line feed is not accepted. Repeats stay and
    // capitals fail. The length is measured before trimming: 5 + 155 = 160 passes, 161 does not.
    const Case cases[] = {
        {QJsonValue(QStringLiteral(" saved , used ")), QStringLiteral("saved,used")},
        {QJsonValue(QStringLiteral("saved,,used")), QStringLiteral("saved,used")},
        {QJsonValue(QStringLiteral("used,used,\u00A0pruned")), QStringLiteral("used,used,pruned")},
        {QJsonValue(QStringLiteral("captured")), QStringLiteral("captured")},
        {QJsonValue(QStringLiteral("Saved")), std::nullopt},
        {QJsonValue(QStringLiteral("saved, ,used")), std::nullopt},
        {QJsonValue(QStringLiteral(",,")), std::nullopt},
        {QJsonValue(QStringLiteral("saved,\nused")), std::nullopt},
        {QJsonValue(QStringLiteral("saved,bogus")), std::nullopt},
        {QJsonValue(QString()), std::nullopt},
        {QJsonValue(3), std::nullopt},
        {QJsonValue(QStringLiteral("saved") + QString(155, u' ')), QStringLiteral("saved")},
        {QJsonValue(QStringLiteral("saved") + QString(156, u' ')), std::nullopt},
    };
    for (const Case& entry : cases)
        EXPECT_EQ(memories_page::learningKind(entry.value), entry.result) << entry.value.toString().toStdString();
    // Pins the number of known kinds, so adding or removing one has to be done knowingly here as
    // well.
    EXPECT_EQ(memories_page::learningKinds().size(), 13);
}

// These values would name a record or change settings, so they are refused and not cut or replaced
// by a default.
TEST(MemoriesPageOperations, unacceptableIdentifiersAreRefusedAndNothingIsBuilt) {
    struct Case {
        const char* op;
        const char* args;
        // The name of the argument at fault, from which the message shown to the page is made.
        const char* key;
    };
    // One character over the limit of 200. Both long strings must stay alive during the loop,
    // because the cases hold pointers into them.
    const QByteArray longId = "{\"id\": \"" + QByteArray(201, 'a') + "\"}";
    // Once its escapes are decoded the patch is 16,000 letters plus nine characters of JSON around
    // them, so 16,009.
    const QByteArray longPatch = "{\"patch\": \"{\\\"a\\\": \\\"" + QByteArray(16000, 'a') + "\\\"}\"}";
    // An identifier must be non-empty text without control characters or a leading dash. Passages
    // show which key gets the blame: with source and target both given as text the pair is
    // checked, even when source is empty, and otherwise entity is. A patch has to be text that
    // itself parses as a JSON object, so an array, broken JSON or a direct object fails.
    const Case cases[] = {
        {"memory.detail", R"({"id": "a\nb"})", "id"},
        {"memory.detail", longId.constData(), "id"},
        {"memory.detail", "{}", "id"},
        {"memory.detail", R"({"id": ""})", "id"},
        {"memory.detail", R"({"id": 42})", "id"},
        {"memory.detail", R"({"id": "--all"})", "id"},
        {"memory.detail", R"({"id": "a\u0007"})", "id"},
        {"learning.event", "{}", "id"},
        {"learning.event", R"({"id": "evt_0123456789ABCDEF"})", "id"},
        {"learning.event", R"({"id": "evt_0123456789abcde"})", "id"},
        {"learning.event", R"({"id": "evt_0123456789abcdef0"})", "id"},
        {"learning.decide", R"({"id": "--lesson", "decision": "accept"})", "id"},
        {"learning.decide", R"({"id": "lesson\n7", "decision": "accept"})", "id"},
        {"learning.decide", R"({"decision": "accept"})", "id"},
        {"learning.list", R"({"sinceEventId": "evt_1"})", "sinceEventId"},
        {"graph.entity", R"({"id": "-x"})", "id"},
        {"graph.passages", R"({"entity": ""})", "entity"},
        {"graph.passages", "{}", "entity"},
        {"graph.passages", R"({"source": "", "target": "b"})", "source"},
        {"graph.passages", R"({"source": "a", "target": "-b"})", "target"},
        {"graph.merge.preview", R"({"source": "a"})", "target"},
        {"graph.merge", R"({"source": "a\tb", "target": "b"})", "source"},
        {"memory.review", R"({"decision": "keep"})", "id"},
        {"memory.guardrails.set", "{}", "patch"},
        {"memory.guardrails.set", R"({"patch": "[1]"})", "patch"},
        {"memory.guardrails.set", R"({"patch": "{\"a\": "})", "patch"},
        {"memory.guardrails.set", R"({"patch": {"a": 1}})", "patch"},
        {"memory.guardrails.set", longPatch.constData(), "patch"},
    };
    for (const Case& entry : cases) {
        const memories_page::HelperOperation operation = buildPageOperation(entry.op, entry.args);
        EXPECT_EQ(operation.invalidKey, QString::fromLatin1(entry.key)) << entry.op << " " << entry.args;
        // The list must be empty as well, so that a refused operation leaves nothing half-built
        // that could be run.
        EXPECT_TRUE(operation.arguments.isEmpty()) << entry.op << " " << entry.args;
    }
    EXPECT_EQ(memories_page::invalidValueMessage(QStringLiteral("id")), "This page sent an invalid id.");
    // At the limits: 200 characters as the user sees them, and a 16,000-character patch.
    const QByteArray widest = "{\"id\": \"" + QString(200, QChar(0x00E9)).toUtf8() + "\"}";
    // The 200 letters take two bytes each in UTF-8, so passing shows that the limit is not counted
    // in bytes.
    EXPECT_FALSE(buildPageOperation("memory.detail", widest.constData()).invalidKey);
    // Subtracting the nine surrounding characters makes the decoded patch exactly 16,000 long, the
    // largest accepted size.
    const QByteArray fullPatch = "{\"patch\": \"{\\\"a\\\": \\\"" + QByteArray(16000 - 9, 'a') + "\\\"}\"}";
    EXPECT_FALSE(buildPageOperation("memory.guardrails.set", fullPatch.constData()).invalidKey);
}

}  // namespace
