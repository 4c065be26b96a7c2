// Loading the domain list and its derived fallback.
#include "controller/domain_options_state.h"

namespace {

constexpr double domainsLimitSeconds = 15;

}  // namespace

DomainOptionsState::DomainOptionsState(const ControllerServices& services, QObject* parent)
    : ModelState(parent), services_(services) {}

void DomainOptionsState::loadDomains(bool force, std::function<void()> done) {
    if (!force && !domainOptions->isEmpty()) {
        if (done) done();
        return;
    }
    HelperRequest request;
    request.arguments = QStringList{QStringLiteral("domains")};
    request.timeoutSeconds = domainsLimitSeconds;
    calls_.add(services_.helper.run(request, this, [this, done = std::move(done)](const HelperResult& result) {
        if (result.wasCancelled()) return;
        const QList<DomainOption> options =
            result.succeeded() ? DomainOption::decodeList(result.response().details.value(QStringLiteral("domains")))
                               : QList<DomainOption>{};
        if (!options.isEmpty())
            domainOptions.set(options);
        else
            fallBackWhenEmpty();
        if (done) done();
    }));
}

QList<DomainOption> DomainOptionsState::derivedDomainOptions() const {
    // The app loads no task rows yet, so no task carries a domain to derive from.
    return {DomainOption::derived(QStringLiteral("personal")), DomainOption::derived(QStringLiteral("business"))};
}

void DomainOptionsState::fallBackWhenEmpty() {
    if (domainOptions->isEmpty()) domainOptions.set(derivedDomainOptions());
}
