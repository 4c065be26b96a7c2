#pragma once
// Claude Code transcript records for the tail tests, shaped as recent Claude Code writes them:
// one API message may span several records sharing message.id, and finished replies may carry
// stop_reason null.

#include <nlohmann/json.hpp>
#include <string>

namespace claude_records {

inline nlohmann::json assistant(const std::string& at, const std::string& messageId, nlohmann::json content,
                                nlohmann::json stopReason = nullptr) {
    return {{"type", "assistant"},
            {"timestamp", at},
            {"message", {{"id", messageId}, {"role", "assistant"}, {"content", std::move(content)},
                         {"stop_reason", std::move(stopReason)}}}};
}

inline nlohmann::json user(const std::string& at, nlohmann::json content) {
    return {{"type", "user"}, {"timestamp", at}, {"message", {{"role", "user"}, {"content", std::move(content)}}}};
}

inline nlohmann::json text(const std::string& words) { return {{"type", "text"}, {"text", words}}; }

inline nlohmann::json toolUse(const std::string& id, const std::string& name) {
    return {{"type", "tool_use"}, {"id", id}, {"name", name}, {"input", nlohmann::json::object()}};
}

inline nlohmann::json toolResult(const std::string& id) {
    return {{"type", "tool_result"}, {"tool_use_id", id}, {"content", "ok"}};
}

inline nlohmann::json bookkeeping(const std::string& type, const std::string& at) {
    return {{"type", type}, {"timestamp", at}, {"content", "bookkeeping written after the turn by the user"}};
}

inline nlohmann::json title(const std::string& words) { return {{"type", "custom-title"}, {"customTitle", words}}; }

}  // namespace claude_records
