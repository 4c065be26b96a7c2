#pragma once
// The Tasks section's decisions as plain values: the header's status line and stats, which
// content shows in the list's place, the capture domain and button, a row's text and tags, the
// detail sheet's title, facts and enabled buttons, and the schedule's starting moment and stamp.
// The widgets only draw what these say.

#include <QDateTime>
#include <QList>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <QTimeZone>
#include <optional>

#include "activity/activity_cells.h"
#include "models/tasks/domain_option.h"
#include "models/tasks/task_row.h"

// What the status line and the content rule read of the model.
struct TasksListFacts {
    bool loading = false;
    std::optional<QString> error;
    // The server status's tasks gate.
    std::optional<QString> gate;
    qsizetype count = 0;
};

// "Loading…", the error, "Gate " and a gate other than "ready", "Nothing
// captured", else "N open".
QString tasksStatus(const TasksListFacts& facts);

struct TasksContent {
    enum class Kind { loading, message, list };
    Kind kind = Kind::list;
    // The progress caption or the placeholder sentence.
    QString text;
    bool operator==(const TasksContent&) const = default;
};
// A reload or an error never hides rows already listed: only an empty list gives way. (While the
// status knows the server does not run, the section frame says so in place of every row.)
TasksContent tasksContent(const TasksListFacts& facts);

// None for an empty list; else the open, scheduled and needing-attention counts, grouped.
QList<ActivityStatEntry> tasksStats(const QList<TaskRow>& tasks, const QLocale& locale = QLocale());

// The domain new captures go to: kept while offered (or while nothing is offered), else the first
// offered name.
QString reconcileTaskDomain(const QList<DomainOption>& options, const QString& current);

// The capture field's text as it is sent: blanks and line breaks at both ends removed.
QString taskCaptureText(const QString& field);
// Capture needs a text, no list command running, and a domain the server offers.
bool taskCaptureEnabled(const QString& field, bool busy, bool domainsOffered);

// The row's and the editor's text: the task's text, or its title when the text is empty.
QString taskDisplayText(const TaskRow& task);
// Domain, column and section upper-cased, each only when not empty.
QStringList taskRowTags(const TaskRow& task);
// "Done" for an open task, "Reopen" for a done one.
QString taskCheckTitle(bool checked);
// What a screen reader hears of a row's button: its title and whose it is ("Run now: <task>"), the
// task's text on one line and cut as a row shows it.
QString taskRowButtonName(const QString& title, const TaskRow& task);

// The stages a task moves between, in the order the sheet offers them.
QStringList taskStages();
// Each word's first letter upper case, the rest lower case ("active" reads "Active").
QString taskStageTitle(const QString& stage);

struct TaskDetailFact {
    QString label;
    QString value;
    bool operator==(const TaskDetailFact&) const = default;
};
// Domain, Stage, Lane, Section, then Scheduled, Source and Agent when set, then Ref always.
QList<TaskDetailFact> taskDetailFacts(const TaskRow& task);

// Whether "Run now" may start the task, from its row or its sheet: it needs a finish line, and a
// task its agent is already running cannot be started again.
bool taskRunNowAllowed(const TaskRow& task);
// Why "Run now" is off for a task that is not busy, for the button's tool tip; empty while allowed.
QString taskRunNowBlockedReason(const TaskRow& task);
// The reason a row itself says beside its greyed "Run now": the missing finish line (a running
// task's RUNNING tag already says why); none otherwise.
std::optional<QString> taskRowRunNowNote(const TaskRow& task);

// What the detail sheet shows and allows for a task, its text draft and its busy flag.
struct TaskDetailLook {
    QString title;
    // No finish line: the caption turns orange, the warning shows and "Run now" stays off.
    bool finishLineMissing = false;
    bool saveEnabled = false;
    QString checkTitle;
    bool checkEnabled = false;
    bool setEnabled = false;
    bool toInboxEnabled = false;
    bool scheduleEnabled = false;
    bool runNowEnabled = false;
    // One per stage of taskStages(), in order.
    QList<bool> stageEnabled;
};
TaskDetailLook taskDetailLook(const TaskRow& task, const QString& draft, bool busy);

// Where the schedule picker starts for a task: its run-at moment when it reads as one, else now.
QDateTime taskScheduleStart(const TaskRow& task, const QDateTime& now,
                            const QTimeZone& zone = QTimeZone::systemTimeZone());
// "yyyy-MM-dd HH:mm" in the zone on the Gregorian calendar with Western digits; seconds dropped.
QString taskRunAtStamp(const QDateTime& moment, const QTimeZone& zone = QTimeZone::systemTimeZone());
