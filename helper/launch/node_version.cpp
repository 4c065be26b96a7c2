// The Node.js version check shared by install, the launch agent and the doctor report.

#include "launch/node_version.h"

#include <charconv>
#include <vector>

#include "frame/kiv_control_helper.h"
#include "process/child_process.h"

namespace {

constexpr double nodeVersionTimeout = 5;
constexpr long minimumMajor = 20;
constexpr long minimumMinor = 11;

// Only "v", space and line feed are trimmed; any other white space stays part of the version.
std::string trimVersionText(const std::string& text) {
    const auto trimmed = [](char c) { return c == 'v' || c == ' ' || c == '\n'; };
    size_t start = 0;
    size_t end = text.size();
    while (start < end && trimmed(text[start])) ++start;
    while (end > start && trimmed(text[end - 1])) --end;
    return text.substr(start, end - start);
}

// The dot-separated pieces that are whole decimal numbers, in order; the others are skipped.
std::vector<long> numericPieces(const std::string& version) {
    std::vector<long> numbers;
    size_t start = 0;
    while (start <= version.size()) {
        size_t end = version.find('.', start);
        if (end == std::string::npos) end = version.size();
        const char* first = version.data() + start;
        const char* last = version.data() + end;
        long number = 0;
        const auto [stop, error] = std::from_chars(first, last, number);
        if (first != last && error == std::errc() && stop == last) numbers.push_back(number);
        start = end + 1;
    }
    return numbers;
}

}  // namespace

NodeVersionCheck judgeNodeVersion(const std::string& printed) {
    const std::string display = trimVersionText(printed);
    const auto numbers = numericPieces(display);
    const bool valid = numbers.size() >= 2 &&
                       (numbers[0] > minimumMajor || (numbers[0] == minimumMajor && numbers[1] >= minimumMinor));
    return {valid, display};
}

NodeVersionCheck nodeVersion(const KivControlHelper& helper, const std::string& node) {
    ExecuteOptions options;
    options.timeout = nodeVersionTimeout;
    try {
        const CommandResult result = runProgram(helper, node, {"--version"}, options);
        if (result.code == 0) return judgeNodeVersion(result.output);
    } catch (const std::exception&) {
    }
    return {false, "unavailable"};
}
