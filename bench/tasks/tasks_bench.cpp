// Times what the app does with the largest Tasks reply, beside the JSON parse of the same bytes
// alone, medians of alternating runs in one process (target: at most 3 times the parse): a tasks
// reply of 1,000 rows read from its bytes as the app does (the reply model, then one row each),
// every row's run-at moment (local minutes, internet date-times with and without a fraction,
// unreadable texts and none), the header's three counts and the domain list derived from the rows.
// usage: kiv-tasks-bench [RUNS]   (default: the environment's RUNS, else 15)
#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "activity/tasks/tasks_rules.h"
#include "alternating_medians.h"
#include "bench_report.h"
#include "controller/tasks/domain_options_state.h"
#include "models/json/helper_response.h"
#include "models/tasks/task_row.h"

namespace {

constexpr int rowCount = 1000;
constexpr double target = 3.0;

QByteArray tasksBenchRunAt(int index) {
    const QByteArray day = "2026-" + QByteArray::number(1 + index % 12).rightJustified(2, '0') + "-" +
                           QByteArray::number(1 + index % 28).rightJustified(2, '0');
    switch (index % 5) {
    case 0: return "\"" + day + " 09:" + QByteArray::number(index % 60).rightJustified(2, '0') + "\"";
    case 1: return "\"" + day + "T08:15:00Z\"";
    case 2: return "\"" + day + "T08:15:00.250+02:00\"";
    case 3: return "\"next week\"";
    default: return "null";
    }
}

QByteArray tasksReply() {
    static const char* const domains[] = {"personal", "business", "client-work", "health", "home", "writing"};
    static const char* const columns[] = {"today", "carried", "running", "scheduled", "backlog"};
    QByteArray rows;
    for (int index = 0; index < rowCount; ++index) {
        const QByteArray number = QByteArray::number(index);
        if (!rows.isEmpty()) rows += ',';
        rows += "{\"id\":\"task_" + number + "\",\"ref\":\"T-" + number + "\",\"domain\":\"" + domains[index % 6] +
                "\",\"title\":\"Follow up on item " + number + "\",\"column\":\"" + columns[index % 5] +
                "\",\"section\":\"" + (index % 4 ? "today" : "inbox") + "\",\"due\":" +
                (index % 3 ? "false" : "true") + ",\"missed\":" + (index % 7 ? "false" : "true") +
                ",\"failed\":" + (index % 11 ? "null" : "true") + ",\"late\":null,\"carriedOver\":false,\"runAt\":" +
                tasksBenchRunAt(index) +
                ",\"text\":\"Follow up on item " + number +
                " with the team and write down what was decided, who owns it and when it is due.\","
                "\"source\":\"glasses\",\"checked\":false,\"agentState\":\"" +
                (index % 9 ? "idle" : "running") + "\",\"stage\":\"" + (index % 2 ? "active" : "planning") +
                "\",\"doneWhen\":\"" + (index % 3 ? "The summary is sent" : "") + "\"}";
    }
    return "{\"details\":{\"state\":\"ready\",\"tasks\":[" + rows + "],\"count\":" + QByteArray::number(rowCount) +
           ",\"next\":null,\"runs\":null,\"gate\":\"ready\",\"workBadge\":null},\"message\":\"Tasks ready\",\"ok\":true}";
}

// Keeps the optimiser from dropping the work.
volatile qsizetype sink = 0;

}  // namespace

int main(int argc, char** argv) {
    const int runs = benchRuns(argc, argv);

    const QByteArray reply = tasksReply();
    const QTimeZone zone = QTimeZone::systemTimeZone();
    const auto [ours, parse] = alternatingMedians(
        runs,
        [&] {
            const std::optional<HelperResponse> response = HelperResponse::decode(reply);
            const QList<TaskRow> tasks = TaskRow::decodeList(response->details.value(QStringLiteral("tasks")));
            qsizetype scheduled = 0;
            for (const TaskRow& task : tasks)
                if (task.runAtDate(zone)) ++scheduled;
            const QList<ActivityStatEntry> stats = tasksStats(tasks);
            const QList<DomainOption> domains = DomainOptionsState::derivedDomainOptions(tasks);
            sink = sink + tasks.size() + scheduled + stats.size() + domains.size();
        },
        [&] { sink = sink + QJsonDocument::fromJson(reply).object().size(); });
    std::printf("tasks reply: %d rows, %lld bytes\n", rowCount, static_cast<long long>(reply.size()));
    reportAgainstBaseline("decode the rows + run-at moments, stats, domains", ours, "QJsonDocument alone", parse, target);
    return 0;
}
