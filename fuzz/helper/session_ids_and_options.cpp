// The readers of a command's arguments (any tokens): an option is the token after the flag's first
// occurrence and never another flag, free text is the token after its option (each occurrence of
// a repeated one) whatever it begins with and never an option of its own; the chat identifiers
// come back trimmed, lower-cased and in the shapes the server paths take, or the command's own
// refusal; session ids match symmetrically; a meeting session id is escaped into a route segment
// that decodes back to it.

#include <algorithm>
#include <charconv>
#include <string>
#include <vector>

#include "frame/helper_error.h"
#include "frame/command_arguments.h"
#include "fuzz_target.h"
#include "meetings/library/meeting_session_id.h"
#include "sessions/commands/chat/session_chat_identifiers.h"
#include "sessions/rows/session_ids.h"

namespace {

Arguments argumentsOf(std::string_view bytes) {
    Arguments args;
    std::size_t start = 0;
    while (start <= bytes.size()) {
        const std::size_t end = std::min(bytes.find('\0', start), bytes.size());
        args.emplace_back(bytes.substr(start, end - start));
        start = end + 1;
    }
    return args;
}

bool isHandleCharacter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
}

// A meeting session id's escaped form decoded: %XX back to its byte; nothing for a "%" without
// two hexadecimal digits.
std::optional<std::string> percentDecoded(std::string_view escaped) {
    std::string decoded;
    for (std::size_t at = 0; at < escaped.size(); ++at) {
        if (escaped[at] != '%') {
            decoded.push_back(escaped[at]);
            continue;
        }
        unsigned value = 0;
        const char* digits = escaped.data() + at + 1;
        if (at + 2 >= escaped.size() || std::from_chars(digits, digits + 2, value, 16).ptr != digits + 2) return std::nullopt;
        decoded.push_back(static_cast<char>(value));
        at += 2;
    }
    return decoded;
}

void checkOptionReading(const Arguments& args, const std::string& name) {
    if (!name.starts_with("--")) return;
    // Without free text, an option is the token after the name's first occurrence, never another option.
    const CommandArguments plain(args);
    const auto first = std::find(args.begin(), args.end(), name);
    KIV_FUZZ_PROMISE(plain.flag(name) == (first != args.end()));
    const std::optional<std::string> value = plain.option(name);
    if (first == args.end() || first + 1 == args.end() || (first + 1)->starts_with("--")) {
        KIV_FUZZ_PROMISE(!value);
    } else {
        KIV_FUZZ_PROMISE(value == *(first + 1));
    }
}

// Free text is the token after its option's first occurrence, whatever it begins with, and a value
// that stands nowhere else is never also an option.
void checkFreeTextReading(const Arguments& args) {
    const CommandArguments reading(args, {.textOptions = {"--q"}});
    const auto first = std::find(args.begin(), args.end(), "--q");
    const std::optional<std::string> text = reading.textOption("--q");
    // A repeated free-text option gives the token after each of its occurrences, the first of them
    // the one `textOption` reads.
    const std::vector<std::string> values = reading.textOptionValues("--q");
    KIV_FUZZ_PROMISE(values.size() <= static_cast<std::size_t>(std::count(args.begin(), args.end(), "--q")));
    KIV_FUZZ_PROMISE(values.empty() == !text);
    if (text) KIV_FUZZ_PROMISE(values.front() == *text);
    if (first == args.end() || first + 1 == args.end()) {
        KIV_FUZZ_PROMISE(!text);
        return;
    }
    KIV_FUZZ_PROMISE(text == *(first + 1));
    if (text->starts_with("--") && *text != "--q" && std::count(args.begin(), args.end(), *text) == 1) {
        KIV_FUZZ_PROMISE(!reading.flag(*text) && !reading.option(*text));
    }
}

void checkChatIdentifiers(const Arguments& args) {
    try {
        const SessionChatIds ids = sessionChatIds(CommandArguments(args));
        KIV_FUZZ_PROMISE(ids.provider == "claude" || ids.provider == "codex" || ids.provider == "cursor");
        KIV_FUZZ_PROMISE(ids.threadId.size() == 36);
        KIV_FUZZ_PROMISE(std::all_of(ids.threadId.begin(), ids.threadId.end(),
                                     [](char c) { return c == '-' || (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }));
    } catch (const HelperError& refusal) {
        KIV_FUZZ_PROMISE(!refusal.description().empty());
    }
    try {
        const std::string binding =
            sessionChatHandle("--binding-id", CommandArguments(args), kSessionChatBindingIdPattern);
        KIV_FUZZ_PROMISE(binding.size() >= 2 && binding.size() <= 128);
        KIV_FUZZ_PROMISE(binding.front() != '_' && binding.front() != '-');
        KIV_FUZZ_PROMISE(std::all_of(binding.begin(), binding.end(), isHandleCharacter));
    } catch (const HelperError& refusal) {
        KIV_FUZZ_PROMISE(!refusal.description().empty());
    }
}

void checkSessionIds(const std::string& first, const std::string& second) {
    KIV_FUZZ_PROMISE(sessionIdsMatch(first, second) == sessionIdsMatch(second, first));
    if (isSessionIdPrefixOf(first, second) && first != second) {
        KIV_FUZZ_PROMISE(isSessionIdPrefixShape(first) && second.starts_with(first));
    }
    if (validSessionID(first)) {
        for (const std::string& escaped : {escapedSessionID(first), escapedSessionIDKeepingColons(first)}) {
            KIV_FUZZ_PROMISE(std::all_of(escaped.begin(), escaped.end(),
                                         [](char c) { return isHandleCharacter(c) || c == '%' || c == ':'; }));
            KIV_FUZZ_PROMISE(percentDecoded(escaped) == first);
        }
        KIV_FUZZ_PROMISE(escapedSessionID(first).find(':') == std::string::npos);
    }
}

}  // namespace

KIV_FUZZ_TARGET(session_ids_and_options) {
    const Arguments args = argumentsOf(bytes);
    for (const std::string& name : std::vector<std::string>{"--provider", "--thread-id", "--binding-id", "--to", args.front()}) {
        checkOptionReading(args, name);
    }
    checkFreeTextReading(args);
    checkChatIdentifiers(args);
    checkSessionIds(args.front(), args.size() > 1 ? args[1] : std::string());
}
