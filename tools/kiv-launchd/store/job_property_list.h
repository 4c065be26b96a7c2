#pragma once
// Reads a launch agent property list (XML or binary) into a job definition, refusing what launchd
// would refuse to load.

#include <filesystem>
#include <stdexcept>

#include "store/job_definition.h"

// Why a property list could not become a job: `errorNumber` is launchd's number for it (2 for a
// missing file, 5 for anything unreadable or malformed); the text says what to fix.
class JobFileError : public std::runtime_error {
public:
    JobFileError(int errorNumber, const std::string& reason) : std::runtime_error(reason), errorNumber_(errorNumber) {}
    int errorNumber() const { return errorNumber_; }

private:
    int errorNumber_;
};

JobDefinition readJobPropertyList(const std::filesystem::path& path);

// The same from property-list bytes already read; `source` names them in error texts.
JobDefinition parseJobPropertyList(const std::string& bytes, const std::string& source);
