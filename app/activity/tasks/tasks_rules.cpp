// The Tasks section's rules.
#include "activity/tasks/tasks_rules.h"

#include "activity/activity_figures.h"

// Turns plain task data into what the Tasks views show and allow: sentences, counts, tags, facts
// and enabled flags. The functions work from their arguments and keep nothing between calls, so a
// view has to ask again after each change. Small rules feed larger ones: the sheet's look combines
// the run-now test, the check title and the stage list. The status line and the content rule read
// the same facts in a different order, so a reload with 3 tasks listed says "Loading…" above while
// the rows stay.
QString tasksStatus(const TasksListFacts& facts) {
    if (facts.loading) return QStringLiteral("Loading…");
    if (facts.error) return *facts.error;
    if (facts.gate && *facts.gate != QLatin1String("ready")) return QStringLiteral("Gate ") + *facts.gate;
    if (facts.count == 0) return QStringLiteral("Nothing captured");
    return QString::number(facts.count) + QStringLiteral(" open");
}

TasksContent tasksContent(const TasksListFacts& facts) {
    using Kind = TasksContent::Kind;
    if (facts.count > 0) return {Kind::list, {}};
    // Loading is tested before the error, so an empty list that is being loaded again shows
    // progress even while an earlier error is still set.
    if (facts.loading) return {Kind::loading, QStringLiteral("Loading tasks…")};
    if (facts.error) return {Kind::message, *facts.error};
    return {Kind::message,
            QStringLiteral("No open tasks. Capture one above, or say \"save as task\" on the glasses.")};
}

QList<ActivityStatEntry> tasksStats(const QList<TaskRow>& tasks, const QLocale& locale) {
    if (tasks.isEmpty()) return {};
    qint64 scheduled = 0;
    qint64 attention = 0;
    for (const TaskRow& task : tasks) {
        // Any text counts as scheduled here, whether or not it reads as a date; taskScheduleStart
        // makes that test for itself.
        if (!task.runAt.isEmpty()) ++scheduled;
        // One test for both flags counts a task once even when it is both missed and failed, and
        // an unset flag counts as false. Three tasks, one of them missed and one both missed and
        // failed, give 2.
        if (task.missed.value_or(false) || task.failed.value_or(false)) ++attention;
    }
    return {{activityFormatted(tasks.size(), locale), QStringLiteral("OPEN")},
            {activityFormatted(scheduled, locale), QStringLiteral("SCHEDULED")},
            {activityFormatted(attention, locale), QStringLiteral("NEED ATTENTION")}};
}

QString reconcileTaskDomain(const QList<DomainOption>& options, const QString& current) {
    if (options.isEmpty()) return current;
    // The names are compared exactly, case included: with "work" and "home" offered, "home" is
    // kept but "Home" gives way to "work".
    for (const DomainOption& option : options)
        if (option.name == current) return current;
    return options.first().name;
}

QString taskCaptureText(const QString& field) { return field.trimmed(); }

bool taskCaptureEnabled(const QString& field, bool busy, bool domainsOffered) {
    // The test uses the same trimming as the text that is sent, so a field holding only blanks
    // keeps the button off.
    return !busy && domainsOffered && !taskCaptureText(field).isEmpty();
}

QString taskDisplayText(const TaskRow& task) { return task.text.isEmpty() ? task.title : task.text; }

QStringList taskRowTags(const TaskRow& task) {
    QStringList tags;
    for (const QString& value : {task.domain, task.column, task.section})
        if (!value.isEmpty()) tags << value.toUpper();
    return tags;
}

QString taskCheckTitle(bool checked) { return checked ? QStringLiteral("Reopen") : QStringLiteral("Done"); }

QString taskRowButtonName(const QString& title, const TaskRow& task) {
    constexpr qsizetype shownLimit = 120;
    // Line breaks and runs of blanks shrink to single blanks before the length is measured, so
    // they do not use up the limit.
    QString whose = taskDisplayText(task).simplified();
    // The ellipsis takes one of the 120 places: a text of 120 characters stays whole, one of 121
    // becomes its first 119 and the ellipsis.
    if (whose.size() > shownLimit) whose = whose.left(shownLimit - 1) + QChar(0x2026);
    return title + QStringLiteral(": ") + whose;
}

