// The stored JSON form of a JobRecord.

#include "store/job_record.h"

#include "frame/stored_integer.h"

// Converts a JobRecord to JSON and back, so both functions must use the same key names. Nested
// values go through converters of their own. A required key that is missing makes at() throw,
// which the store reports as a file without a job record, while keys that older records may lack
// fall back to defaults.
nlohmann::json toJson(const JobRecord& record) {
    nlohmann::json json = {{"definition", toJson(record.definition)},
                           {"plistPath", record.plistPath},
                           {"environment", record.environment},
                           {"bootId", record.bootId},
                           {"supervisor", toJson(record.supervisor)},
                           {"supervisorReady", record.supervisorReady},
                           {"resumed", record.resumed},
                           {"loadMark", record.loadMark},
                           {"process", toJson(record.process)},
                           {"runs", record.runs}};
    // Left out when empty, so that the reader's contains() check leaves lastExit without a value.
    if (record.lastExit) json["lastExit"] = toJson(*record.lastExit);
    if (!record.logProblem.empty()) json["logProblem"] = record.logProblem;
    return json;
}

JobRecord jobRecordFromJson(const nlohmann::json& json) {
    JobRecord record;
    record.definition = jobDefinitionFromJson(json.at("definition"));
    record.plistPath = json.at("plistPath").get<std::string>();
    record.environment = json.at("environment").get<std::map<std::string, std::string>>();
    // Records written before boots were recorded have neither of the next two.
    record.bootId = json.value("bootId", std::string());
    record.supervisor = processIdentityFromJson(json.at("supervisor"));
    record.supervisorReady = json.at("supervisorReady").get<bool>();
    // A record without the key counts as an ordinary load, not as a resumption.
    record.resumed = json.value("resumed", false);
    // Nor have records of a kiv-launchd that did not mark its runs.
    record.loadMark = json.value("loadMark", std::string());
    record.process = processIdentityFromJson(json.at("process"));
    // A plain get<int>() would silently narrow a number too large for an int.
    record.runs = storedInteger<int>(json.at("runs"));
    if (json.contains("lastExit")) record.lastExit = exitStatusFromJson(json.at("lastExit"));
    record.logProblem = json.value("logProblem", std::string());
    return record;
}
