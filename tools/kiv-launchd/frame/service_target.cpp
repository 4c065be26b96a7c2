// Parses and checks launchctl's "gui/<uid>" domains and "gui/<uid>/<label>" service targets.

#include "frame/service_target.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "frame/launchd_failure.h"

namespace {

// Takes launchctl target strings apart and refuses malformed ones before it looks at whose domain
// they name. parseDomain and parseServiceTarget strip the prefix, let parseUserID read the number
// and pass it to checkedDomain, which accepts only the current user. Malformed text ends as a
// usage failure quoting the whole argument, another user's domain as a permission failure.
constexpr std::string_view guiPrefix = "gui/";
constexpr std::size_t longestLabel = 200;

bool isLabelCharacter(char character) {
    // The cast is needed because isalnum is undefined for negative char values, which bytes above
    // 127 can be.
    return std::isalnum(static_cast<unsigned char>(character)) != 0 || character == '.' || character == '_' ||
           character == '-' || character == '@' || character == '+';
}

LaunchdFailure unrecognisedTarget(std::string_view text) {
    return usageFailure("Unrecognized target specifier: " + std::string(text));
}

uid_t parseUserID(std::string_view digits, std::string_view wholeText) {
    // At most ten digits always fit unsigned long long, so from_chars cannot overflow below; signs
    // and spaces are refused here.
    if (digits.empty() || digits.size() > 10 ||
        !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        throw unrecognisedTarget(wholeText);
    }
    unsigned long long value = 0;
    std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // With a 32-bit uid_t, 4294967295 passes, while 4294967296 is refused instead of wrapping to
    // 0.
    if (value > static_cast<unsigned long long>(static_cast<uid_t>(-1))) throw unrecognisedTarget(wholeText);
    return static_cast<uid_t>(value);
}

Domain checkedDomain(uid_t uid, uid_t currentUser) {
    Domain domain{uid};
    if (uid != currentUser) {
        throw verbFailure("Could not access domain " + domain.text(), launchd_error::operationNotPermitted,
                          "Only the domain of the current user (gui/" + std::to_string(currentUser) +
                              ") can be managed.");
    }
    return domain;
}

}  // namespace

std::string Domain::text() const { return std::string(guiPrefix) + std::to_string(uid); }

std::string ServiceTarget::text() const { return domain.text() + "/" + label; }

bool isValidLabel(std::string_view label) {
    // The empty test comes first because front() on an empty view is undefined.
    return !label.empty() && label.size() <= longestLabel && label.front() != '.' &&
           std::all_of(label.begin(), label.end(), isLabelCharacter);
}

bool namesDomain(std::string_view text) {
    return text.starts_with(guiPrefix) && text.find('/', guiPrefix.size()) == std::string_view::npos;
}

Domain parseDomain(std::string_view text, uid_t currentUser) {
    if (!text.starts_with(guiPrefix)) throw unrecognisedTarget(text);
    return checkedDomain(parseUserID(text.substr(guiPrefix.size()), text), currentUser);
}

ServiceTarget parseServiceTarget(std::string_view text, uid_t currentUser) {
    if (!text.starts_with(guiPrefix)) throw unrecognisedTarget(text);
    const std::string_view rest = text.substr(guiPrefix.size());
    const std::size_t slash = rest.find('/');
    if (slash == std::string_view::npos) throw unrecognisedTarget(text);
    // The label is everything after the first slash, so "gui/501/a/b" gives "a/b", which
    // isValidLabel refuses for its slash.
    const std::string_view label = rest.substr(slash + 1);
    if (!isValidLabel(label)) throw unrecognisedTarget(text);
    const uid_t uid = parseUserID(rest.substr(0, slash), text);
    return ServiceTarget{checkedDomain(uid, currentUser), std::string(label)};
}