QStringList taskStages() {
    return {QStringLiteral("planning"), QStringLiteral("active"), QStringLiteral("review")};
}

QString taskStageTitle(const QString& stage) {
    // Lowering everything first means the loop only has to raise word starts: "ON hold" becomes
    // "on hold", then "On Hold".
    QString title = stage.toLower();
    bool wordStart = true;
    for (QChar& character : title) {
        // Only white space starts a new word, so "in-review" reads "In-review".
        if (character.isSpace()) {
            wordStart = true;
        } else if (wordStart) {
            character = character.toUpper();
            wordStart = false;
        }
    }
    return title;
}

QList<TaskDetailFact> taskDetailFacts(const TaskRow& task) {
    QList<TaskDetailFact> facts{{QStringLiteral("Domain"), task.domain},
                                {QStringLiteral("Stage"), taskStageTitle(task.stage)},
                                {QStringLiteral("Lane"), task.column},
                                {QStringLiteral("Section"), task.section}};
    if (!task.runAt.isEmpty()) facts.append({QStringLiteral("Scheduled"), task.runAt});
    if (!task.source.isEmpty()) facts.append({QStringLiteral("Source"), task.source});
    if (!task.agentState.isEmpty()) facts.append({QStringLiteral("Agent"), task.agentState});
    facts.append({QStringLiteral("Ref"), task.ref});
    return facts;
}

bool taskRunNowAllowed(const TaskRow& task) {
    return !task.doneWhen.isEmpty() && task.agentState != QLatin1String("running");
}

QString taskRunNowBlockedReason(const TaskRow& task) {
    // The missing finish line is named first when both reasons hold. These two tests mirror
    // taskRunNowAllowed; a condition added to one must be added to the other, or the button is off
    // without a reason.
    if (task.doneWhen.isEmpty()) return QStringLiteral("Run now needs a finish line.");
    if (task.agentState == QLatin1String("running")) return QStringLiteral("This task is already running.");
    return {};
}

std::optional<QString> taskRowRunNowNote(const TaskRow& task) {
    if (!task.doneWhen.isEmpty()) return std::nullopt;
    // The finish line is known to be empty here, so the call gives that sentence, and its wording
    // stays in one place.
    return taskRunNowBlockedReason(task);
}

TaskDetailLook taskDetailLook(const TaskRow& task, const QString& draft, bool busy) {
    TaskDetailLook look;
    look.title = task.checked ? QStringLiteral("Task (done)") : QStringLiteral("Task");
    look.finishLineMissing = task.doneWhen.isEmpty();
    look.saveEnabled = !busy && !draft.trimmed().isEmpty();
    look.checkTitle = taskCheckTitle(task.checked);
    look.checkEnabled = !busy;
    look.setEnabled = !busy;
    look.toInboxEnabled = !busy && task.section != QLatin1String("inbox");
    look.scheduleEnabled = !busy;
    look.runNowEnabled = !busy && taskRunNowAllowed(task);
    // The flags follow the order of taskStages(): an idle task in "review" gives true, true,
    // false. A stage outside that list leaves all three on.
    for (const QString& stage : taskStages()) look.stageEnabled << (!busy && task.stage != stage);
    return look;
}

QDateTime taskScheduleStart(const TaskRow& task, const QDateTime& now, const QTimeZone& zone) {
    if (const std::optional<QDateTime> runAt = task.runAtDate(zone)) return *runAt;
    return now;
}

// The moment is moved to the zone before it is formatted, and seconds are cut, not rounded:
// 14:05:59 UTC in a zone two hours ahead gives 16:05.
QString taskRunAtStamp(const QDateTime& moment, const QTimeZone& zone) {
    // The C locale keeps the digits Western and the calendar Gregorian whatever the user's locale.
    return QLocale::c().toString(moment.toTimeZone(zone), QStringLiteral("yyyy-MM-dd HH:mm"));
}
