// Builds launchctl-shaped error texts.

#include "frame/launchd_failure.h"

#include <cstring>

// Turns error numbers and details into LaunchdFailure objects. verbFailure puts a prefix before
// the numbered text from describeLaunchdError, while usageFailure puts its detail before the usage
// summary; both return the exception, so the caller has to throw it. serviceDisabled has its own
// wording because strerror would describe that number as something else.
std::string describeLaunchdError(int errorNumber) {
    const std::string text =
        errorNumber == launchd_error::serviceDisabled ? "Service is disabled" : std::strerror(errorNumber);
    return std::to_string(errorNumber) + ": " + text;
}

LaunchdFailure verbFailure(const std::string& prefix, int errorNumber, const std::string& detail) {
    std::string message = prefix + ": " + describeLaunchdError(errorNumber);
    if (!detail.empty()) message += "\n" + detail;
    return LaunchdFailure(errorNumber, message);
}

// Unlike verbFailure, the number 64 is only the exit status here and does not appear in the
// message.
LaunchdFailure usageFailure(const std::string& detail) {
    return LaunchdFailure(launchd_error::usage, detail + "\n" + usageText());
}

std::string usageText() {
    return "Usage: kiv-launchd <subcommand> ...\n"
           "\tbootstrap gui/<uid> <plist path>\n"
           "\tbootout gui/<uid>/<label> | bootout gui/<uid> <plist path>\n"
           "\tkickstart [-k] [-p] gui/<uid>/<label>\n"
           "\tenable gui/<uid>/<label>\n"
           "\tdisable gui/<uid>/<label>\n"
           "\tprint gui/<uid>/<label> | print gui/<uid>\n"
           "\tprint-disabled gui/<uid>\n"
           "\tsubmit -l <label> [-o <stdout path>] [-e <stderr path>] -- <program> [arguments...]\n"
           "\tremove <label>\n"
           "\tlist\n"
           "\tlogin";
}
