// TextRegex over ICU's uregex functions: UTF-8 in, UTF-16 to ICU, byte offsets back out.

#include "text/text_regex.h"

#include <cctype>
#include <memory>
#include <utility>

#include "frame/helper_error.h"
#include "text/unicode_text.h"
#include "text/utf16_bridge.h"

namespace {

using utf16_bridge::icuLength;

uint32_t icuFlags(RegexOptions options) {
    uint32_t flags = 0;
    if (options.caseInsensitive) flags |= UREGEX_CASE_INSENSITIVE;
    if (options.anchorsMatchLines) flags |= UREGEX_MULTILINE;
    if (options.dotMatchesLineSeparators) flags |= UREGEX_DOTALL;
    return flags;
}

// The compiled pattern, or null with the reason in `failure`.
URegularExpression* openRegex(std::string_view pattern, RegexOptions options, std::string& failure) {
    const IcuFunctions& icu = icuFunctions();
    const std::u16string units = utf16_bridge::toUTF16(pattern).units;
    UParseError parseError{};
    UErrorCode status = U_ZERO_ERROR;
    URegularExpression* regex =
        icu.uregex_open(units.data(), icuLength(units.size()), icuFlags(options), &parseError, &status);
    if (U_SUCCESS(status)) return regex;
    if (regex) icu.uregex_close(regex);
    failure = "The regular expression \"" + std::string(pattern) + "\" is not valid (" + icu.u_errorName(status) + ").";
    return nullptr;
}

// One search over one text: a clone of the compiled pattern holding the text's UTF-16 form,
// which must outlive it.
class RegexRun {
public:
    RegexRun(const URegularExpression* regex, std::string_view input)
        : icu_(icuFunctions()),
          text_(unicode_text::validUTF8(input)),
          utf16_(utf16_bridge::toUTF16(text_)),
          clone_(nullptr, icu_.uregex_close) {
        UErrorCode status = U_ZERO_ERROR;
        clone_.reset(icu_.uregex_clone(regex, &status));
        check(status);
        icu_.uregex_setText(clone_.get(), utf16_.units.data(), icuLength(utf16_.units.size()), &status);
        check(status);
    }

    bool findNext() {
        UErrorCode status = U_ZERO_ERROR;
        const bool found = icu_.uregex_findNext(clone_.get(), &status);
        check(status);
        return found;
    }

    bool matchesWhole() {
        UErrorCode status = U_ZERO_ERROR;
        const bool matches = icu_.uregex_matches(clone_.get(), 0, &status);
        check(status);
        return matches;
    }

    // The groups of the match that findNext last found.
    RegexMatch currentMatch() {
        UErrorCode status = U_ZERO_ERROR;
        const int32_t groupCount = icu_.uregex_groupCount(clone_.get(), &status);
        check(status);
        RegexMatch match;
        for (int32_t group = 0; group <= groupCount; ++group) {
            const int32_t start = icu_.uregex_start(clone_.get(), group, &status);
            const int32_t end = icu_.uregex_end(clone_.get(), group, &status);
            check(status);
            if (start < 0) {
                match.groups.emplace_back();
                continue;
            }
            const std::size_t begin = utf16_.byteOffsets[static_cast<std::size_t>(start)];
            const std::size_t finish = utf16_.byteOffsets[static_cast<std::size_t>(end)];
            match.groups.push_back(RegexGroup{begin, finish, text_.substr(begin, finish - begin)});
        }
        return match;
    }

    std::string replaceAll(std::string_view replacementTemplate) {
        const std::u16string templateUnits = utf16_bridge::toUTF16(replacementTemplate).units;
        return utf16_bridge::toUTF8(utf16_bridge::icuString(
            utf16_.units.size(), [&](UChar* destination, int32_t capacity, UErrorCode* status) {
                return icu_.uregex_replaceAll(clone_.get(), templateUnits.data(), icuLength(templateUnits.size()),
                                              destination, capacity, status);
            }));
    }

private:
    static void check(UErrorCode status) {
        if (U_FAILURE(status)) utf16_bridge::throwIcuFailure(status);
    }

    const IcuFunctions& icu_;
    const std::string text_;
    const utf16_bridge::UTF16Text utf16_;
    std::unique_ptr<URegularExpression, decltype(IcuFunctions::uregex_close)> clone_;
};

}  // namespace

std::optional<std::string> RegexMatch::group(std::size_t index) const {
    if (index >= groups.size() || !groups[index]) return std::nullopt;
    return groups[index]->text;
}

TextRegex::TextRegex(std::string_view pattern, RegexOptions options) {
    std::string failure;
    regex_ = openRegex(pattern, options, failure);
    if (!regex_) throw HelperError(failure);
}

std::optional<TextRegex> TextRegex::compile(std::string_view pattern, RegexOptions options) {
    std::string failure;
    URegularExpression* regex = openRegex(pattern, options, failure);
    if (!regex) return std::nullopt;
    return TextRegex(regex);
}

std::string TextRegex::escapedPattern(std::string_view literal) {
    // A backslash makes any ASCII punctuation literal in ICU's syntax; letters, digits, white
    // space and non-ASCII characters are literal already (a backslash before a letter would not be).
    std::string out;
    out.reserve(literal.size() * 2);
    for (const char byte : literal) {
        const unsigned char value = static_cast<unsigned char>(byte);
        const bool punctuation = value > 0x20 && value < 0x7F && !std::isalnum(value);
        if (punctuation) out += '\\';
        out += byte;
    }
    return out;
}

TextRegex::TextRegex(TextRegex&& other) noexcept : regex_(std::exchange(other.regex_, nullptr)) {}

TextRegex& TextRegex::operator=(TextRegex&& other) noexcept {
    if (this != &other) {
        if (regex_) icuFunctions().uregex_close(regex_);
        regex_ = std::exchange(other.regex_, nullptr);
    }
    return *this;
}

TextRegex::~TextRegex() {
    // A TextRegex exists only when ICU loaded, so closing it cannot throw.
    if (regex_) icuFunctions().uregex_close(regex_);
}

std::optional<RegexMatch> TextRegex::firstMatch(std::string_view text) const {
    RegexRun run(regex_, text);
    if (!run.findNext()) return std::nullopt;
    return run.currentMatch();
}

std::vector<RegexMatch> TextRegex::allMatches(std::string_view text) const {
    RegexRun run(regex_, text);
    std::vector<RegexMatch> matches;
    while (run.findNext()) matches.push_back(run.currentMatch());
    return matches;
}

std::string TextRegex::replaceAll(std::string_view text, std::string_view replacementTemplate) const {
    return RegexRun(regex_, text).replaceAll(replacementTemplate);
}

bool TextRegex::matchesWhole(std::string_view text) const { return RegexRun(regex_, text).matchesWhole(); }
