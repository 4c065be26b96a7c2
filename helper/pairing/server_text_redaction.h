#pragma once
// The one gate for what the server says: a text of the server reaches a reply or an error (the
// status, the doctor, the shared report, the hooks' state, every error's sentence) only with its
// credentials masked: the pairing tokens the helper knows of, matched exactly, and every credential
// pattern of `text/redaction.h`. Masked as the server's reply arrives, before anything cuts it,
// so that no cut leaves part of a credential behind.

#include <cstddef>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "frame/kiv_control_helper.h"

// The most characters of a server's text shown as one sentence (an error, a state, a reason).
inline constexpr std::size_t serverSentenceMaxChars = 1000;

class ServerTextRedaction {
public:
    // Reads the known tokens: the managed one, the copy in the server's env file and a legacy
    // server's; one that cannot be read is not known, so the gate itself never throws.
    explicit ServerTextRedaction(const KivControlHelper& helper);

    // The text with each known token as "<redacted-token>", then every credential as the mark.
    std::string text(std::string_view text) const;
    // The text so masked, then cut at a word to `serverSentenceMaxChars` characters
    // (`word_cut::cutAtWord`): what a reply or an error shows of a sentence the server gave.
    std::string sentence(std::string_view text) const;
    // Every string and every key of the value so masked: a reply copied "as received" may echo a
    // credential anywhere.
    void apply(nlohmann::json& value) const;

private:
    std::vector<std::string> tokens_;
};

// This gate as every reply and progress line of the run passes it (`gateRepliesWith`): the tokens
// are read once, at the first text that passes, so a run that shows nothing reads none.
KivControlHelper::ReplyTextGate serverTextReplyGate(const KivControlHelper& helper);
