#include "sessions/discovery/message_text.h"

#include <algorithm>
#include <array>
#include <span>
#include <vector>

#include "json/reply_members.h"
#include "text/redaction.h"
#include "sessions/rows/session_limits.h"
#include "text/line_breaks.h"
#include "text/unicode_text.h"
#include "frame/whitespace_trim.h"

namespace {

constexpr std::string_view kQueryOpen = "<user_query>";
constexpr std::string_view kQueryClose = "</user_query>";

std::optional<std::string> nonEmpty(std::string text) {
    text = trimWhitespaceAndNewlines(std::move(text));
    if (text.empty()) return std::nullopt;
    return text;
}

std::string joinedParts(const std::vector<std::string>& parts) {
    std::string joined;
    for (const auto& part : parts) joined += (joined.empty() ? "" : "\n\n") + part;
    return joined;
}

bool isArrayOfObjects(const nlohmann::json& value) {
    if (!value.is_array()) return false;
    for (const auto& element : value) {
        if (!element.is_object()) return false;
    }
    return true;
}

// The words of a person's prompt that an agent wrapped in query tags: what lies between the first
// "<user_query>" and the first "</user_query>" when that one comes after it; else the whole text.
std::string_view userQueryBody(std::string_view text) {
    const size_t open = text.find(kQueryOpen);
    const size_t close = text.find(kQueryClose);
    if (open == std::string_view::npos || close == std::string_view::npos || close < open + kQueryOpen.size()) return text;
    return text.substr(open + kQueryOpen.size(), close - open - kQueryOpen.size());
}

// The prose of a message's content: a string trimmed, or the trimmed texts of the blocks of
// `textTypes` joined by blank lines, with `pictureNote` once after them when a block of
// `pictureTypes` is present; nothing for any other content or when no text results. A prompt
// wrapped in query tags reads as its own words, so that no list, search, chat or copy shows the
// agent's markup, whichever of them reads the message.
std::optional<MessageProse> contentProse(const nlohmann::json& message, std::span<const std::string_view> textTypes,
                                         std::span<const std::string_view> pictureTypes) {
    const nlohmann::json* content = anyMember(&message, "content");
    if (content == nullptr) return std::nullopt;
    std::vector<std::string> parts;
    bool picture = false;
    if (content->is_string()) {
        parts.push_back(content->get<std::string>());
    } else if (isArrayOfObjects(*content)) {
        for (const auto& block : *content) {
            const std::string type = stringMember(&block, "type").value_or("");
            if (std::find(textTypes.begin(), textTypes.end(), type) != textTypes.end()) {
                if (auto text = stringMember(&block, "text")) {
                    if (auto trimmed = nonEmpty(std::move(*text))) parts.push_back(std::move(*trimmed));
                }
            } else if (std::find(pictureTypes.begin(), pictureTypes.end(), type) != pictureTypes.end()) {
                picture = true;
            }
        }
    } else {
        return std::nullopt;
    }
    const std::string joined = joinedParts(parts);
    const bool userQuery = joined.find(kQueryOpen) != std::string::npos;
    std::string text = trimWhitespaceAndNewlines(std::string(userQueryBody(joined)));
    if (picture) text += (text.empty() ? "" : "\n\n") + std::string(pictureNote);
    auto readable = nonEmpty(std::move(text));
    if (!readable) return std::nullopt;
    return MessageProse{std::move(*readable), userQuery};
}

using TagSpan = std::pair<std::size_t, std::size_t>;

// Each "<", at least one character that is not ">", and the ">" after them, as [open, close + 1):
// markup the agents wrap prompts in. Found by hand, since a listing of plain prompts should never
// pay for loading a regular expression engine.
std::vector<TagSpan> tagSpans(std::string_view text) {
    std::vector<TagSpan> spans;
    std::size_t position = 0;
    while (position < text.size()) {
        const std::size_t open = text.find('<', position);
        if (open == std::string_view::npos) break;
        const std::size_t close = text.find('>', open + 1);
        if (close == std::string_view::npos) break;
        if (close == open + 1) {
            position = close;
            continue;
        }
        spans.emplace_back(open, close + 1);
        position = close + 1;
    }
    return spans;
}

// Each tag replaced by `replacement`.
std::string withTagsReplaced(std::string_view text, const std::vector<TagSpan>& tags, std::string_view replacement) {
    std::string result;
    result.reserve(text.size());
    std::size_t copied = 0;
    for (const auto& [open, end] : tags) {
        result.append(text.substr(copied, open - copied)).append(replacement);
        copied = end;
    }
    return result.append(text.substr(copied));
}

// The valid UTF-8 `text` with every credential redacted that it holds as written or once its tags
// are taken out, so that a tag inside a key ("sk-ant-api0<b>3...") splits it neither for the
// patterns nor, once tags become spaces, for the reader.
std::string redactedAcrossTags(const std::string& text, const std::vector<TagSpan>& tags) {
    std::vector<SecretStretch> stretches = secretStretches(text);
    // Where each piece between tags starts, in the text without tags and in the text.
    std::vector<std::size_t> untaggedStarts{0};
    std::vector<std::size_t> writtenStarts{0};
    for (const auto& [open, end] : tags) {
        untaggedStarts.push_back(untaggedStarts.back() + open - writtenStarts.back());
        writtenStarts.push_back(end);
    }
    const auto written = [&](std::size_t untagged) {
        const std::size_t piece = std::size_t(std::upper_bound(untaggedStarts.begin(), untaggedStarts.end(), untagged) -
                                              untaggedStarts.begin()) - 1;
        return writtenStarts[piece] + untagged - untaggedStarts[piece];
    };
    for (const auto& [begin, end] : secretStretches(withTagsReplaced(text, tags, ""))) {
        stretches.emplace_back(written(begin), written(end - 1) + 1);
    }
    std::sort(stretches.begin(), stretches.end());
    return withStretchesRedacted(text, stretches, text.size());
}

// A line that was all credential names nothing: the mark alone ("[redacted]") would title a session.
bool hasTextBesideRedaction(std::string_view title) {
    std::string rest(title);
    for (std::size_t mark = rest.find(redactionMark); mark != std::string::npos; mark = rest.find(redactionMark)) {
        rest.erase(mark, redactionMark.size());
    }
    if (rest.ends_with("…")) rest.erase(rest.size() - std::string_view("…").size());
    return !trimWhitespace(std::move(rest)).empty();
}

}  // namespace

