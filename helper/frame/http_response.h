#pragma once
// What the loopback HTTP client and the bounded download hand back.

#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

struct HTTPResponse {
    int status = 0;
    // The body parsed as JSON when its top level is an object.
    std::optional<nlohmann::json> body;
    std::optional<std::string> data;
    // Header names in lower case.
    std::map<std::string, std::string> headers;

    // The body parsed as a JSON array whose every element is an object.
    std::optional<std::vector<nlohmann::json>> bodyArray() const;
};

// "Request failed (<status>)": what a command says of an answer it has no other sentence for.
std::string requestFailedSentence(int status);

// "<what> (HTTP <status>).": what failed on a server that answered, with the status it gave.
std::string httpStatusSentence(const std::string& what, const HTTPResponse& answer);
// The same for an answer whose body the command cannot read.
std::string unreadableAnswerSentence(const HTTPResponse& answer);

// Seconds a quiet exchange may last, and (with a little more) the whole of one without a deadline,
// unless a request says otherwise. A constant, so that a caller counting with it adds no work to
// the start of every run.
inline constexpr double defaultRequestSeconds = 5;

struct HTTPRequestOptions {
    std::string method = "GET";
    std::optional<std::string> token;
    std::optional<std::string> maintenanceLease;
    std::optional<std::string> maintenanceOperation;
    std::optional<std::string> maintenanceNonce;
    std::optional<std::string> body;
    std::map<std::string, std::string> headers;
    double timeout = defaultRequestSeconds;
    // Absolute deadline in monotonic seconds (Clock::uptime); the call never waits past it.
    std::optional<double> deadlineUptime;
};
