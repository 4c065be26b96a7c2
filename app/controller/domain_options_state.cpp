// Loading the domain list and its derived fallback, and the library picker's domain names.
#include "controller/domain_options_state.h"

#include <algorithm>

namespace {

constexpr double domainsLimitSeconds = 15;

// "all" first, then the names once each, by Unicode code point (so "Work" sorts before "home").
QStringList pickerChoices(QStringList names) {
    // Equal names are dropped before sorting, and "all" is put in front only afterwards, so it
    // stays first even though "Work" would sort before it.
    names.removeDuplicates();
    // QString's own order compares UTF-16 units, which would place characters stored as surrogate
    // pairs before those from U+E000 to U+FFFF; comparing the UCS-4 forms avoids that.
    std::sort(names.begin(), names.end(),
              [](const QString& left, const QString& right) { return left.toUcs4() < right.toUcs4(); });
    names.prepend(QStringLiteral("all"));
    return names;
}

}  // namespace

DomainOptionsState::DomainOptionsState(const ControllerServices& services,
                                       const Published<QList<LibraryMeeting>>& libraryMeetings, QObject* parent)
    : ModelState(parent), services_(services), libraryMeetings_(libraryMeetings) {}

void DomainOptionsState::loadDomains(bool force, std::function<void()> done) {
    // With a filled list, done runs before this call returns; otherwise it runs from the helper's
    // answer.
    if (!force && !domainOptions->isEmpty()) {
        if (done) done();
        return;
    }
    HelperRequest request;
    request.arguments = QStringList{QStringLiteral("domains")};
    request.timeoutSeconds = domainsLimitSeconds;
    calls_.add(services_.helper.run(request, this, [this, done = std::move(done)](const HelperResult& result) {
        // A cancelled run leaves the list as it was and does not call done.
        if (result.wasCancelled()) return;
        // A failed run and a reply without options both give an empty list here, so they share the
        // fallback below.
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
    // The check lets a forced reload that fails keep the names loaded earlier.
    if (domainOptions->isEmpty()) domainOptions.set(derivedDomainOptions());
}

QStringList DomainOptionsState::monthDomains() const {
    QStringList names;
    for (const LibraryMeeting& row : libraryMeetings_.get())
        if (!row.domain.isEmpty()) names.append(row.domain);
    return names;
}

QStringList DomainOptionsState::libraryDomainOptions() const { return pickerChoices(monthDomains()); }

// Meetings in "home", "Work" and "home" with the option "personal" give "all", "Work", "home",
// "personal".
QStringList DomainOptionsState::librarySearchDomainOptions() const {
    QStringList names = monthDomains();
    for (const DomainOption& option : domainOptions.get()) names.append(option.name);
    return pickerChoices(names);
}
