#pragma once
// The one list of task domains the app offers (the meeting library, the Tasks section and the
// panel's domains card share it): filled once from the helper's "domains", or derived on the spot
// when the server lists none, and never emptied again once filled.

#include <QList>
#include <functional>

#include "controller/controller_services.h"
#include "controller/helper_call_group.h"
#include "controller/model_state.h"
#include "models/domain_option.h"

class DomainOptionsState final : public ModelState {
public:
    explicit DomainOptionsState(const ControllerServices& services, QObject* parent = nullptr);

    Published<QList<DomainOption>> domainOptions{*this, {}};

    // Unless forced, does nothing once the list is filled. Otherwise runs "domains" (15 s): a
    // reply with options replaces the list; no options or a failure fill an empty list with the
    // derived one and leave a filled list alone. Silent: no error is shown. done runs at the end.
    void loadDomains(bool force = false, std::function<void()> done = {});
    // The domains of the loaded tasks, or "personal" and "business" when there are none.
    QList<DomainOption> derivedDomainOptions() const;

private:
    void fallBackWhenEmpty();

    const ControllerServices& services_;
    HelperCallGroup calls_;
};
