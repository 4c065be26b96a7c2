// Times what the app does with the largest learning and knowledge replies, each beside the JSON
// parse of the same bytes alone, medians of alternating runs in one process (target for each: at
// most 3 times the parse):
//   1. a to-review reply of 2,000 events with details and source references, read from its bytes
//      into events with their kind labels, glyphs, store labels and row subtitles;
//   2. an entity reply of 2,000 relationships (a quarter without a weight) read from its bytes, its
//      relationships sorted by weight.
// usage: kiv-learning-bench [RUNS]   (default: the environment's RUNS, else 15)
#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <utility>
#include <vector>

#include "alternating_medians.h"
#include "bench_report.h"
#include "models/memories/graph_entity.h"
#include "models/json/helper_response.h"
#include "models/memories/learning_coverage.h"
#include "models/memories/learning_event.h"

namespace {

// The count drives the loop that writes the events and also fills the shown, total and reviewCount
// fields, so the reply's own numbers still agree with its array when this changes.
constexpr int eventCount = 2000;
constexpr int edgeCount = 2000;
// The highest ratio of the two medians that still passes: 30 ms of decoding beside a 10 ms parse
// is 3.00x and met.
constexpr double target = 3.0;

QByteArray number(int value) {
    return QByteArray::number(value);
}

// The reply is joined as plain text with no escaping, so a word added to these tables must hold no
// quote or backslash. The fields vary with the index alone, which gives the same bytes on every
// run. Index 37 gives evt_0000000000000037, type proposed (37 % 5 = 2), store correction_journal
// (37 % 4 = 1), day 10 (1 + 37 % 28) and a skill target, since 37 % 7 is not 0.
QByteArray toReviewReply() {
    static const char* const types[] = {"captured", "promotable", "proposed", "checked", "imported"};
    static const char* const stores[] = {"bot_memory", "correction_journal", "git_versions", "review_ledger"};
    QByteArray events;
    for (int index = 0; index < eventCount; ++index) {
        // JSON allows no comma after the last element, so one goes in front of every event but the
        // first.
        if (!events.isEmpty()) events += ',';
        events += "{\"event_id\":\"evt_" + number(index).rightJustified(16, '0') + "\",\"lesson_id\":\"lesson-" +
                  number(index) + "\",\"event_type\":\"" + types[index % 5] + "\",\"ts\":\"2025-06-" +
                  number(1 + index % 28).rightJustified(2, '0') + "T08:15:30.250Z\",\"store\":\"" + stores[index % 4] +
                  "\",\"title\":\"Prefer short answers in the morning brief " + number(index) +
                  "\",\"scope\":\"global\",\"category\":\"writing\",\"engine\":\"reflect\","
                  "\"target\":{\"kind\":\"" +
                  (index % 7 ? "skill" : "task-proposal") + "\",\"id\":\"brief\",\"version\":\"v3\"}," +
                  "\"applies_to\":[\"brief\",{\"name\":\"Daily brief\",\"cadence\":\"daily\"}],"
                  "\"source_refs\":[{\"kind\":\"meeting\",\"id\":\"m-" +
                  number(index) +
                  "\",\"excerpt\":\"Keep it under five lines, please.\"},{\"kind\":\"memory\",\"id\":\"mem\"}],"
                  "\"outcome\":{\"result\":\"kept\",\"name\":\"eval\"},\"provenance\":\"correction\",\"ordinal\":" +
                  number(index) +
                  ",\"detail\":{\"before\":\"Long brief\",\"after\":\"Short brief\",\"rule\":\"Five lines at most\","
                  "\"occurrences\":3,\"threshold\":5,\"logged_times\":2,\"future\":false,"
                  "\"bodies\":[\"First correction text.\",\"Second correction text.\"]}}";
    }
    // Both events and coverage sit under details, where the timed work in main looks them up by
    // these names.
    return "{\"details\":{\"state\":\"ready\",\"events\":[" + events + "],\"shown\":" + number(eventCount) +
           ",\"total\":" + number(eventCount) + ",\"reviewCount\":" + number(eventCount) +
           ",\"coverage\":{\"bot_memory\":{\"state\":\"ok\",\"count\":12},\"review_ledger\":{\"state\":\"ok\"}}},"
           "\"message\":\"2000 to review\",\"ok\":true}";
}

QByteArray entityReply() {
    QByteArray edges;
    for (int index = 0; index < edgeCount; ++index) {
        if (!edges.isEmpty()) edges += ',';
        // Every fourth relationship, starting at index 0, has no weight. The other weights step
        // down by 0.081 an index and wrap round, so the list as a whole is not in weight order: 11
        // gives 0.109 and 13 gives 0.947. The padding keeps small values small: 37 * 7919 = 293003
        // leaves 3, written as 0.003 and not 0.3.
        edges += "{\"source\":\"Alice\",\"target\":\"Entity " + number(index) + "\"," +
                 (index % 4 ? "\"weight\":0." + number((index * 7919) % 1000).rightJustified(3, '0') + "," : "") +
                 "\"description\":\"Worked together on the pricing launch " + number(index) + "\"}";
    }
    return "{\"details\":{\"id\":\"Alice\",\"type\":\"person\",\"degree\":" + number(edgeCount) +
           ",\"description\":\"An engineer\",\"descriptions\":[\"An engineer\",\"Leads pricing\"],\"edges\":[" + edges +
           "],\"neighbors\":[{\"id\":\"Ben\",\"type\":\"person\",\"degree\":4}],\"created_at\":1700000000},"
           "\"message\":\"Entity\",\"ok\":true}";
}

// Keeps the optimiser from dropping the work.
volatile qsizetype sink = 0;

}  // namespace