std::optional<MessageProse> claudeMessageProse(const nlohmann::json& message) {
    static constexpr std::array<std::string_view, 2> textTypes{"text", "input_text"};
    static constexpr std::array<std::string_view, 2> pictureTypes{"image", "image_url"};
    return contentProse(message, textTypes, pictureTypes);
}

std::optional<std::string> claudeMessageText(const nlohmann::json& message) {
    auto prose = claudeMessageProse(message);
    if (!prose) return std::nullopt;
    return std::move(prose->text);
}

std::optional<std::string> payloadText(const nlohmann::json& payload) {
    static constexpr std::array<std::string_view, 3> textTypes{"input_text", "output_text", "text"};
    auto prose = contentProse(payload, textTypes, {});
    if (!prose) return std::nullopt;
    return std::move(prose->text);
}

bool isWrapperPrompt(std::string_view text) {
    // Besides the tools' tagged blocks and system prompts, Codex's own preamble: the first user
    // message of a rollout carries the workspace's AGENTS.md ahead of the user's first prompt.
    static constexpr std::array<std::string_view, 6> kWrapperStarts{
        "<", "SYSTEM INSTRUCTIONS", "You are an agent", "You are QA Agent", "Message Type:", "# AGENTS.md instructions for "};
    const std::string trimmed = trimWhitespaceAndNewlines(std::string(text));
    for (const auto start : kWrapperStarts) {
        if (trimmed.starts_with(start)) return true;
    }
    return false;
}

bool isAgentMarkerPrompt(std::string_view text) {
    const std::string trimmed = trimWhitespaceAndNewlines(std::string(text));
    return trimmed.starts_with("[Request interrupted by user") && trimmed.ends_with("]");
}

std::string firstLineTitle(std::string_view text) {
    std::string body = unicode_text::validUTF8(std::string(userQueryBody(text)));
    const std::vector<TagSpan> tags = tagSpans(body);
    if (!tags.empty()) body = redactedAcrossTags(body, tags);
    body = withTagsReplaced(body, tagSpans(body), " ");
    for (auto& line : nonEmptyLines(body)) {
        const std::string trimmed = trimWhitespace(std::move(line));
        if (trimmed.empty()) continue;
        std::string title = redactedTitle(trimmed, firstLineTitleMaxChars);
        if (hasTextBesideRedaction(title)) return title;
    }
    return "";
}

std::optional<std::string> cursorUserTitle(const MessageProse& prose, bool requireQuery) {
    if (requireQuery && !prose.userQuery) return std::nullopt;
    std::string candidate = firstLineTitle(prose.text);
    if (candidate.empty() || isWrapperPrompt(candidate)) return std::nullopt;
    return candidate;
}
