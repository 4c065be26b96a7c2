// Loading the domain list and its derived fallback, and the library picker's domain names.
#include "controller/tasks/domain_options_state.h"

#include <algorithm>

namespace {

// Fills the shared domain list from the helper's answer and builds the picker lists on request. A
// load ends in one of two ways: decoded options replace the list, or fallBackWhenEmpty derives one
// from the task rows if the list is still empty. The picker lists are not stored: each call reads
// the published meetings and options as they are at that moment, so a caller has to ask again
// after either changes.
constexpr double domainsLimitSeconds = 15;

// The names once each, by Unicode code point (so "Work" sorts before "home").
QStringList distinctByCodePoint(QStringList names) {
    names.removeDuplicates();
    // QString's own order compares UTF-16 units, which puts U+1F600 (units D83D DE00) before
    // U+FF21; compared as code points, 1F600 comes after FF21.
    std::sort(names.begin(), names.end(),
              [](const QString& left, const QString& right) { return left.toUcs4() < right.toUcs4(); });
    return names;
}

// "all" first, then the names once each, by code point.
QStringList pickerChoices(const QStringList& names) {
    QStringList choices = distinctByCodePoint(names);
    choices.prepend(QStringLiteral("all"));
    return choices;
}

}  // namespace

// Both lists are kept by reference and read only when needed, so their owners must outlive this
// object.
DomainOptionsState::DomainOptionsState(const ControllerServices& services,
                                       const Published<QList<LibraryMeeting>>& libraryMeetings,
                                       const Published<QList<TaskRow>>& tasks, QObject* parent)
    : ModelState(parent), services_(services), libraryMeetings_(libraryMeetings), tasks_(tasks) {}

void DomainOptionsState::loadDomains(bool force, std::function<void()> done) {
    if (!force && !domainOptions->isEmpty()) {
        if (done) done();
        return;
    }
    HelperRequest request(QStringList{QStringLiteral("domains")}, domainsLimitSeconds);
    calls_.add(services_.helper.run(request, this, [this, done = std::move(done)](const HelperResult& result) {
        if (result.wasCancelled()) return;
        // A failed run is turned into an empty list, so it takes the same path as a reply without
        // options.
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

QList<DomainOption> DomainOptionsState::derivedDomainOptions() const { return derivedDomainOptions(tasks_.get()); }

QList<DomainOption> DomainOptionsState::derivedDomainOptions(const QList<TaskRow>& tasks) {
    QStringList names;
    for (const TaskRow& row : tasks)
        if (!row.domain.isEmpty()) names.append(row.domain);
    // Without a task to go by, the two domains every user has.
    if (names.isEmpty())
        return {DomainOption::derived(QStringLiteral("personal")), DomainOption::derived(QStringLiteral("business"))};
    QList<DomainOption> options;
    for (const QString& name : distinctByCodePoint(names)) options.append(DomainOption::derived(name));
    return options;
}

void DomainOptionsState::fallBackWhenEmpty() {
    // Tested when the answer arrives, not when the load began: a forced load, or one overtaken by
    // a domain save, can find the list already filled.
    if (domainOptions->isEmpty()) domainOptions.set(derivedDomainOptions());
}

QStringList DomainOptionsState::monthDomains() const {
    QStringList names;
    for (const LibraryMeeting& row : libraryMeetings_.get())
        if (!row.domain.isEmpty()) names.append(row.domain);
    return names;
}

QStringList DomainOptionsState::libraryDomainOptions() const { return pickerChoices(monthDomains()); }

QStringList DomainOptionsState::librarySearchDomainOptions() const {
    QStringList names = monthDomains();
    for (const DomainOption& option : domainOptions.get()) names.append(option.name);
    return pickerChoices(names);
}