int main(int argc, char** argv) {
    const int runs = benchRuns(argc, argv);

    // Built before the timing starts, so the cost of writing the text is in neither median.
    const QByteArray review = toReviewReply();
    // Each lambda also runs once untimed before the timed rounds, so 15 runs call it 16 times.
    // Both read the same bytes, which makes the ratio the cost of the decoding over a bare parse.
    const auto [reviewDecode, reviewParse] = alternatingMedians(
        runs,
        [&] {
            const std::optional<HelperResponse> response = HelperResponse::decode(review);
            const QList<LearningEvent> events = LearningEvent::list(response->details.value(QStringLiteral("events")));
            // The lengths of the row texts are added up so that making them counts as used work,
            // and the coverage list is decoded within the same timing.
            qsizetype texts = LearningCoverage::list(response->details.value(QStringLiteral("coverage"))).size();
            for (const LearningEvent& event : events)
                texts += event.kindLabel().size() + event.kindGlyph().size() + event.storeLabel().size() +
                         event.rowSubtitle().size();
            sink = sink + events.size() + texts;
        },
        [&] { sink = sink + QJsonDocument::fromJson(review).object().size(); });
    std::printf("to-review reply: %d events, %lld bytes\n", eventCount, static_cast<long long>(review.size()));
    reportAgainstBaseline("decode the events + their row texts", reviewDecode, "QJsonDocument alone", reviewParse, target);

    const QByteArray entity = entityReply();
    const auto [entityDecode, entityParse] = alternatingMedians(
        runs,
        [&] {
            const std::optional<HelperResponse> response = HelperResponse::decode(entity);
            // The details object is wrapped as a JSONValue for this decode, and that wrapping is
            // part of the measured time.
            const std::optional<GraphEntity> decoded = GraphEntity::decode(JSONValue(response->details));
            // Reading the first relationship needs a list that is not empty, so edgeCount has to
            // stay above 0.
            sink = sink + decoded->edges.size() + decoded->edges.constFirst().target.size();
        },
        [&] { sink = sink + QJsonDocument::fromJson(entity).object().size(); });
    std::printf("entity reply: %d relationships, %lld bytes\n", edgeCount, static_cast<long long>(entity.size()));
    reportAgainstBaseline("decode the entity + sort its relationships", entityDecode, "QJsonDocument alone", entityParse, target);
    // The exit status is 0 whether or not a target was met; the verdicts stand in the printed
    // lines.
    return 0;
}
