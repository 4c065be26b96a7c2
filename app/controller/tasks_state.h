#pragma once
// The Tasks feature's share of the model so far: the error text of the task views and the saving
// of the user's list of domain names.

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "controller/controller_services.h"
#include "controller/domain_options_state.h"
#include "controller/helper_call_group.h"
#include "controller/model_state.h"

class TasksState final : public ModelState {
public:
    TasksState(const ControllerServices& services, DomainOptionsState& domains, QObject* parent = nullptr);

    // The failure of the last task command; none after a success.
    Published<std::optional<QString>> tasksError{*this, std::nullopt};

    // Runs "set-domains" with a "--name" pair per name, in order (30 s). On success the reply's
    // domains replace the domain list unless it names none, and the error clears; on failure the
    // error is set. done receives the failure's description, or none after a success.
    void saveDomains(const QStringList& names, std::function<void(std::optional<QString> failure)> done = {});

private:
    const ControllerServices& services_;
    DomainOptionsState& domains_;
    HelperCallGroup calls_;
};
