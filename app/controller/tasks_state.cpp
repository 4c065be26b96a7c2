// Saving the domain list.
#include "controller/tasks_state.h"

namespace {

// Sends the user's domain names to the helper in one run and publishes the outcome: the decoded
// reply goes into the list shared through domains_, and tasksError takes the failure or is
// cleared.
constexpr double taskCommandLimitSeconds = 30;

}  // namespace

TasksState::TasksState(const ControllerServices& services, DomainOptionsState& domains, QObject* parent)
    : ModelState(parent), services_(services), domains_(domains) {}

void TasksState::saveDomains(const QStringList& names, std::function<void(std::optional<QString> failure)> done) {
    HelperRequest request;
    request.arguments = QStringList{QStringLiteral("set-domains")};
    for (const QString& name : names) request.arguments << QStringLiteral("--name") << name;
    request.timeoutSeconds = taskCommandLimitSeconds;
    calls_.add(services_.helper.run(request, this, [this, done = std::move(done)](const HelperResult& result) {
        // A cancelled run ends silently: the list and tasksError stay as they are and done is not
        // called.
        if (result.wasCancelled()) return;
        std::optional<QString> failure;
        if (result.succeeded()) {
            const QList<DomainOption> options =
                DomainOption::decodeList(result.response().details.value(QStringLiteral("domains")));
            // An empty decoded list still counts as a success, but the old options stay.
            if (!options.isEmpty()) domains_.domainOptions.set(options);
            tasksError.set(std::nullopt);
        } else {
            failure = result.error().errorDescription();
            tasksError.set(failure);
        }
        if (done) done(failure);
    }));
}
