// Runs launchctl's verbs for the helper and reads its reports.

#include "launch/launchd_control.h"

#include <cctype>

#include "files/full_disk.h"
#include "frame/helper_error.h"
#include "frame/kiv_control_helper.h"
#include "process/child_process.h"
#include "launch/launchctl_output.h"
#include "platform/platform_service_manager.h"

namespace {

// A query's answer: nothing when it could not run to its end.
std::optional<CommandResult> queryLaunchctl(const KivControlHelper& helper, const Arguments& arguments) {
    try {
        // A non-zero exit comes back here as an ordinary result with its code; only an exception,
        // such as a missing program path or a run that throws, becomes nothing. Callers rely on
        // that difference: readService takes nothing as not loaded, but a failed print other than
        // 113 as loaded.
        return launchctl(helper, arguments);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// "Could not find service": the one failure of print that says the job is not loaded.
constexpr int kServiceNotFoundStatus = 113;

// Compares with 113 instead of testing for 0, so a print that exits 1 for some passing reason
// still counts as loaded.
bool printShowsLoaded(const CommandResult& print) { return print.code != kServiceNotFoundStatus; }

}  // namespace

std::string launchDomain(const KivControlHelper& helper) { return serviceManager(helper).domain(); }

std::string serviceTarget(const KivControlHelper& helper) {
    return serviceManager(helper).serviceTarget(KivControlHelper::label);
}

std::string recoveryServiceTarget(const KivControlHelper& helper) {
    return serviceManager(helper).serviceTarget(KivControlHelper::recoveryLabel);
}

CommandResult launchctl(const KivControlHelper& helper, const Arguments& arguments) {
    const ServiceManager& manager = serviceManager(helper);
    // Asked before the program path is looked at, so a report answered in-process needs no program
    // on disk. Verbs without an answer fall through to a real run under the same time limit.
    if (auto answer = manager.answerReport(arguments, helper.environment(), kLaunchctlTimeoutSeconds)) return *answer;
    const std::filesystem::path& program = manager.program();
    if (program.empty()) throw HelperError("Could not find the service manager beside the helper executable.");
    ExecuteOptions options;
    options.timeout = kLaunchctlTimeoutSeconds;
    return runProgram(helper, program.string(), arguments, options);
}

void requireLaunchctl(const KivControlHelper& helper, const Arguments& arguments, const std::string& failurePrefix) {
    CommandResult result = launchctl(helper, arguments);
    if (result.code == 0) return;
    // A service manager whose state did not fit on the disk says so in the helper's own advice:
    // the failure is a full disk, which each caller tells in its own words.
    for (const std::string_view advice : kFullDiskAdvices) {
        // The last occurrence is taken, so an earlier mention of the same advice stays in the step
        // text. What stands before it becomes the step and the advice travels separately, so the
        // sentence does not carry it twice.
        const std::size_t at = result.output.rfind(advice);
        if (at == std::string::npos) continue;
        // White space left in front of the advice is trimmed next, and so is the prefix's own
        // trailing space when the output begins with the advice: "failed: " then becomes
        // "failed:". The cast to unsigned char is needed because std::isspace is undefined for
        // negative char values.
        std::string step = failurePrefix + result.output.substr(0, at);
        while (!step.empty() && std::isspace(static_cast<unsigned char>(step.back()))) step.pop_back();
        throw FullDiskError(step, advice);
    }
    throw HelperError(failurePrefix + result.output);
}

void bootstrapService(const KivControlHelper& helper, const std::filesystem::path& plist,
                      const std::string& failurePrefix) {
    requireLaunchctl(helper, {"bootstrap", launchDomain(helper), plist.string()}, failurePrefix);
}

void bootoutService(const KivControlHelper& helper, const std::string& target, const std::string& failurePrefix) {
    requireLaunchctl(helper, {"bootout", target}, failurePrefix);
}

void kickstartService(const KivControlHelper& helper, const std::string& target, bool killRunning,
                      const std::string& failurePrefix) {
    Arguments arguments{"kickstart"};
    // The option has to stand between the verb and the target, giving "kickstart -k <target>".
    if (killRunning) arguments.push_back("-k");
    arguments.push_back(target);
    requireLaunchctl(helper, arguments, failurePrefix);
}

void setServiceEnabled(const KivControlHelper& helper, bool enabled) {
    // One word serves as both the launchctl verb and the wording of the failure, so the two cannot
    // disagree.
    const std::string verb = enabled ? "enable" : "disable";
    requireLaunchctl(helper, {verb, serviceTarget(helper)}, "launchd could not " + verb + " Kiv: ");
}

std::optional<CommandResult> servicePrint(const KivControlHelper& helper) {
    return queryLaunchctl(helper, {"print", serviceTarget(helper)});
}

ServiceReading readService(const KivControlHelper& helper) { return readService(servicePrint(helper)); }

ServiceReading readService(const std::optional<CommandResult>& print) {
    if (!print) return {};
    // The two fields are judged independently: status 113 gives not loaded, while status 1 with a
    // "pid = 42" line gives loaded with process 42.
    return {printShowsLoaded(*print), printedProcessID(print->output)};
}

// This and servicePID each make a print of their own; a caller needing both facts should call
// readService once, so that they describe the same moment.
bool serviceLoaded(const KivControlHelper& helper) { return readService(helper).loaded; }

std::optional<pid_t> servicePID(const KivControlHelper& helper) { return readService(helper).pid; }

std::optional<CommandResult> recoveryServicePrint(const KivControlHelper& helper) {
    auto print = queryLaunchctl(helper, {"print", recoveryServiceTarget(helper)});
    // Stricter than servicePrint, which hands back a 113 result too. Other failing statuses still
    // pass, so the returned print may hold no program or exit code.
    if (!print || !printShowsLoaded(*print)) return std::nullopt;
    return print;
}

bool recoveryServiceLoaded(const KivControlHelper& helper) { return recoveryServicePrint(helper).has_value(); }

std::optional<std::string> loadedEnvironmentValue(const KivControlHelper& helper, const std::string& key) {
    auto print = servicePrint(helper);
    if (!print) return std::nullopt;
    return printedEnvironmentValue(print->output, key);
}

namespace {

bool labelDisabled(const KivControlHelper& helper, const std::string& label) {
    auto result = queryLaunchctl(helper, {"print-disabled", launchDomain(helper)});
    // Unlike the loaded test, this one demands status 0, so a failed report reads as not disabled
    // whatever its output holds.
    return result && result->code == 0 && printedDisabled(result->output, label);
}

}  // namespace

bool serviceDisabled(const KivControlHelper& helper) { return labelDisabled(helper, KivControlHelper::label); }

bool recoveryServiceDisabled(const KivControlHelper& helper) {
    return labelDisabled(helper, std::string(KivControlHelper::recoveryLabel));
}

DomainReading readDomain(const KivControlHelper& helper) {
    DomainReading reading;
    auto domain = queryLaunchctl(helper, {"print", launchDomain(helper)});
    // Without a usable domain report, each fact is asked for separately; a failure of one query
    // then leaves the other two answers intact.
    if (!domain || domain->code != 0) {
        reading.serverPrint = servicePrint(helper);
        reading.serverDisabled = serviceDisabled(helper);
        reading.recoveryLoaded = recoveryServiceLoaded(helper);
        return reading;
    }
    // An unlisted server leaves serverPrint empty, which readService turns into not loaded. A
    // listed job can still vanish before its own print, whose 113 status then gives the same
    // reading.
    if (printedDomainService(domain->output, KivControlHelper::label)) reading.serverPrint = servicePrint(helper);
    reading.serverDisabled = printedDisabled(domain->output, KivControlHelper::label);
    reading.recoveryLoaded = printedDomainService(domain->output, KivControlHelper::recoveryLabel);
    return reading;
}
