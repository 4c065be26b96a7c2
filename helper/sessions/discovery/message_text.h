#pragma once
// The readable text of the agents' chat messages and the one-line titles made from them, shared
// by the listings, the transcript parsers and the local search.

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

// What a message's text says of a picture, which the transcript holds as data.
inline constexpr std::string_view pictureNote = "[image attached]";

// A message's readable text, and whether the agent wrapped a person's prompt in it in query tags
// (the tag is gone from the text: the title rules prefer such prompts).
struct MessageProse {
    std::string text;
    bool userQuery = false;
};

// A message's string content, or its text and input_text blocks joined by blank lines, with
// `pictureNote` once after them for a picture; tool use, tool results and thinking left out. A
// prompt in query tags is the words between them, without the text the agent put around it.
std::optional<MessageProse> claudeMessageProse(const nlohmann::json& message);
// The text of `claudeMessageProse`.
std::optional<std::string> claudeMessageText(const nlohmann::json& message);
// The text of a Codex payload's input_text, output_text and text blocks, or its string content.
std::optional<std::string> payloadText(const nlohmann::json& payload);
// A tool-generated wrapper rather than a person's prompt.
bool isWrapperPrompt(std::string_view text);
// A line the agent writes in the person's place ("[Request interrupted by user]", "... for tool
// use]"), which never names a session.
bool isAgentMarkerPrompt(std::string_view text);
// The first line of the text (of its user query when it carries one) with words left once it is
// redacted, tags replaced by spaces, cut to 80 characters; "" when none, so that a prompt that was
// all credential never titles a session "[redacted]" and the title rules go on to the next one. A credential is redacted as written,
// with its tags taken out and with them as spaces, so a tag inside a key leaves none of it shown.
std::string firstLineTitle(std::string_view text);
// A Cursor prompt's title: none without a user query when one is required, none for a wrapper.
std::optional<std::string> cursorUserTitle(const MessageProse& prose, bool requireQuery);
