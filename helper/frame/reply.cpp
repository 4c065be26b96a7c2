#include "frame/reply.h"

#include <algorithm>
#include <charconv>
#include <unistd.h>

#include "frame/helper_error.h"
#include "frame/json_writer.h"
#include "frame/kiv_control_helper.h"

namespace {

// The message, then each note, each a sentence of its own.
std::string withNotes(std::string message, const std::vector<std::string>& notes) {
    for (const std::string& note : notes) {
        if (!message.empty() && !message.ends_with('.') && !message.ends_with('!') && !message.ends_with('?')) {
            message += '.';
        }
        if (!message.empty()) message += ' ';
        message += note;
    }
    return message;
}

// Writes all of `text` in as few writes as the kernel allows; a failed write is dropped, since a
// closed stream must not change what the helper does or its exit status.
void writeAll(int descriptor, const std::string& text) {
    size_t written = 0;
    while (written < text.size()) {
        ssize_t count = ::write(descriptor, text.data() + written, text.size() - written);
        if (count < 0 && errno == EINTR) continue;
        if (count <= 0) return;
        written += static_cast<size_t>(count);
    }
}

// A whole decimal integer within the signed 64-bit range, with an optional sign and no spaces.
std::optional<std::int64_t> parseBuildNumber(const std::string& text) {
    std::string_view digits = text;
    bool negative = false;
    if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) {
        negative = digits.front() == '-';
        digits.remove_prefix(1);
    }
    if (digits.empty()) return std::nullopt;
    std::uint64_t magnitude = 0;
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), magnitude);
    if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    constexpr std::uint64_t maximum = static_cast<std::uint64_t>(INT64_MAX);
    if (negative) {
        if (magnitude > maximum + 1) return std::nullopt;
        return magnitude == maximum + 1 ? INT64_MIN : -static_cast<std::int64_t>(magnitude);
    }
    if (magnitude > maximum) return std::nullopt;
    return static_cast<std::int64_t>(magnitude);
}

}  // namespace

std::string replyLine(bool ok, const std::string& message, nlohmann::json details) {
    nlohmann::json line = nlohmann::json::object();
    line["ok"] = ok;
    line["message"] = message;
    line["details"] = std::move(details);
    return json_text::compact(line);
}

std::optional<std::string> appIdentityFromArguments(const CommandArguments& args) {
    auto version = args.option("--current-version");
    if (!version || version->empty()) return std::nullopt;
    auto buildText = args.option("--current-build");
    auto build = buildText ? parseBuildNumber(*buildText) : std::nullopt;
    if (!build) return *version;
    return *version + " (build " + std::to_string(*build) + ")";
}

void KivControlHelper::emit(bool ok, const std::string& message, nlohmann::json details) const {
    if (!replyTextGate_.sentence || !replyTextGate_.mask) {
        writeAll(STDOUT_FILENO, replyLine(ok, withNotes(message, replyNotes_), std::move(details)) + "\n");
        return;
    }
    replyTextGate_.mask(details);
    // The notes are the helper's own words: only the command's message is cut to a sentence.
    const std::string gated = replyTextGate_.sentence(message);
    writeAll(STDOUT_FILENO, replyLine(ok, withNotes(gated, replyNotes_), std::move(details)) + "\n");
}

void KivControlHelper::noteForTheReply(const std::string& sentence) const {
    if (std::find(replyNotes_.begin(), replyNotes_.end(), sentence) == replyNotes_.end()) replyNotes_.push_back(sentence);
}


void KivControlHelper::progress(const std::string& text) const {
    writeAll(STDERR_FILENO, (replyTextGate_.sentence ? replyTextGate_.sentence(text) : text) + "\n");
}

nlohmann::json KivControlHelper::statusPicture() const {
    if (!statusPictureSource_) throw HelperError("The helper could not read the server's status for its reply.");
    return statusPictureSource_(*this);
}

void KivControlHelper::replyWithStatus(const std::string& message) const { emit(true, message, statusPicture()); }
