// Dispatches a kiv-launchd command line to its verb and turns a failure into launchctl's report of it.

#include <functional>
#include <map>

#include "frame/launchd_failure.h"
#include "verbs/verbs.h"

// The first argument must match a verb's name exactly; the others become its operands, so "enable
// x" calls enableVerb with x alone. The verb's return value is passed on unchanged as the exit
// status.
int runCommand(const std::vector<std::string>& arguments, const CommandContext& context) {
    using Verb = std::function<int(const Operands&, const CommandContext&)>;
    static const std::map<std::string, Verb> verbs = {
        {"bootstrap", bootstrapVerb}, {"bootout", bootoutVerb},   {"submit", submitVerb},
        {"remove", removeVerb},       {"kickstart", kickstartVerb}, {"enable", enableVerb},
        {"disable", disableVerb},     {"print", printVerb},       {"print-disabled", printDisabledVerb},
        {"list", listVerb},           {"login", loginVerb}};
    // Comes before front(), which is undefined on an empty vector.
    if (arguments.empty()) throw usageFailure("No subcommand given.");
    const auto verb = verbs.find(arguments.front());
    if (verb == verbs.end()) throw usageFailure("Unrecognized subcommand: " + arguments.front());
    return verb->second(Operands(arguments.begin() + 1, arguments.end()), context);
}

// A LaunchdFailure brings its own exit status and wording; other standard exceptions get the
// program's name as a prefix and status 1.
int runReportingFailure(const std::function<int()>& command, std::ostream& out, std::ostream& errors) {
    try {
        return command();
    } catch (const LaunchdFailure& failure) {
        // What the command already printed must come out before the error when both streams share
        // a terminal.
        out.flush();
        errors << failure.what() << "\n";
        return failure.exitStatus();
    } catch (const std::exception& error) {
        out.flush();
        errors << "kiv-launchd: " << error.what() << "\n";
        return 1;
    }
}
