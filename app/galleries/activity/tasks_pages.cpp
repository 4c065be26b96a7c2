// The Tasks section's gallery scenes.
#include "galleries/activity/tasks_pages.h"

#include <QCoreApplication>

#include "activity/activity_window.h"
#include "activity/tasks/task_actions.h"
#include "activity/tasks/task_row_view.h"
#include "activity/tasks/task_schedule_popover.h"
#include "activity/tasks/tasks_list_view.h"
#include "controller/controller_model.h"
#include "design/buttons/kiv_button.h"

namespace {

// Fills what the sample tasks share. Title and text are the same string, and the ref is derived
// from the id: "41" gives "T-41". Flags, schedule and finish line are left at their defaults for
// the caller to set.
TaskRow galleryTask(const QString& id, const QString& text, const QString& domain, const QString& column,
                    const QString& section) {
    TaskRow task;
    task.id = id;
    task.ref = QStringLiteral("T-") + id;
    task.title = text;
    task.text = text;
    task.domain = domain;
    task.column = column;
    task.section = section;
    task.source = QStringLiteral("glasses");
    return task;
}

// Scenes pick these rows by position, so the order is fixed: 0 has no finish line, 4 is the
// checked task with one, and the first three carry the failed mark, the missed mark and both. The
// scheduled task sits at 3, the position the popover scene asks for. Add new rows at the end.
QList<TaskRow> galleryTaskRows() {
    TaskRow failed = galleryTask("41", "Send the signed lease back to the landlord", "personal", "today", "today");
    failed.failed = true;
    failed.agentState = QStringLiteral("failed");
    TaskRow missed = galleryTask("38", "Call the dentist about moving Thursday's appointment", "personal", "carried",
                                 "inbox");
    missed.missed = true;
    TaskRow both = galleryTask("35", "Renew the domain before it lapses", "business", "today", "today");
    both.missed = true;
    both.failed = true;
    TaskRow scheduled = galleryTask(
        "29",
        "Draft the quarterly update for the investors: revenue, hiring, the two launches that slipped and what we "
        "learned from them, and the plan for the next quarter with its three bets",
        "business", "scheduled", "planning");
    scheduled.runAt = QStringLiteral("2025-03-20 09:00");
    scheduled.doneWhen = QStringLiteral("The update is in the investors' inboxes");
    scheduled.stage = QStringLiteral("active");
    TaskRow done = galleryTask("22", "Book flights for the April offsite", "business", "running", "");
    done.checked = true;
    done.doneWhen = QStringLiteral("Tickets are in the shared folder");
    // Empty domain, column and section, for a row that has nothing but its text to show.
    TaskRow bare = galleryTask("17", "Water the plants", "", "", "");
    return {failed, missed, both, scheduled, done, bare};
}

// Offers the two domains the sample rows use; a row in a further domain needs an option here too.
void galleryTasksOffer(ControllerModel& model) {
    model.domains().domainOptions.set({DomainOption::derived(QStringLiteral("personal")),
                                       DomainOption::derived(QStringLiteral("business"))});
}

// The common start of the scenes: choose the section, then put in domains and rows. Events are
// processed at the end, so updates already queued by these changes are handled before a scene goes
// on to look up widgets or set further state.
void galleryTasksShow(ActivityWindow& window, const QList<TaskRow>& rows) {
    ControllerModel& model = window.windowModel();
    window.select(ActivitySection::tasks);
    galleryTasksOffer(model);
    model.tasks().tasks.set(rows);
    QCoreApplication::processEvents();
}

// Finds the list inside the window's current content. The result is null when there is no content
// or no list in it, so callers test it before use.
TasksListBody* galleryTasksBody(ActivityWindow& window) {
    QCoreApplication::processEvents();
    return window.contentView() ? window.contentView()->findChild<TasksListBody*>() : nullptr;
}

}  // namespace

void galleryTasksList(ActivityWindow& window) { galleryTasksShow(window, galleryTaskRows()); }

void galleryTasksGateCapture(ActivityWindow& window) {
    // Copied, changed and written back, so the rest of the status survives. This comes before the
    // rows are shown, so the section comes up with the gate already in place.
    ServerStatus status = window.windowModel().core().status.get();
    status.tasksGate = QStringLiteral("paused");
    window.windowModel().core().status.set(status);
    galleryTasksShow(window, galleryTaskRows().mid(0, 3));
    TasksListBody* body = galleryTasksBody(window);
    if (!body) return;
    // The gallery's helper never answers, so the capture stays running.
    body->actions().setCaptureText(QStringLiteral("Pick up the dry cleaning before Friday"));
    // Starts the capture with the text set just above, so the two calls cannot be swapped.
    body->actions().captureTask();
    QCoreApplication::processEvents();
}

void galleryTasksLoading(ActivityWindow& window) {
    galleryTasksShow(window, {});
    // Set after the empty list has been shown and its events handled, so the flag is the last
    // change the scene makes.
    window.windowModel().tasks().tasksLoading.set(true);
}

void galleryTasksError(ActivityWindow& window) {
    galleryTasksShow(window, {});
    window.windowModel().tasks().tasksError.set(
        QStringLiteral("Could not reach the glasses server. Check that it is running, then try again."));
}

void galleryTasksEmpty(ActivityWindow& window) { galleryTasksShow(window, {}); }

void galleryTasksSheetNoFinishLine(ActivityWindow& window) {
    const QList<TaskRow> rows = galleryTaskRows();
    galleryTasksShow(window, rows);
    // Row 0 has an empty doneWhen, which is what leaves the sheet without a finish line.
    if (TasksListBody* body = galleryTasksBody(window)) body->actions().openTaskDetail(rows.at(0));
    QCoreApplication::processEvents();
}

void galleryTasksSheetDone(ActivityWindow& window) {
    const QList<TaskRow> rows = galleryTaskRows();
    galleryTasksShow(window, rows);
    // Row 4 is both checked and given a finish line, so the sheet shows a done task that has one.
    if (TasksListBody* body = galleryTasksBody(window)) body->actions().openTaskDetail(rows.at(4));
    QCoreApplication::processEvents();
}

void galleryTasksPopover(ActivityWindow& window) {
    galleryTasksShow(window, galleryTaskRows());
    TasksListBody* body = galleryTasksBody(window);
    // The popover hangs on the fourth row the list has built, so fewer than four rows end the
    // scene early instead of indexing past the end.
    if (!body || body->rows().size() < 4) return;
    // Lay the window out, so the row's button has its place.
    window.show();
    QCoreApplication::processEvents();
    TaskRowView* row = body->rows().at(3);
    // Prepares the schedule for the same task the popover is about to receive, before the popover
    // is constructed on these actions.
    body->actions().prepareSchedule(row->task());
    auto* popover = new TaskSchedulePopover(row->task(), body->actions(), body);
    popover->popUpUnder(row->scheduleButton());
}
