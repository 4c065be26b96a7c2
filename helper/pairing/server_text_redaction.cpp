// The known pairing tokens and the credential patterns, applied to the server's texts.

#include "pairing/server_text_redaction.h"

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>

#include "frame/kiv_control_helper.h"
#include "pairing/legacy_server.h"
#include "pairing/pairing_token.h"
#include "text/redaction.h"
#include "text/word_cut.h"

namespace {

// Shorter texts are not taken as tokens, so that masking one can never eat ordinary words.
constexpr std::size_t kShortestToken = 16;
// The longest text whose masked form one `apply` keeps for the next time the text comes.
constexpr std::size_t kLongestRememberedText = 64;

std::string withoutToken(std::string text, const std::string& token) {
    static const std::string placeholder = "<redacted-token>";
    for (std::size_t found = text.find(token); found != std::string::npos;
         found = text.find(token, found + placeholder.size())) {
        text.replace(found, token.size(), placeholder);
    }
    return text;
}

// Every string and every key of the value as `masked` gives it.
void maskTexts(nlohmann::json& value, const std::function<std::string(const std::string&)>& masked) {
    if (value.is_string()) {
        std::string& original = value.get_ref<std::string&>();
        original = masked(original);
    } else if (value.is_array()) {
        for (auto& element : value) maskTexts(element, masked);
    } else if (value.is_object()) {
        auto& members = value.get_ref<nlohmann::json::object_t&>();
        bool keysKept = true;
        for (auto& [key, element] : members) {
            maskTexts(element, masked);
            keysKept = keysKept && masked(key) == key;
        }
        if (keysKept) return;
        // A masked key is another key: the object is made again in the masked keys' order, a
        // later member taking the place of an earlier one that masks alike.
        nlohmann::json rekeyed = nlohmann::json::object();
        for (auto& [key, element] : members) rekeyed[masked(key)] = std::move(element);
        value = std::move(rekeyed);
    }
}

}  // namespace

ServerTextRedaction::ServerTextRedaction(const KivControlHelper& helper) {
    auto keep = [&](const std::optional<std::string>& token) {
        if (token && token->size() >= kShortestToken) tokens_.push_back(*token);
    };
    try {
        keep(configuredToken(helper));
    } catch (const std::exception&) {
        // An unreadable or too short managed token: nothing of it to mask.
    }
    keep(readEnvToken(helper.paths().envURL()));
    try {
        keep(legacyApiToken(helper));
    } catch (const std::exception&) {
        // No readable legacy server: nothing of its token to mask.
    }
}

std::string ServerTextRedaction::text(std::string_view text) const {
    std::string masked(text);
    for (const std::string& token : tokens_) masked = withoutToken(std::move(masked), token);
    return redactSecrets(masked);
}

std::string ServerTextRedaction::sentence(std::string_view text) const {
    return word_cut::cutAtWord(this->text(text), serverSentenceMaxChars);
}

void ServerTextRedaction::apply(nlohmann::json& value) const {
    std::unordered_map<std::string, std::string> maskedShortTexts;
    // A reply repeats its keys and many short values row after row ("provider", "recent", ""):
    // each of those is masked once. A long text is seldom repeated and is not kept twice.
    const auto masked = [&](const std::string& original) -> std::string {
        if (original.size() > kLongestRememberedText) return text(original);
        const auto [found, added] = maskedShortTexts.try_emplace(original);
        if (added) found->second = text(original);
        return found->second;
    };
    maskTexts(value, masked);
}

KivControlHelper::ReplyTextGate serverTextReplyGate(const KivControlHelper& helper) {
    auto redaction = std::make_shared<std::optional<ServerTextRedaction>>();
    auto gate = [redaction, &helper]() -> const ServerTextRedaction& {
        if (!*redaction) redaction->emplace(helper);
        return **redaction;
    };
    return {[gate](std::string_view text) { return gate().sentence(text); },
            [gate](nlohmann::json& value) { gate().apply(value); }};
}
