// Times what the app does with the helper's two largest session outputs, each beside the JSON
// parse of the same bytes alone, medians of several runs in one process:
//   1. a claude-sessions reply of 1,000 rows read from its bytes as the app does (the reply model,
//      then the rows) and sorted by recent activity, against QJsonDocument's parse of the same bytes
//      alone (target: at most 3 times the parse); the share of the reply model, which the helper
//      client builds for every reply on its worker thread, is printed beside it;
//   2. 10,000 session-stream event lines parsed into events and folded into a live feed (target:
//      at most 2 times the parse of the lines).
// usage: kiv-sessions-bench [RUNS]   (default: the environment's RUNS, else 15)
#include <QByteArray>
#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QTimeZone>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <utility>
#include <vector>

#include "alternating_medians.h"
#include "bench_report.h"
#include "models/sessions/claude_session.h"
#include "models/json/helper_response.h"
#include "models/sessions/session_live_feed.h"

namespace {

constexpr int rowCount = 1000;
constexpr int eventCount = 10000;
constexpr double listTarget = 3.0;
constexpr double feedTarget = 2.0;

// Rows as the helper writes them: every key of a live row, stamps in the helper's "Z" form and in
// the server's forms with offsets and fractions, summaries of a realistic length.
QByteArray sessionListReply() {
    const QDateTime base(QDate(2025, 3, 14), QTime(9, 30), QTimeZone::utc());
    static const char* states[] = {"running", "waiting", "recent", "stale", "error"};
    static const char* providers[] = {"claude", "codex", "cursor"};
    QByteArray rows;
    for (int index = 0; index < rowCount; ++index) {
        const QDateTime updated = base.addSecs(-((index * 7919) % 604800));
        QByteArray stamp;
        switch (index % 3) {
        case 0: stamp = updated.toString(Qt::ISODate).toUtf8(); break;
        case 1: stamp = updated.toString(Qt::ISODateWithMs).toUtf8(); break;
        default: stamp = updated.toOffsetFromUtc(3600).toString(Qt::ISODate).toUtf8(); break;
        }
        const QByteArray id = QByteArray::number(0x10000000 + index, 16) + "-0000-4000-8000-00000000" +
                              QByteArray::number(1000 + index);
        if (!rows.isEmpty()) rows += ',';
        rows += "{\"activitySource\":\"transcript\",\"agentState\":\"working\",\"alive\":" +
                QByteArray(index % 4 == 0 ? "true" : "false") + ",\"createdAt\":\"" + stamp +
                "\",\"discussion_summary\":\"Refactored the session list loader and added tests for the cache reader, "
                "then looked at item " + QByteArray::number(index) + "\",\"id\":\"" + id +
                "\",\"lastReply\":\"Done.\",\"name\":\"Session " + QByteArray::number(index) +
                " on the parser\",\"pinned\":false,\"provider\":\"" + providers[index % 3] +
                "\",\"queuedTurns\":" + QByteArray::number(index % 3) + ",\"reachable\":true,\"state\":\"" +
                states[index % 5] + "\",\"stateSince\":\"" + stamp + "\",\"stateSource\":\"hooks\",\"status\":\"ok\","
                "\"turnInFlight\":false,\"updatedAt\":\"" + stamp + "\",\"waitingFor\":\"user\",\"waitingKind\":\"" +
                (index % 5 == 1 ? "permission" : "") + "\",\"waitingOnUser\":false,\"workspace\":\"kiv-control\"}";
    }
    return "{\"details\":{\"dropped\":{\"age\":3,\"limit\":0,\"oversized\":1},\"enabled\":true,\"partial\":false,"
           "\"sessions\":[" + rows + "]},\"message\":\"Sessions ready\",\"ok\":true}";
}

QList<QString> eventLines() {
    QList<QString> lines;
    lines.reserve(eventCount);
    const qint64 start = 1741944600000;
    for (int seq = 1; seq <= eventCount; ++seq) {
        const QString common = QStringLiteral("\"at\":%1,\"id\":\"%2.0\",\"seq\":%3").arg(start + seq * 250).arg(seq).arg(seq);
        QString line;
        switch (seq % 10) {
        case 0:
            line = QStringLiteral("{\"kind\":\"prompt\",%1,\"text\":\"Please look at the failing test in the parser\"}")
                       .arg(common);
            break;
        case 1:
        case 2:
            line = QStringLiteral("{\"agent_state\":\"running\",\"kind\":\"status\",%1,\"state\":\"running\","
                                  "\"state_since\":\"2025-03-14T09:30:00.250Z\",\"state_source\":\"hooks\"}")
                       .arg(common);
            break;
        case 3:
            line = QStringLiteral("{\"kind\":\"heartbeat\",%1}").arg(common);
            break;
        default:
            line = QStringLiteral("{\"detail\":\"\",\"kind\":\"tool\",%1,\"target\":\"app/models/sessions/claude_session.cpp\","
                                  "\"verb\":\"edit\"}")
                       .arg(common);
            break;
        }
        lines.append(line);
    }
    return lines;
}

double medianMilliseconds(int runs, const std::function<void()>& work) {
    std::vector<double> times;
    work();  // warm
    for (int run = 0; run < runs; ++run) {
        const auto begin = std::chrono::steady_clock::now();
        work();
        times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// Keeps the optimiser from dropping the work.
volatile qsizetype sink = 0;

}  // namespace

int main(int argc, char** argv) {
    const int runs = benchRuns(argc, argv);

    const QByteArray reply = sessionListReply();
    const auto replyParse = [&] { sink = sink + HelperResponse::decode(reply)->details.size(); };
    const auto documentParseWork = [&] { sink = sink + QJsonDocument::fromJson(reply).object().size(); };
    const std::function<void()> listDecodeWork = [&] {
        const std::optional<HelperResponse> response = HelperResponse::decode(reply);
        QList<ClaudeSession> rows;
        if (const JSONArray* elements = response->details.value(QStringLiteral("sessions")).arrayValue()) {
            rows.reserve(elements->size());
            for (const JSONValue& element : *elements)
                if (std::optional<ClaudeSession> row = ClaudeSession::decode(element)) rows.append(std::move(*row));
        }
        ClaudeSession::sortByRecentActivity(rows);
        sink = sink + rows.size();
    };
    const auto [listDecode, documentParse] = alternatingMedians(runs, listDecodeWork, documentParseWork);
    const auto [listDecodeAgain, replyModel] = alternatingMedians(runs, listDecodeWork, replyParse);
    // Where the time goes: the reply envelope (on the helper client's worker thread in the app), the
    // rows and the sort (on the main thread).
    const std::optional<HelperResponse> decoded = HelperResponse::decode(reply);
    const JSONArray* elements = decoded->details.value(QStringLiteral("sessions")).arrayValue();
    QList<ClaudeSession> decodedRows;
    const double rowsOnly = medianMilliseconds(runs, [&] {
        decodedRows.clear();
        for (const JSONValue& element : *elements)
            if (std::optional<ClaudeSession> row = ClaudeSession::decode(element)) decodedRows.append(std::move(*row));
    });
    const double sortOnly = medianMilliseconds(runs, [&] {
        QList<ClaudeSession> copy = decodedRows;
        ClaudeSession::sortByRecentActivity(copy);
        sink = sink + copy.size();
    });
    std::printf("session list reply: %d rows, %lld bytes (of the decode: rows %.3f ms, sort %.3f ms)\n", rowCount,
                static_cast<long long>(reply.size()), rowsOnly, sortOnly);
    reportAgainstBaseline("decode the reply into rows + sort", listDecode, "QJsonDocument alone", documentParse, listTarget);
    std::printf("%-48s %9.3f ms   reply model alone %9.3f ms   ratio %.2fx (no target)\n",
                "  the same against the reply model alone", listDecodeAgain, replyModel, listDecodeAgain / replyModel);

    const QList<QString> lines = eventLines();
    const QDateTime now = QDateTime::currentDateTimeUtc();
    qint64 lineBytes = 0;
    for (const QString& line : lines) lineBytes += line.size();
    const auto feedParseWork = [&] {
        for (const QString& line : lines) sink = sink + QJsonDocument::fromJson(line.toUtf8()).object().size();
    };
    const auto feedFoldWork = [&] {
        SessionLiveFeed feed;
        for (const QString& line : lines)
            if (const std::optional<SessionLiveEvent> event = SessionLiveEvent::parse(QStringView(line), now))
                feed.apply(*event);
        sink = sink + feed.tools.size() + feed.lastSeq;
    };
    const auto [feedFold, feedParse] = alternatingMedians(runs, feedFoldWork, feedParseWork);
    std::printf("live stream: %d event lines, %lld characters\n", eventCount, static_cast<long long>(lineBytes));
    reportAgainstBaseline("parse + fold events into the feed", feedFold, "QJsonDocument per line", feedParse, feedTarget);
    return 0;
}
