// print, print-disabled and list: the verbs that report.

#include "store/job_report.h"
#include "supervisor/job_identity.h"
#include "supervisor/job_loading.h"
#include "verbs/verbs.h"

namespace {

// A record naming a run that ended may be one its supervisor could not rewrite (a full disk): the
// run it restarted since is found by the load's mark. Only then, as that look reads the environment
// of every process.
JobView viewOf(const JobRecord& record) {
    JobView view{record, std::nullopt};
    if (jobProcessRuns(record)) {
        view.runningPid = record.process.pid;
    } else if (!record.process.empty()) {
        if (const auto run = unrecordedRunOfLoad(record)) view.runningPid = run->pid;
    }
    return view;
}

std::vector<JobView> loadedJobViews(const std::vector<JobRecord>& records) {
    std::vector<JobView> views;
    for (const JobRecord& record : records) views.push_back(viewOf(record));
    return views;
}

// The whole domain in one report: what a caller would otherwise learn from list and print-disabled.
int printDomain(const Domain& domain, const CommandContext& context) {
    const std::vector<JobRecord> records = allLoadedJobs(context);
    context.out << formatDomainPrint(domain, loadedJobViews(records), context.store.disabledFlags());
    return 0;
}

}  // namespace

int printVerb(const Operands& operands, const CommandContext& context) {
    if (operands.size() != 1) throw usageFailure("print needs one service target or domain.");
    if (namesDomain(operands[0])) return printDomain(parseDomain(operands[0], context.user), context);
    const ServiceTarget target = parseServiceTarget(operands[0], context.user);
    const auto record = findLoadedJob(context, target.label);
    if (!record) throw serviceNotFound(context, target.label);
    context.out << formatServicePrint(target, viewOf(*record));
    return 0;
}

int printDisabledVerb(const Operands& operands, const CommandContext& context) {
    if (operands.size() != 1) throw usageFailure("print-disabled needs one domain.");
    parseDomain(operands[0], context.user);
    context.out << formatDisabledServices(context.store.disabledFlags());
    return 0;
}

int listVerb(const Operands& operands, const CommandContext& context) {
    if (!operands.empty()) throw usageFailure("list takes no operands.");
    const std::vector<JobRecord> records = allLoadedJobs(context);
    context.out << formatJobList(loadedJobViews(records));
    return 0;
}
