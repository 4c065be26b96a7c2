#pragma once
// What the server says reaches the status, the doctor and the shared report only with its
// credentials masked: the pairing tokens the helper knows of, matched exactly, and every credential
// pattern of `text/redaction.h`. Masked as the server's reply arrives, before anything cuts it,
// so that no cut leaves part of a credential behind.

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

class KivControlHelper;

class ServerTextRedaction {
public:
    // Reads the known tokens: the managed one, the copy in the server's env file and a legacy
    // server's.
    explicit ServerTextRedaction(const KivControlHelper& helper);

    // The text with each known token as "<redacted-token>", then every credential as the mark.
    std::string text(std::string_view text) const;
    // Every string and every key of the value so masked: a reply copied "as received" may echo a
    // credential anywhere.
    void apply(nlohmann::json& value) const;

private:
    std::vector<std::string> tokens_;
};
