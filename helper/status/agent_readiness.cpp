// The Claude and Codex side of coding-agent readiness: the status keys the server's health reply
// already answers, the doctor's own version and sign-in queries, and the e-mail scrubber that
// keeps tool output from carrying an address into a report.

#include "status/agent_readiness.h"

#include <algorithm>
#include <exception>

#include "frame/kiv_control_helper.h"
#include "process/child_process.h"
#include "process/tool_lookup.h"
#include "text/text_regex.h"
#include "text/unicode_text.h"

namespace {

constexpr double kVersionTimeoutSeconds = 5;
constexpr double kSignInTimeoutSeconds = 6;

bool isWordSeparator(std::string_view character) {
    return character == " " || character == "(" || character == ")" || character == "\t";
}

// The words of a version text and their characters. ASCII text, the usual case, is cut byte by
// byte so that a status poll does not load ICU for it; other text is cut at user-perceived
// characters, where a combining mark after a space makes that space no separator.
std::vector<std::string> versionWords(std::string_view text) {
    if (!unicode_text::isASCII(text)) return unicode_text::splitAtGraphemes(text, isWordSeparator);
    std::vector<std::string> words;
    std::string word;
    for (char c : text) {
        if (isWordSeparator(std::string_view(&c, 1))) {
            if (!word.empty()) words.push_back(std::move(word));
            word.clear();
        } else {
            word += c;
        }
    }
    if (!word.empty()) words.push_back(std::move(word));
    return words;
}

std::vector<std::string> characters(const std::string& word) {
    if (!unicode_text::isASCII(word)) return unicode_text::graphemes(word);
    std::vector<std::string> result;
    for (char c : word) result.emplace_back(1, c);
    return result;
}

bool isNumeric(const std::string& character) {
    if (character.size() == 1) return character[0] >= '0' && character[0] <= '9';
    return unicode_text::isNumber(character);
}

// A version starts with a number and has a dot before its first other character.
bool looksLikeVersion(const std::string& word) {
    const auto parts = characters(word);
    if (parts.empty() || !isNumeric(parts.front())) return false;
    for (const auto& character : parts) {
        if (character == ".") return true;
        if (!isNumeric(character)) return false;
    }
    return false;
}

nlohmann::json booleanOrNull(const nlohmann::json* object, const char* key) {
    if (!object) return nullptr;
    auto member = object->find(key);
    return member != object->end() && member->is_boolean() ? *member : nlohmann::json(nullptr);
}

nlohmann::json versionOrNull(const std::optional<nlohmann::json>& health, const char* key) {
    if (!health || !health->contains(key)) return nullptr;
    auto token = versionToken(health->at(key));
    return token ? nlohmann::json(*token) : nlohmann::json(nullptr);
}

// A run that starts, ends in time and whose output can be read; nothing otherwise.
std::optional<CommandResult> runTool(const KivControlHelper& helper, const std::string& tool,
                                     const Arguments& arguments, double timeout) {
    ExecuteOptions options;
    options.timeout = timeout;
    try {
        return runProgram(helper, tool, arguments, options);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::string versionText(const std::optional<CommandResult>& run) {
    if (!run || run->code != 0 || run->output.empty()) return "version unavailable";
    return run->output.substr(0, run->output.find('\n'));
}

std::string codexSignIn(const std::optional<CommandResult>& run) {
    if (!run) return "auth status unavailable";
    std::string lowered = unicode_text::lowercased(run->output);
    bool signedIn = lowered.find("logged in") != std::string::npos && lowered.find("not logged in") == std::string::npos;
    return signedIn ? "signed in" : "sign-in required";
}

std::string claudeSignIn(const std::optional<CommandResult>& run) {
    if (!run) return "auth status unavailable";
    const std::string& output = run->output;
    bool signedIn = output.find("\"loggedIn\":true") != std::string::npos ||
                    output.find("\"loggedIn\": true") != std::string::npos;
    return signedIn ? "signed in" : "sign-in check required";
}

}  // namespace

nlohmann::json agentCliStatusFields(const std::optional<nlohmann::json>& health) {
    const nlohmann::json* features = nullptr;
    if (health && health->is_object()) {
        auto found = health->find("features");
        if (found != health->end() && found->is_object()) features = &*found;
    }
    return {
        {"claudeCliReady", booleanOrNull(features, "claude")},
        {"claudeCliVersion", versionOrNull(health, "claude")},
        {"codexCliReady", booleanOrNull(features, "codex")},
        {"codexCliVersion", versionOrNull(health, "codex")},
    };
}

std::optional<std::string> versionToken(const nlohmann::json& value) {
    if (!value.is_string()) return std::nullopt;
    for (auto& word : versionWords(value.get_ref<const std::string&>())) {
        if (looksLikeVersion(word)) return word;
    }
    return std::nullopt;
}

DoctorCheck cliProbe(const KivControlHelper& helper, const std::string& tool, bool redacted) {
    auto path = findExecutable(helper, tool);
    if (!path) return {"warning", "Not installed"};
    std::string version = versionText(runTool(helper, *path, {"--version"}, kVersionTimeoutSeconds));
    std::string signIn = "auth status unavailable";
    if (tool == "codex") signIn = codexSignIn(runTool(helper, *path, {"login", "status"}, kSignInTimeoutSeconds));
    if (tool == "claude") {
        signIn = claudeSignIn(runTool(helper, *path, {"auth", "status", "--json"}, kSignInTimeoutSeconds));
    }
    std::string detail = version + std::string(kDetailSeparator) + signIn;
    if (!redacted) detail += std::string(kDetailSeparator) + helper.redactPath(*path);
    return {signIn == "sign-in required" ? "warning" : "ok", detail};
}

std::string stripEmails(std::string_view text) {
    // Without an "@" nothing can match, and the doctor need not load ICU for it.
    if (text.find('@') == std::string_view::npos) return std::string(text);
    static const TextRegex address("[A-Z0-9._%+\\-]+@[A-Z0-9.\\-]+\\.[A-Z]{2,}", {.caseInsensitive = true});
    return address.replaceAll(text, "<redacted-email>");
}
