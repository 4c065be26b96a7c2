#pragma once
// A short topic for an archived chat from the words the user spoke in it: the most frequent words
// of four letters or more that are not filler, earliest first among equals, joined by " · ".

#include <cstddef>
#include <string>
#include <unordered_set>

#include <nlohmann/json.hpp>

// The filler words a topic leaves out, lower-case; built once per process.
const std::unordered_set<std::string>& archiveTopicStopwords();

// At most `limit` words of the exchanges whose `role` is exactly "user"; empty when none qualify.
std::string archiveChatTopic(const nlohmann::json& exchanges, std::size_t limit = 4);
