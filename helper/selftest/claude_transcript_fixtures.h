#pragma once
// Claude Code transcript lines for the self-test's turn, resolution and title checks: one
// conversation record (a user or assistant message) or one bookkeeping record per line, as
// compact JSON. Readers parse the lines; key order is not part of the shape.

#include <optional>
#include <string>
#include <vector>

// What a conversation record carries besides its type and time. Content comes from the first of
// `stringContent`, `text`, `tool` and `blocks` that is given; the others are then left out.
struct LiveActInputs {
    std::optional<std::string> stop{};           // the assistant's stop reason
    std::optional<std::string> text{};           // one text block
    std::optional<std::string> stringContent{};  // content written as a plain string
    std::optional<std::string> tool{};           // one pending tool call of this name
    std::vector<std::string> blocks{};           // bare blocks of these types
    bool meta = false;
};

// A "user" or "assistant" record; any type but "assistant" speaks as the user.
std::string liveActRecord(const std::string& type, const std::string& timestamp, const LiveActInputs& inputs = {});

// A record that is no message ("system", "queue-operation", "custom-title", ...).
std::string liveActBookkeeping(const std::string& type, const std::optional<std::string>& timestamp = std::nullopt,
                               const std::optional<std::string>& subtype = std::nullopt);
