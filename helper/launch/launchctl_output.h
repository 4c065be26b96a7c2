#pragma once
// Readings of launchctl's reports: the "pid = N" line and the "KEY => value" environment lines of
// "print", the "services" block of "print" of the domain, and the "\"label\" => true" lines of
// "print-disabled" (which the domain's "disabled services" block repeats). Plain line parsing: the reports
// are ASCII and a regular expression would load ICU into every helper run for nothing.

#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>

// The number of the first line that holds only "pid", "=" and decimal digits (white space around
// each allowed); nothing without one or when the digits overflow a process identifier.
std::optional<pid_t> printedProcessID(std::string_view printOutput);

// The value of the first line that holds only `key` (literally), "=>" and a value, trimmed; nothing
// when no such line exists or its value is empty. A line never continues onto the next one, so an
// empty value cannot pick up the line that follows it.
std::optional<std::string> printedEnvironmentValue(std::string_view printOutput, std::string_view key);

// The value of the first line that holds only `key` (literally), "=" and a value, trimmed, as
// print writes "program = …" of a service; nothing without such a line or when its value is empty.
// A "KEY => value" environment line is never one.
std::optional<std::string> printedValue(std::string_view printOutput, std::string_view key);

// The status a service's last run exited with ("last exit code = N"); nothing when it never exited,
// ended by a signal or the print holds no such number.
std::optional<int> printedLastExitCode(std::string_view printOutput);

// Whether the "services = {" block of a domain print lists the label: a line of three fields (the
// process or "-", the last exit status, the label) whose third is the label.
bool printedDomainService(std::string_view domainPrintOutput, std::string_view label);

// Whether the label, in double quotes, is followed by "=>" and the word true anywhere in the text.
bool printedDisabled(std::string_view printDisabledOutput, std::string_view label);
