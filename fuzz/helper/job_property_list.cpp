// A launch agent property list read into kiv-launchd's job definition and the JSON its job store
// keeps: a list is either refused with launchd's error or becomes a definition the store can write
// (UTF-8 only) and read back to the same definition.

#include "fuzz_target.h"
#include "store/job_property_list.h"

KIV_FUZZ_TARGET(job_property_list) {
    JobDefinition job;
    try {
        job = parseJobPropertyList(std::string(bytes), "fuzz.plist");
    } catch (const JobFileError& error) {
        KIV_FUZZ_PROMISE(error.errorNumber() > 0);
        return;
    }
    const nlohmann::json stored = toJson(job);
    std::string text;
    try {
        text = stored.dump(2);
    } catch (const nlohmann::json::exception&) {
        KIV_FUZZ_PROMISE(!"a job definition the store cannot write");
        return;
    }
    KIV_FUZZ_PROMISE(toJson(jobDefinitionFromJson(nlohmann::json::parse(text))) == stored);
}
