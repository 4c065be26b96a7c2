// Parses launchctl's print and print-disabled reports line by line.

#include "launch/launchctl_output.h"

#include <charconv>
#include <functional>
#include <vector>

#include "frame/whitespace_trim.h"

namespace {

bool isSpace(char character) {
    return character == ' ' || character == '\t' || character == '\f' || character == '\v';
}

bool isSpaceOrLineBreak(char character) { return isSpace(character) || character == '\n' || character == '\r'; }

std::string_view skipSpaces(std::string_view text) {
    size_t count = 0;
    while (count < text.size() && isSpace(text[count])) ++count;
    return text.substr(count);
}

std::string_view trimSpaces(std::string_view text) {
    text = skipSpaces(text);
    while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
    return text;
}

// Calls `visit` with each line (without its line break) until it answers true.
void forEachLine(std::string_view text, const std::function<bool(std::string_view)>& visit) {
    while (!text.empty()) {
        size_t end = text.find_first_of("\r\n");
        if (visit(text.substr(0, end))) return;
        if (end == std::string_view::npos) return;
        text.remove_prefix(end + 1);
    }
}

// The rest of `text` after optional spaces and `token`; nothing when `token` does not follow.
std::optional<std::string_view> after(std::string_view text, std::string_view token,
                                      bool (*space)(char) = isSpace) {
    size_t count = 0;
    while (count < text.size() && space(text[count])) ++count;
    text.remove_prefix(count);
    if (!text.starts_with(token)) return std::nullopt;
    return text.substr(token.size());
}

// The value of the first line that holds `key` and then `separator` ("KEY => value" or
// "key = value"); a line with both and no value is the match all the same, and gives nothing.
std::optional<std::string> valueOfFirstLine(std::string_view printOutput, std::string_view key,
                                            std::string_view separator) {
    if (key.empty()) return std::nullopt;
    std::optional<std::string> found;
    forEachLine(printOutput, [&](std::string_view line) {
        auto rest = after(line, key);
        if (rest) rest = after(*rest, separator);
        // "KEY => value" is an environment line, not a "key = value" one.
        if (!rest || (separator == "=" && rest->starts_with(">"))) return false;
        std::string value = trimWhitespaceAndNewlines(std::string(*rest));
        if (!value.empty()) found = std::move(value);
        return true;
    });
    return found;
}

}  // namespace

std::optional<pid_t> printedProcessID(std::string_view printOutput) {
    std::optional<pid_t> found;
    forEachLine(printOutput, [&](std::string_view line) {
        auto rest = after(line, "pid");
        if (rest) rest = after(*rest, "=");
        if (!rest) return false;
        std::string_view digits = trimSpaces(*rest);
        if (digits.empty() || digits.find_first_not_of("0123456789") != std::string_view::npos) return false;
        // The first such line decides, even when its number does not fit.
        pid_t value = 0;
        auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
        if (error == std::errc() && end == digits.data() + digits.size()) found = value;
        return true;
    });
    return found;
}

std::optional<std::string> printedEnvironmentValue(std::string_view printOutput, std::string_view key) {
    return valueOfFirstLine(printOutput, key, "=>");
}

std::optional<std::string> printedValue(std::string_view printOutput, std::string_view key) {
    return valueOfFirstLine(printOutput, key, "=");
}

std::optional<int> printedLastExitCode(std::string_view printOutput) {
    const auto value = printedValue(printOutput, "last exit code");
    if (!value || value->empty() || value->size() > 9 || value->find_first_not_of("0123456789") != std::string::npos) {
        return std::nullopt;
    }
    return std::stoi(*value);
}

bool printedDomainService(std::string_view domainPrintOutput, std::string_view label) {
    bool inServices = false;
    bool listed = false;
    forEachLine(domainPrintOutput, [&](std::string_view line) {
        const std::string_view text = trimSpaces(line);
        if (!inServices) {
            inServices = text == "services = {";
            return false;
        }
        if (text == "}") return true;
        std::vector<std::string_view> fields;
        for (std::string_view rest = text; !rest.empty(); rest = skipSpaces(rest)) {
            size_t end = 0;
            while (end < rest.size() && !isSpace(rest[end])) ++end;
            fields.push_back(rest.substr(0, end));
            rest.remove_prefix(end);
        }
        listed = fields.size() == 3 && fields[2] == label;
        return listed;
    });
    return listed;
}

bool printedDisabled(std::string_view printDisabledOutput, std::string_view label) {
    const std::string quoted = "\"" + std::string(label) + "\"";
    for (size_t at = printDisabledOutput.find(quoted); at != std::string_view::npos;
         at = printDisabledOutput.find(quoted, at + 1)) {
        auto rest = after(printDisabledOutput.substr(at + quoted.size()), "=>", isSpaceOrLineBreak);
        if (rest && after(*rest, "true", isSpaceOrLineBreak)) return true;
    }
    return false;
}
