// The known pairing tokens and the credential patterns, applied to the server's texts.

#include "pairing/server_text_redaction.h"

#include <exception>
#include <memory>
#include <optional>

#include "frame/kiv_control_helper.h"
#include "frame/utf8.h"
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

// Whether the text holds a run of at least kShortestToken characters between blanks, where alone
// a token could stand.
bool mayHoldAToken(std::string_view text) {
    std::size_t run = 0;
    for (const char character : text) {
        run = (character == ' ' || character == '\n' || character == '\t' || character == '\r') ? 0 : run + 1;
        if (run >= kShortestToken) return true;
    }
    return false;
}

}  // namespace

ServerTextRedaction::ServerTextRedaction(const KivControlHelper& helper) : helper_(helper) {}

const std::vector<std::string>& ServerTextRedaction::tokens() const {
    if (tokens_) return *tokens_;
    tokens_.emplace();
    auto keep = [&](const std::optional<std::string>& token) {
        if (token && token->size() >= kShortestToken) tokens_->push_back(*token);
    };
    try {
        keep(readToken(helper_));
    } catch (const std::exception&) {
        // No managed token: nothing of it to mask.
    }
    keep(readEnvToken(helper_.paths().envURL));
    try {
        keep(legacyApiToken(helper_));
    } catch (const std::exception&) {
        // No readable legacy server: nothing of its token to mask.
    }
    return *tokens_;
}

std::string ServerTextRedaction::text(std::string_view text) const {
    std::string masked(text);
    if (mayHoldAToken(text)) {
        for (const std::string& token : tokens()) masked = withoutToken(std::move(masked), token);
    }
    // Nearly every text of a reply holds no credential's shape: it is given back as it is, without
    // the text library, which every reply line now passes.
    if (utf8::isValidUTF8(masked) && !mayHoldAnySecret(masked)) return masked;
    return redactSecrets(masked);
}

std::string ServerTextRedaction::sentence(std::string_view text) const {
    std::string masked = this->text(text);
    // No more bytes than the sentence may have characters: nothing to cut, and no need to load
    // the text library to count them, which every reply line now passes.
    if (masked.size() <= serverSentenceMaxChars) return masked;
    return word_cut::cutAtWord(masked, serverSentenceMaxChars);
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
