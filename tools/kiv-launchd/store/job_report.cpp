// Formats the reports of print, list and print-disabled.

#include "store/job_report.h"

#include <cstdio>
#include <cstring>
#include <sstream>

namespace {

// Builds the report texts as strings from job views and disabled flags, without reading the store
// or asking the system about processes. Small helpers make single lines or fragments, and the
// format functions at the end assemble them into blocks. The list and the domain report share one
// job line, and the two disabled-services blocks share another helper, so their formats stay the
// same. Values from the record that could contain line breaks, such as environment entries and
// arguments, pass through printable first.
std::string lastExitLine(const std::optional<ExitStatus>& exit) {
    if (!exit) return "last exit code = (never exited)";
    if (!exit->signalled) return "last exit code = " + std::to_string(exit->value);
    return "last terminating signal = " + std::string(strsignal(exit->value)) + ": " + std::to_string(exit->value);
}

// What "list" shows in its Status column: the last exit code, or the negated signal number.
std::string listStatus(const std::optional<ExitStatus>& exit) {
    // A job that has never exited shows the same 0 as one that exited cleanly; only the service
    // report tells them apart.
    if (!exit) return "0";
    // Exit code 9 gives "9", while an end by signal 9 gives "-9".
    return std::to_string(exit->signalled ? -exit->value : exit->value);
}

// Gives an empty string when nothing applies, which makes writeOptionalLine drop the whole line.
std::string properties(const JobDefinition& job, bool submitted) {
    std::vector<std::string> names;
    if (job.runAtLoad) names.push_back("runatload");
    if (job.keepAlive != KeepAlivePolicy::never) names.push_back("keepalive");
    if (submitted) names.push_back("submitted");
    std::string text;
    // The separator goes before each name but the first: a submitted job with runAtLoad gives
    // "runatload | submitted".
    for (const std::string& name : names) text += (text.empty() ? "" : " | ") + name;
    return text;
}

std::string keepAliveText(KeepAlivePolicy policy) {
    switch (policy) {
    case KeepAlivePolicy::never: return "never";
    case KeepAlivePolicy::always: return "always";
    case KeepAlivePolicy::afterSuccess: return "after a successful exit";
    case KeepAlivePolicy::afterFailure: return "after an unsuccessful exit";
    }
    // Reached only by a value that matches no case above.
    return "never";
}

// "PID\tStatus\tLabel" of one job, as list shows it; "-" for a job with no running process.
std::string jobListLine(const JobView& job) {
    return (job.runningPid ? std::to_string(*job.runningPid) : "-") + "\t" + listStatus(job.record.lastExit) + "\t" +
           job.record.definition.label + "\n";
}

// The map keeps its labels sorted, so the lines come out in label order. The indent lets the same
// lines stand at either nesting depth.
std::string disabledLines(const std::map<std::string, bool>& flags, const std::string& indent) {
    std::string lines;
    for (const auto& [label, disabled] : flags) {
        lines += indent + "\"" + label + "\" => " + (disabled ? "true" : "false") + "\n";
    }
    return lines;
}

// An empty value means the line is not written at all, so a reader sees no name without a value.
void writeOptionalLine(std::ostringstream& out, const char* name, const std::string& value) {
    if (!value.empty()) out << "\t" << name << " = " << printable(value) << "\n";
}

}  // namespace

std::string printable(const std::string& text) {
    std::string result;
    for (const char character : text) {
        // Where char is signed, a UTF-8 byte such as 0xC3 would be negative, fall below 0x20 and
        // be escaped; as an unsigned byte it passes unchanged.
        const auto byte = static_cast<unsigned char>(character);
        if (character == '\n') {
            result += "\\n";
        } else if (character == '\r') {
            result += "\\r";
        } else if (character == '\t') {
            result += "\\t";
        } else if (byte < 0x20 || byte == 0x7f) {
            // An escape takes four characters and the terminating null: byte 0x1b becomes "\x1b".
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\x%02x", byte);
            result += escape;
        } else {
            // A backslash is copied as it is, so the text is for reading and cannot be decoded
            // back with certainty.
            result += character;
        }
    }
    return result;
}

// The process line and the environment come before anything built from the job's arguments, so
// that a parser taking the first matching line always finds these.
std::string formatServicePrint(const ServiceTarget& target, const JobView& job) {
    const JobRecord& record = job.record;
    const JobDefinition& definition = record.definition;
    std::ostringstream out;
    out << target.text() << " = {\n";
    // The count, the state and the pid line all follow runningPid, not record.process, so they
    // cannot contradict each other.
    out << "\tactive count = " << (job.runningPid ? 1 : 0) << "\n";
    writeOptionalLine(out, "path", record.plistPath);
    out << "\tstate = " << (job.runningPid ? "running" : "not running") << "\n";
    if (job.runningPid) out << "\tpid = " << *job.runningPid << "\n";
    out << "\n\tenvironment = {\n";
    for (const auto& [name, value] : record.environment) out << "\t\t" << printable(name) << " => " << printable(value) << "\n";
    out << "\t}\n\n";
    out << "\tprogram = " << printable(definition.program) << "\n";
    out << "\targuments = {\n";
    // An empty argument still gets its own line of two tabs, so the arguments keep their number
    // and order.
    for (const std::string& argument : definition.arguments) out << "\t\t" << printable(argument) << "\n";
    out << "\t}\n\n";
    writeOptionalLine(out, "working directory", definition.workingDirectory);
    writeOptionalLine(out, "stdout path", definition.standardOutPath);
    writeOptionalLine(out, "stderr path", definition.standardErrorPath);
    writeOptionalLine(out, "log problem", record.logProblem);
    out << "\n\tdomain = " << target.domain.text() << "\n";
    out << "\truns = " << record.runs << "\n";
    out << "\t" << lastExitLine(record.lastExit) << "\n";
    // An interval of zero or less leaves the line out.
    if (definition.startInterval > 0) out << "\trun interval = " << definition.startInterval << " seconds\n";
    out << "\tkeepalive = " << keepAliveText(definition.keepAlive) << "\n";
    out << "\tthrottle interval = " << definition.throttleInterval << " seconds\n";
    out << "\texit timeout = " << definition.exitTimeout << " seconds\n";
    writeOptionalLine(out, "properties", properties(definition, record.submitted()));
    out << "}\n";
    return out.str();
}

// Jobs appear in the order given, and the heading is written even when there are none.
std::string formatJobList(const std::vector<JobView>& jobs) {
    std::ostringstream out;
    out << "PID\tStatus\tLabel\n";
    for (const JobView& job : jobs) out << jobListLine(job);
    return out.str();
}

std::string formatDisabledServices(const std::map<std::string, bool>& flags) {
    return "disabled services = {\n" + disabledLines(flags, "\t") + "}\n";
}

std::string formatDomainPrint(const Domain& domain, const std::vector<JobView>& jobs,
                              const std::map<std::string, bool>& disabledFlags) {
    std::ostringstream out;
    out << domain.text() << " = {\n";
    out << "\ttype = gui\n";
    out << "\thandle = " << domain.uid << "\n";
    out << "\n\tservices = {\n";
    // With the two tabs in front, a job without a process that last exited with 1 reads
    // "\t\t-\t1\t" and its label.
    for (const JobView& job : jobs) out << "\t\t" << jobListLine(job);
    out << "\t}\n\n";
    out << "\tdisabled services = {\n" << disabledLines(disabledFlags, "\t\t") << "\t}\n";
    out << "}\n";
    return out.str();
}
