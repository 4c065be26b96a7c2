/*
 * Builds single transcript records as JSON text for the self tests. Both builders fill a json
 * object, adding optional fields only when given, and hand it to one serializer, which adds no
 * newline. Nothing is shared between calls.
 */
#include "selftest/claude_transcript_fixtures.h"

#include <nlohmann/json.hpp>

using nlohmann::json;

namespace {

// dump throws on text that is not valid UTF-8; the caller then gets an empty line.
std::string liveActLine(const json& record) {
    try {
        return record.dump();
    } catch (const json::exception&) {
        return "";
    }
}

}  // namespace

// Only the first content source set is used, in the order stringContent, text, tool, blocks: with
// text and tool both given, the tool is dropped. With none, the message has no content key.
std::string liveActRecord(const std::string& type, const std::string& timestamp, const LiveActInputs& inputs) {
    json message = {{"role", type == "assistant" ? "assistant" : "user"}};
    if (inputs.stop) message["stop_reason"] = *inputs.stop;
    if (inputs.stringContent) {
        message["content"] = *inputs.stringContent;
    } else if (inputs.text) {
        message["content"] = json::array({{{"type", "text"}, {"text", *inputs.text}}});
    } else if (inputs.tool) {
        message["content"] = json::array({{{"type", "tool_use"}, {"name", *inputs.tool}, {"id", "toolu_1"}}});
    } else if (!inputs.blocks.empty()) {
        json blocks = json::array();
        for (const std::string& block : inputs.blocks) blocks.push_back({{"type", block}});
        message["content"] = std::move(blocks);
    }
    json record = {{"type", type}, {"timestamp", timestamp}, {"message", std::move(message)}};
    if (inputs.meta) record["isMeta"] = true;
    return liveActLine(record);
}

std::string liveActBookkeeping(const std::string& type, const std::optional<std::string>& timestamp,
                               const std::optional<std::string>& subtype) {
    json record = {{"type", type}};
    if (timestamp) record["timestamp"] = *timestamp;
    if (subtype) record["subtype"] = *subtype;
    return liveActLine(record);
}
