// Times what the app does with the largest Memories and Threads replies, each beside the JSON
// parse of the same bytes alone, medians of alternating runs in one process (target for each: at
// most 3 times the parse):
//   1. a context-threads reply of 1,000 threads read from its bytes as the app does (the reply
//      model, then one record per thread with its subtitle and its body of manual updates, facts,
//      stakeholders, meetings, milestones and sources);
//   2. a memory search reply of 1,000 hits read from its bytes and ordered by each of the three
//      recency choices, with stamps of a day only, internet date-times with and without a
//      fraction, and none.
// usage: kiv-memories-bench [RUNS]   (default: the environment's RUNS, else 15)
#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <utility>
#include <vector>

#include "alternating_medians.h"
#include "bench_report.h"
#include "models/memories/context_record.h"
#include "models/memories/context_search_hit.h"
#include "models/json/helper_response.h"
#include "models/search/search_recency.h"

namespace {

constexpr int threadCount = 1000;
constexpr int hitCount = 1000;
constexpr double target = 3.0;

QByteArray number(int value) {
    return QByteArray::number(value);
}

QByteArray day(int index) {
    return "2025-" + QByteArray::number(1 + index % 12).rightJustified(2, '0') + "-" +
           QByteArray::number(1 + index % 28).rightJustified(2, '0');
}

QByteArray threadListReply() {
    QByteArray rows;
    for (int index = 0; index < threadCount; ++index) {
        QByteArray meetings;
        for (int meeting = 0; meeting < 6; ++meeting)
            meetings += QByteArray(meeting ? "," : "") + "{\"name\":\"Weekly review " + number(meeting) +
                        "\",\"date\":\"" + day(index + meeting) + "\",\"session_id\":\"s-" + number(index) + "-" +
                        number(meeting) + "\"}";
        if (!rows.isEmpty()) rows += ',';
        rows += "{\"id\":\"thread_" + number(index) + "\",\"name\":\"Pricing and launch plan " + number(index) +
                "\",\"meeting_count\":" + number(4 + index % 9) +
                ",\"is_resolved\":" + (index % 5 == 0 ? "true" : "false") +
                ",\"topics\":[\"pricing\",\"launch\",\"hiring\",\"budget\"],"
                "\"first_seen\":\"" +
                day(index) + "\",\"last_seen\":\"" + day(index + 3) +
                "T10:15:00Z\","
                "\"created_at\":\"" +
                day(index) + "\",\"target_date\":\"" + day(index + 40) +
                "\","
                "\"serves_goal\":\"Ship the paid plan before the autumn conference\","
                "\"manual_updates\":[{\"content\":\"Decided to ship in July after the pricing review with finance.\"},"
                "{\"content\":\"Moved the launch email to the week after the conference.\"}],"
                "\"stakeholders\":[\"Ana\",\"Ben\",\"Chidi\"],\"meetings\":[" +
                meetings +
                "],"
                "\"milestones\":[\"Pricing page draft\",\"Beta invitations\",\"Launch email\"],"
                "\"sources\":[\"threads/pricing-" +
                number(index) + ".md\",\"meetings/2025-06/kickoff.md\"]}";
    }
    return "{\"details\":{\"threads\":[" + rows + "],\"shown\":" + number(threadCount) +
           ",\"activeCount\":412},\"message\":\"Threads ready\",\"ok\":true}";
}

QByteArray memorySearchReply() {
    QByteArray hits;
    for (int index = 0; index < hitCount; ++index) {
        QByteArray stamp;
        switch (index % 4) {
            case 0:
                stamp = day(index);
                break;
            case 1:
                stamp = day(index) + "T08:" + QByteArray::number(index % 60).rightJustified(2, '0') + ":00Z";
                break;
            case 2:
                stamp = day(index) + "T08:00:00.250+02:00";
                break;
            default:
                stamp = "";
                break;
        }
        if (!hits.isEmpty()) hits += ',';
        hits += "{\"id\":\"mem_" + number(index) + "\",\"summary\":\"Prefers morning meetings " + number(index) +
                "\",\"content\":\"Prefers morning meetings before ten, and short agendas sent the day before.\","
                "\"type\":\"preference\",\"created_at\":\"" +
                stamp +
                "\",\"snippet\":\"…morning meetings…\","
                "\"match\":\"" +
                (index % 3 ? "both" : "keyword") + "\",\"keywordScore\":" + number(index % 17) +
                ".5,\"semanticScore\":0." + number(index % 97) + "}";
    }
    return "{\"details\":{\"hits\":[" + hits + "],\"semanticAvailable\":true},\"message\":\"\",\"ok\":true}";
}

// Keeps the optimiser from dropping the work.
volatile qsizetype sink = 0;

}  // namespace

int main(int argc, char** argv) {
    const int runs = benchRuns(argc, argv);

    const QByteArray threads = threadListReply();
    const auto [threadDecode, threadParse] = alternatingMedians(
        runs,
        [&] {
            const std::optional<HelperResponse> response = HelperResponse::decode(threads);
            QList<ContextRecord> records;
            if (const JSONArray* elements = response->details.value(QStringLiteral("threads")).arrayValue()) {
                records.reserve(elements->size());
                for (const JSONValue& element : *elements)
                    if (const JSONObject* object = element.objectValue())
                        records.append(ContextRecord::thread(*object));
            }
            sink = sink + records.size() + records.constLast().body.size();
        },
        [&] { sink = sink + QJsonDocument::fromJson(threads).object().size(); });
    std::printf("thread list reply: %d threads, %lld bytes\n", threadCount, static_cast<long long>(threads.size()));
    reportAgainstBaseline("decode the reply into threads with bodies", threadDecode, "QJsonDocument alone", threadParse, target);

    const QByteArray search = memorySearchReply();
    const auto [hitOrder, hitParse] = alternatingMedians(
        runs,
        [&] {
            const std::optional<HelperResponse> response = HelperResponse::decode(search);
            const QList<ContextSearchHit> hits =
                ContextSearchHit::decodeList(QStringLiteral("memory"), response->details.value(QStringLiteral("hits")));
            for (SearchRecency recency : search_recency::allCases)
                sink = sink + ContextSearchHit::ordered(hits, recency).constFirst().id().size();
        },
        [&] { sink = sink + QJsonDocument::fromJson(search).object().size(); });
    std::printf("memory search reply: %d hits, %lld bytes\n", hitCount, static_cast<long long>(search.size()));
    reportAgainstBaseline("decode the hits + order by each recency", hitOrder, "QJsonDocument alone", hitParse, target);
    return 0;
}
