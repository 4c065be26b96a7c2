#pragma once
// The day summaries of search by meaning and their cache, "semantic-topics-v2.json" in the support
// folder: each archived day is fetched and summarised once, from the topics of its chats, and the
// entry (an empty summary included) is reused on every later run.

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

class KivControlHelper;

std::filesystem::path semanticTopicsURL(const KivControlHelper& helper);

// GET "/api/archive/<date>" (30 seconds) for a date that passed `isArchiveDateString`: the day's
// `chats` when the answer is 200 with an object whose `chats` is an array of objects, else nothing.
std::optional<nlohmann::json> semanticDayChats(const KivControlHelper& helper, const std::string& date,
                                               const std::string& token);

// The topics of the chats (four words each) in the server's order, empty ones left out, the first
// 12 joined by " | ".
std::string semanticDaySummary(const nlohmann::json& chats);

// The cache with a summary added for every date it lacks and the server could give; the cache is
// written back (0600, atomically; a failed write is ignored) when it changed. The dates must have
// passed `isArchiveDateString`; a cache entry under any other key is dropped as it is read.
std::map<std::string, std::string> semanticTopics(const KivControlHelper& helper,
                                                  const std::vector<std::string>& dates, const std::string& token);
