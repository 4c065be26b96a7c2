// Times what the meeting library does with a month's reply, beside the JSON parse of the same
// bytes alone, medians of alternating runs in one process: a meetings-library reply of 200 rows
// spread over the month's days (with the server's day counts) read from its bytes as the app does
// (the reply model, the rows, the days), then the month calendar built from them: weekday labels,
// the grid's cells and every day's look. Against QJsonDocument's parse of the bytes (target: at
// most 3 times the parse).
// usage: kiv-meeting-library-bench [RUNS]   (default: the environment's RUNS, else 15)
#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <utility>
#include <vector>

#include "activity/meetings/library/meeting_calendar_rules.h"
#include "alternating_medians.h"
#include "bench_report.h"
#include "controller/meetings/meeting_library_state.h"
#include "models/json/helper_response.h"
#include "models/meetings/library_meeting.h"

namespace {

constexpr int rowCount = 200;
constexpr double target = 3.0;
const char* const benchMonth = "2026-03";

QByteArray dayKey(int day) { return QByteArray(benchMonth) + '-' + QByteArray::number(day).rightJustified(2, '0'); }

// Rows as the helper passes them on: every key the library reads, most of them filled.
QByteArray libraryReply() {
    QByteArray rows;
    int counts[32] = {};
    for (int row = 0; row < rowCount; ++row) {
        const int day = 1 + (row * 7) % 31;
        ++counts[day];
        const QByteArray file = dayKey(day) + "-meeting-" + QByteArray::number(row) + ".md";
        if (!rows.isEmpty()) rows += ',';
        rows += "{\"recordId\":\"work:" + QByteArray(benchMonth) + ':' + file + "\",\"sessionId\":\"" + dayKey(day) +
                "-session-" + QByteArray::number(row) + "\",\"title\":\"Weekly planning with the platform team " +
                QByteArray::number(row) + "\",\"date\":\"" + dayKey(day) + "\",\"time\":\"" +
                QByteArray::number(8 + row % 10) + ":" + QByteArray::number(10 + row % 50) +
                "\",\"domain\":\"" + (row % 3 == 0 ? "personal_projects" : "work") + "\",\"domainAbbr\":\"" +
                (row % 3 == 0 ? "" : "WK") + "\",\"duration\":\"" + QByteArray::number(15 + row % 60) +
                " min\",\"durationMinutes\":" + QByteArray::number(15 + row % 60) + ",\"month\":\"" + benchMonth +
                "\",\"filename\":\"" + file + "\",\"source\":\"g2\",\"librarySource\":\"kiv_operations\"," +
                "\"topicCount\":" + QByteArray::number(row % 5) + ",\"decisionCount\":" + QByteArray::number(row % 3) +
                ",\"actionCount\":" + QByteArray::number(row % 4) + ",\"attendeeCount\":" +
                QByteArray::number(2 + row % 6) + ",\"derivedKind\":" + (row % 20 == 0 ? "\"merge\"" : "null") +
                ",\"g2SessionIds\":[\"" + dayKey(day) + "-a\",\"" + dayKey(day) + "-b\"],\"mutable\":true}";
    }
    QByteArray days;
    for (int day = 1; day <= 31; ++day) {
        if (counts[day] == 0) continue;
        if (!days.isEmpty()) days += ',';
        days += "{\"date\":\"" + dayKey(day) + "\",\"count\":" + QByteArray::number(counts[day]) + "}";
    }
    return "{\"details\":{\"count\":" + QByteArray::number(rowCount) + ",\"days\":[" + days +
           "],\"meetings\":[" + rows + "],\"month\":\"" + benchMonth +
           "\"},\"message\":\"Meeting library ready\",\"ok\":true}";
}

// Keeps the optimiser from dropping the work.
volatile qsizetype sink = 0;

}  // namespace

int main(int argc, char** argv) {
    const int runs = benchRuns(argc, argv);

    const QByteArray reply = libraryReply();
    const QString month = QString::fromLatin1(benchMonth);
    qsizetype decodedRows = 0;
    const auto [ours, parse] = alternatingMedians(
        runs,
        [&] {
            const std::optional<HelperResponse> response = HelperResponse::decode(reply);
            const QList<LibraryMeeting> rows =
                LibraryMeeting::decodeList(response->details.value(QStringLiteral("meetings")));
            const QList<LibraryMeetingDay> days = MeetingLibraryState::daysOfMonth(
                LibraryMeetingDay::decodeList(response->details.value(QStringLiteral("days"))), rows);
            const QStringList headers = meeting_calendar::weekdayHeaders();
            const QList<meeting_calendar::Cell> cells = meeting_calendar::monthCells(month);
            const QHash<QString, qint64> counts = meeting_calendar::countsByDay(days);
            qsizetype enabled = 0;
            for (const meeting_calendar::Cell& cell : cells)
                if (cell) enabled += meeting_calendar::dayLook(*cell, counts, std::nullopt).enabled ? 1 : 0;
            decodedRows = rows.size();
            sink = sink + headers.size() + enabled;
        },
        [&] { sink = sink + QJsonDocument::fromJson(reply).object().size(); });
    std::printf("meetings-library reply: %lld rows of %s, %lld bytes\n", static_cast<long long>(decodedRows),
                benchMonth, static_cast<long long>(reply.size()));
    reportAgainstBaseline("rows, days, calendar cells and day looks", ours, "QJsonDocument parse", parse, target);
    return 0;
}
