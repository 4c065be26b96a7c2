// bootstrap, bootout, submit and remove: the verbs that load and unload jobs.

#include <cstdio>
#include <filesystem>

#include "store/autostart_entry.h"
#include "store/job_property_list.h"
#include "supervisor/job_loading.h"
#include "verbs/verbs.h"

namespace {

JobDefinition readDefinition(const std::string& path, const std::string& failurePrefix) {
    try {
        return readJobPropertyList(path);
    } catch (const JobFileError& error) {
        throw verbFailure(failurePrefix, error.errorNumber(), error.what());
    }
}

std::string absolutePath(const std::string& path) {
    std::error_code error;
    const auto absolute = std::filesystem::absolute(path, error);
    return error ? path : absolute.lexically_normal().string();
}

std::filesystem::path homeOf(const CommandContext& context) { return context.store.root().parent_path(); }

// The entry is kept in step with the agent lists; a failure to do so leaves the verb's own work done.
void reportProblem(const std::optional<std::string>& problem) {
    if (problem) std::fprintf(stderr, "%s\n", problem->c_str());
}

// The program whose path goes into the autostart entry.
std::filesystem::path programPath(const CommandContext& context) {
    std::error_code error;
    const auto resolved = std::filesystem::canonical(context.program, error);
    return error ? context.program : resolved;
}

// submit -l <label> [-o <path>] [-e <path>] -- <program> [arguments...]
JobDefinition parseSubmission(const Operands& operands) {
    JobDefinition job;
    std::size_t index = 0;
    for (; index < operands.size() && operands[index] != "--"; ++index) {
        const std::string& option = operands[index];
        if (index + 1 >= operands.size()) throw usageFailure("Option " + option + " needs a value.");
        const std::string& value = operands[++index];
        if (option == "-l") {
            job.label = value;
        } else if (option == "-o") {
            job.standardOutPath = value;
        } else if (option == "-e") {
            job.standardErrorPath = value;
        } else {
            throw usageFailure("Unrecognized submit option: " + option);
        }
    }
    if (!isValidLabel(job.label)) throw usageFailure("submit needs -l with a label of letters, digits and . _ - @ +.");
    if (index + 1 >= operands.size()) throw usageFailure("submit needs -- followed by the program to run.");
    job.arguments.assign(operands.begin() + static_cast<std::ptrdiff_t>(index) + 1, operands.end());
    job.program = job.arguments.front();
    // A submitted job runs once, right away; it stays listed until it is removed.
    job.runAtLoad = true;
    return job;
}

}  // namespace

int bootstrapVerb(const Operands& operands, const CommandContext& context) {
    if (operands.size() != 2) throw usageFailure("bootstrap needs a domain and one property list path.");
    parseDomain(operands[0], context.user);
    JobRecord record;
    record.plistPath = absolutePath(operands[1]);
    record.definition = readDefinition(record.plistPath, "Bootstrap failed");
    record.environment = loadedEnvironment(record.definition.environment, context.environment);
    loadJob(context, std::move(record), "Bootstrap failed");
    reportProblem(installAutostartEntry(homeOf(context), programPath(context)));
    return 0;
}

int bootoutVerb(const Operands& operands, const CommandContext& context) {
    std::string label;
    if (operands.size() == 1) {
        label = parseServiceTarget(operands[0], context.user).label;
    } else if (operands.size() == 2) {
        parseDomain(operands[0], context.user);
        label = readDefinition(absolutePath(operands[1]), "Boot-out failed").label;
    } else {
        throw usageFailure("bootout needs a service target, or a domain and a property list path.");
    }
    if (!unloadJob(context, label)) throw verbFailure("Boot-out failed", launchd_error::noSuchProcess);
    reportProblem(removeUnusedAutostartEntry(homeOf(context)));
    return 0;
}

int submitVerb(const Operands& operands, const CommandContext& context) {
    JobRecord record;
    record.definition = parseSubmission(operands);
    record.environment = loadedEnvironment({}, context.environment);
    loadJob(context, std::move(record), "Submit failed");
    return 0;
}

int removeVerb(const Operands& operands, const CommandContext& context) {
    if (operands.size() != 1 || !isValidLabel(operands[0])) throw usageFailure("remove needs one label.");
    if (!unloadJob(context, operands[0])) throw serviceNotFound(context, operands[0]);
    return 0;
}
