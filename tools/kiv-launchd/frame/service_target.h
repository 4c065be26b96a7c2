#pragma once
// Parses launchctl's domain and service-target arguments ("gui/<uid>", "gui/<uid>/<label>") and
// checks labels, which also name the job state files.

#include <string>
#include <string_view>

#include <sys/types.h>

struct Domain {
    uid_t uid = 0;
    std::string text() const;  // "gui/<uid>"
};

struct ServiceTarget {
    Domain domain;
    std::string label;
    std::string text() const;  // "gui/<uid>/<label>"
};

// Labels become file names, so only letters, digits and ". _ - @ +" are accepted, not starting with a dot.
bool isValidLabel(std::string_view label);

// "gui/" and no further "/": a domain rather than a service target (which may still be malformed).
bool namesDomain(std::string_view text);

// Both throw LaunchdFailure: a usage failure for a malformed specifier, "Operation not permitted" for
// the domain of a user other than `currentUser`.
Domain parseDomain(std::string_view text, uid_t currentUser);
ServiceTarget parseServiceTarget(std::string_view text, uid_t currentUser);
