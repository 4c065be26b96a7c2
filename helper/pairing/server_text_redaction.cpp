// The known pairing tokens and the credential patterns, applied to the server's texts.

#include "pairing/server_text_redaction.h"

#include <exception>
#include <memory>
#include <optional>

#include "frame/kiv_control_helper.h"
#include "pairing/legacy_server.h"
#include "pairing/pairing_token.h"
#include "text/redaction.h"
#include "text/word_cut.h"

namespace {

// Shorter texts are not taken as tokens, so that masking one can never eat ordinary words.
constexpr std::size_t kShortestToken = 16;

std::string withoutToken(std::string text, const std::string& token) {
    static const std::string placeholder = "<redacted-token>";
    for (std::size_t found = text.find(token); found != std::string::npos;
         found = text.find(token, found + placeholder.size())) {
        text.replace(found, token.size(), placeholder);
    }
    return text;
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
    if (value.is_string()) {
        value = text(value.get_ref<const std::string&>());
    } else if (value.is_array()) {
        for (auto& element : value) apply(element);
    } else if (value.is_object()) {
        nlohmann::json masked = nlohmann::json::object();
        for (auto& [key, element] : value.items()) {
            apply(element);
            masked[text(key)] = std::move(element);
        }
        value = std::move(masked);
    }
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
