// The reply line every run ends with: whatever bytes reach the message, a detail's key or value
// (ill-formed UTF-8, control characters, line breaks, numbers of any bits), the line is one line of
// valid UTF-8 JSON that reads back to the repaired texts; the calling application's identity is
// read from the arguments only in its documented form.

#include <cstring>
#include <string>

#include "frame/reply.h"
#include "fuzz_scratch.h"
#include "fuzz_target.h"
#include "text/unicode_text.h"

KIV_FUZZ_TARGET(reply_writer) {
    const auto [message, detail] = kiv_fuzz::splitInput(bytes);
    double number = 0;
    if (!detail.empty()) std::memcpy(&number, detail.data(), std::min(detail.size(), sizeof number));
    nlohmann::json details = nlohmann::json::object();
    details["text"] = std::string(detail);
    details["key " + std::string(detail)] = std::string(message);
    details["number"] = number;
    details["list"] = nlohmann::json::array({std::string(message), number, nullptr, true});

    const std::string line = replyLine((bytes.size() & 1) != 0, std::string(message), details);
    KIV_FUZZ_PROMISE(line.find('\n') == std::string::npos && line.find('\r') == std::string::npos);
    KIV_FUZZ_PROMISE(unicode_text::isValidUTF8(line));
    const nlohmann::json reread = nlohmann::json::parse(line, nullptr, /*allow_exceptions=*/false);
    KIV_FUZZ_PROMISE(reread.is_object());
    if (!reread.is_object()) return;
    KIV_FUZZ_PROMISE(reread.value("message", "") == unicode_text::validUTF8(message));
    KIV_FUZZ_PROMISE(reread["details"].value("text", "") == unicode_text::validUTF8(detail));
    KIV_FUZZ_PROMISE(reread["ok"] == ((bytes.size() & 1) != 0));

    Arguments args{"--current-version", std::string(message), "--current-build", std::string(detail)};
    if (const auto identity = appIdentityFromArguments(CommandArguments(args))) {
        KIV_FUZZ_PROMISE(identity->starts_with(std::string(message)));
    }
}
