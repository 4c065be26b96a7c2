#pragma once
// The one list of task domains the app offers (the meeting library, the Tasks section and the
// panel's domains card share it): filled once from the helper's "domains", or derived on the spot
// when the server lists none, and never emptied again once filled. Also the two lists of domain
// names the meeting library's domain picker offers.

#include <QList>
#include <QStringList>
#include <functional>

#include "controller/core/controller_services.h"
#include "controller/core/helper_call_group.h"
#include "controller/core/model_state.h"
#include "models/tasks/domain_option.h"
#include "models/meetings/library_meeting.h"
#include "models/tasks/task_row.h"

class DomainOptionsState final : public ModelState {
public:
    // libraryMeetings: the meeting library's month, whose domains the picker lists offer; tasks:
    // the open tasks, whose domains make the list when the server names none.
    DomainOptionsState(const ControllerServices& services, const Published<QList<LibraryMeeting>>& libraryMeetings,
                       const Published<QList<TaskRow>>& tasks, QObject* parent = nullptr);

    Published<QList<DomainOption>> domainOptions{*this, {}};

    // Unless forced, does nothing once the list is filled. Otherwise runs "domains" (15 s): a
    // reply with options replaces the list; no options or a failure fill an empty list with the
    // derived one and leave a filled list alone. Silent: no error is shown. done runs at the end.
    void loadDomains(bool force = false, std::function<void()> done = {});
    // The domains of the loaded tasks (empty ones left out) once each, sorted, with labels and
    // short forms made from their names; "personal" and "business" when no task has one.
    QList<DomainOption> derivedDomainOptions() const;
    // The same list made from any task rows.
    static QList<DomainOption> derivedDomainOptions(const QList<TaskRow>& tasks);

    // The month list's picker: "all", then the month's domains (empty ones left out), sorted. A
    // domain with no meeting in the month is not offered.
    QStringList libraryDomainOptions() const;
    // The search's picker: "all", then the option names together with the month's domains,
    // sorted: a search reaches every stored meeting, not only the month's.
    QStringList librarySearchDomainOptions() const;

private:
    void fallBackWhenEmpty();
    QStringList monthDomains() const;

    const ControllerServices& services_;
    const Published<QList<LibraryMeeting>>& libraryMeetings_;
    const Published<QList<TaskRow>>& tasks_;
    HelperCallGroup calls_;
};
