// Claude sessions, Continue agent threads and the local model pin.

#include "settings/session_model_commands.h"

#include "frame/helper_error.h"
#include "json/reply_members.h"
#include "frame/kiv_control_helper.h"
#include "server_answers/maintenance_status.h"
#include "settings/setting_road.h"
#include "frame/whitespace_trim.h"

namespace {

// Turns a command's text argument into environment keys to set or remove, hands them to the shared
// apply routine and emits the result. The argument is checked first, so a bad value is refused
// before the server is asked or anything is written. The two functions that return an
// EnvironmentEdit work on their text alone and touch neither server nor files. Continue agent
// threads adds a step between the edit and the apply: proof that the server is new enough.
constexpr size_t kLongestModelTag = 128;

// The ranges are spelled out, so the locale has no say and bytes outside ASCII are refused.
bool isTagCharacter(char character, bool first) {
    const bool alphanumeric = (character >= 'A' && character <= 'Z') || (character >= 'a' && character <= 'z') ||
                              (character >= '0' && character <= '9');
    if (first) return alphanumeric;
    return alphanumeric || character == '.' || character == '_' || character == ':' || character == '/' ||
           character == '-';
}

bool isPinnableTag(const std::string& tag) {
    // The size counts bytes: 128 pass and 129 are refused. As an example of the whole rule,
    // "llama3:8b" passes, while "-llama3" fails on its first character.
    if (tag.empty() || tag.size() > kLongestModelTag) return false;
    for (size_t index = 0; index < tag.size(); ++index) {
        if (!isTagCharacter(tag[index], index == 0)) return false;
    }
    return true;
}

// The running server says it supports threads, or reports a version new enough, or a stopped
// manifest is new enough.
bool threadAttachProved(const KivControlHelper& helper) {
    // Evidence is tried in order: the explicit flag, the reported version, then the manifest. A
    // running server that reports an older version does not end the search, but the manifest helps
    // only if it records the server as stopped.
    const std::string minimum = KivControlHelper::threadAttachMinimumServer;
    const auto health = healthProbe(helper);
    const nlohmann::json* body = health ? &*health : nullptr;
    if (boolMember(body, "threadAttachSupported") == true) return true;
    const auto version = stringMember(body, "server_version");
    if (version && versionAtLeast(*version, minimum)) return true;
    return stoppedManifestProves(helper, minimum);
}

}  // namespace

EnvironmentEdit threadAttachEnvironment(const std::string& setting) {
    const auto digit = switchDigit(setting);
    if (!digit) throw HelperError("Unknown Continue agent threads setting. Choose On or Off.");
    return {{{"KIV_THREAD_ATTACH_ENABLED", *digit}}, {}};
}

EnvironmentEdit ollamaModelEnvironment(const std::string& setting) {
    const std::string tag = trimWhitespaceAndNewlines(setting);
    // Only the comparison uses the lower-cased form, so "Automatic" removes the pin while a pinned
    // tag keeps its capitals.
    if (tag.empty() || normalisedSetting(tag) == "automatic") return {{}, {"KIV_OLLAMA_MODEL"}};
    if (!isPinnableTag(tag)) throw HelperError("That model tag is not something Kiv can pin.");
    return {{{"KIV_OLLAMA_MODEL", tag}}, {}};
}

void setClaudeSessions(KivControlHelper& helper, const CommandArguments& args) {
    const std::string raw = requiredArgument(args, "missing Claude sessions setting");
    const auto digit = switchDigit(raw);
    if (!digit) throw HelperError("Unknown Claude sessions setting. Choose On or Off.");
    // One digit drives both keys, so session names are switched on and off together with the
    // sessions.
    const EnvironmentChange change{
        .values = {{"KIV_CLAUDE_SESSIONS_ENABLED", *digit}, {"KIV_CLAUDE_SESSIONS_SHOW_NAMES", *digit}},
        .operationLabel = *digit == "1" ? "Claude sessions" : "Claude sessions off"};
    emitAppliedChange(helper, applyEnvironmentChange(helper, change));
}

void setThreadAttach(KivControlHelper& helper, const CommandArguments& args) {
    const std::string raw = requiredArgument(args, "missing Continue agent threads setting");
    const EnvironmentEdit edit = threadAttachEnvironment(raw);
    if (!threadAttachProved(helper)) {
        throw HelperError(std::string("Update the managed server to ") + KivControlHelper::threadAttachMinimumServer +
                          " or newer before changing Continue agent threads.");
    }
    // The lookup cannot fail, because threadAttachEnvironment either sets this key or throws.
    const bool on = edit.values.at("KIV_THREAD_ATTACH_ENABLED") == "1";
    const EnvironmentChange change{.values = edit.values,
                                   .removingKeys = edit.removing,
                                   .operationLabel = on ? "Continue agent threads" : "Continue agent threads off",
                                   .requiredThreadAttach = on};
    emitAppliedChange(helper, applyEnvironmentChange(helper, change));
}

void setOllamaModel(KivControlHelper& helper, const CommandArguments& args) {
    const std::string raw = requiredArgument(args, "missing model tag");
    const EnvironmentEdit edit = ollamaModelEnvironment(raw);
    const EnvironmentChange change{.values = edit.values,
                                   .removingKeys = edit.removing,
                                   .operationLabel = edit.values.empty() ? "Local model automatic" : "Local model"};
    emitAppliedChange(helper, applyEnvironmentChange(helper, change));
}
