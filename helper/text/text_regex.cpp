// TextRegex over ICU's uregex functions: UTF-8 in, UTF-16 to ICU (once per text, in its
// RegexSubject), byte offsets back out.

#include "text/text_regex.h"

#include <algorithm>
#include <cctype>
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
    // Converts the pattern to UTF-16 before compiling. The handle returned on success belongs to
    // the caller, which closes it with uregex_close. On failure the caller gets only null and the
    // text in `failure`, so a handle that came back with an error is closed here.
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

// ICU calls do nothing once their status holds a failure, so a few calls in a row can share one
// status and be checked once after the last.
void check(UErrorCode status) {
    if (U_FAILURE(status)) utf16_bridge::throwIcuFailure(status);
}

}  // namespace

// The text is repaired first and converted from that repaired form, so the offsets fit `text_` and
// not the caller's bytes. For "aé" there are two units and the offsets 0, 1, 3, the last being the
// end of the text.
RegexSubject::RegexSubject(std::string_view text) : text_(unicode_text::validUTF8(text)) {
    utf16_bridge::UTF16Text utf16 = utf16_bridge::toUTF16(text_);
    units_ = std::move(utf16.units);
    byteOffsets_ = std::move(utf16.byteOffsets);
}

// The clone has its own match state, so searches over one TextRegex don't disturb each other. ICU
// reads the subject's units in place without copying them, which is why the subject must stay
// alive.
RegexSearch::RegexSearch(const TextRegex& regex, const RegexSubject& subject) : subject_(subject) {
    const IcuFunctions& icu = icuFunctions();
    UErrorCode status = U_ZERO_ERROR;
    clone_ = icu.uregex_clone(regex.regex_, &status);
    check(status);
    icu.uregex_setText(clone_, subject_.units_.data(), icuLength(subject_.units_.size()), &status);
    // A constructor that throws never has its destructor run, so the clone is closed here before
    // `check` throws.
    if (U_FAILURE(status)) {
        icu.uregex_close(clone_);
        check(status);
    }
}

RegexSearch::~RegexSearch() { icuFunctions().uregex_close(clone_); }

std::optional<std::pair<std::size_t, std::size_t>> RegexSearch::firstMatchFrom(std::size_t from) {
    const IcuFunctions& icu = icuFunctions();
    const auto& offsets = subject_.byteOffsets_;
    // A search that goes on where the last match ended needs neither the look-up of its unit nor a
    // reset of the matcher.
    const bool resumed = lastEnd_ && offsets[*lastEnd_] == from;
    // The offsets ascend, so a binary search finds the unit for a byte: with "aé b" and the
    // offsets 0, 1, 3, 4, 5, byte 3 is unit 2.
    const std::size_t unit =
        resumed ? *lastEnd_ : std::size_t(std::lower_bound(offsets.begin(), offsets.end(), from) - offsets.begin());
    // A `from` equal to the text's length lands on the extra last entry and is still searched,
    // since an empty match may lie there; one beyond it has no entry and ends the search.
    if (unit > subject_.units_.size()) return std::nullopt;
    UErrorCode status = U_ZERO_ERROR;
    const bool found = resumed ? icu.uregex_findNext(clone_, &status) : icu.uregex_find(clone_, icuLength(unit), &status);
    check(status);
    if (!found) return std::nullopt;
    const int32_t start = icu.uregex_start(clone_, 0, &status);
    const int32_t end = icu.uregex_end(clone_, 0, &status);
    check(status);
    // After an empty match the engine's next search would step past its place, which a search
    // from there would not.
    lastEnd_ = end > start ? std::optional<std::size_t>(static_cast<std::size_t>(end)) : std::nullopt;
    return std::pair{offsets[static_cast<std::size_t>(start)], offsets[static_cast<std::size_t>(end)]};
}

// The position lives in the clone, which starts at the text's beginning. ICU steps past an empty
// match by itself, so a loop over this method comes to an end.
std::optional<RegexMatch> RegexSearch::nextMatch() {
    UErrorCode status = U_ZERO_ERROR;
    const bool found = icuFunctions().uregex_findNext(clone_, &status);
    check(status);
    if (!found) return std::nullopt;
    return currentMatch();
}

bool RegexSearch::matchesWhole() {
    UErrorCode status = U_ZERO_ERROR;
    const bool matches = icuFunctions().uregex_matches(clone_, 0, &status);
    check(status);
    return matches;
}

// Needs a successful search just before it; without a current match ICU reports an error, which
// `check` throws.
RegexMatch RegexSearch::currentMatch() const {
    const IcuFunctions& icu = icuFunctions();
    UErrorCode status = U_ZERO_ERROR;
    const int32_t groupCount = icu.uregex_groupCount(clone_, &status);
    check(status);
    RegexMatch match;
    // ICU's count leaves out group 0, the whole match, hence `<=`: "(a)(b)" counts 2 groups and
    // yields 3 entries.
    for (int32_t group = 0; group <= groupCount; ++group) {
        const int32_t start = icu.uregex_start(clone_, group, &status);
        const int32_t end = icu.uregex_end(clone_, group, &status);
        check(status);
        // ICU gives -1 for a group that took no part. An empty entry keeps later groups at their
        // own index: "(a)|(b)" on "b" leaves entry 1 empty and puts "b" in entry 2.
        if (start < 0) {
            match.groups.emplace_back();
            continue;
        }
        const std::size_t begin = subject_.byteOffsets_[static_cast<std::size_t>(start)];
        const std::size_t finish = subject_.byteOffsets_[static_cast<std::size_t>(end)];
        match.groups.push_back(RegexGroup{begin, finish, subject_.text_.substr(begin, finish - begin)});
    }
    return match;
}

std::string RegexSearch::replaceAll(std::string_view replacementTemplate) {
    const std::u16string templateUnits = utf16_bridge::toUTF16(replacementTemplate).units;
    // uregex_replaceAll resets the matcher to the start of the text, so earlier searches on this
    // object don't change the result, nor would running the callback again.
    return utf16_bridge::toUTF8(utf16_bridge::icuString(
        subject_.units_.size(), [&](UChar* destination, int32_t capacity, UErrorCode* status) {
            return icuFunctions().uregex_replaceAll(clone_, templateUnits.data(), icuLength(templateUnits.size()),
                                                    destination, capacity, status);
        }));
}

std::optional<std::string> RegexMatch::group(std::size_t index) const {
    // A group that matched an empty stretch still returns an empty string, distinct from nothing.
    if (index >= groups.size() || !groups[index]) return std::nullopt;
    return groups[index]->text;
}

TextRegex::TextRegex(std::string_view pattern, RegexOptions options) {
    std::string failure;
    regex_ = openRegex(pattern, options, failure);
    if (!regex_) throw HelperError(failure);
}

// The failure text is dropped here. The handle passes to the temporary TextRegex, and its move
// into the optional leaves null behind, so it is closed just once.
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
    // Twice the length is the worst case, a literal made up of punctuation alone.
    out.reserve(literal.size() * 2);
    for (const char byte : literal) {
        // `std::isalnum` is undefined for negative values, which a plain char may hold for bytes
        // of non-ASCII characters. "a.b é" becomes "a\.b é".
        const unsigned char value = static_cast<unsigned char>(byte);
        const bool punctuation = value > 0x20 && value < 0x7F && !std::isalnum(value);
        if (punctuation) out += '\\';
        out += byte;
    }
    return out;
}

TextRegex::TextRegex(TextRegex&& other) noexcept : regex_(std::exchange(other.regex_, nullptr)) {}

TextRegex& TextRegex::operator=(TextRegex&& other) noexcept {
    // Without this test a self-move would close the handle and then keep it.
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
    // The subject is declared before the search that refers to it and so outlives it; the match
    // returned owns copies of its texts and depends on neither.
    const RegexSubject subject(text);
    return RegexSearch(*this, subject).nextMatch();
}

std::vector<RegexMatch> TextRegex::allMatches(std::string_view text) const {
    const RegexSubject subject(text);
    RegexSearch search(*this, subject);
    std::vector<RegexMatch> matches;
    while (auto match = search.nextMatch()) matches.push_back(std::move(*match));
    return matches;
}

std::string TextRegex::replaceAll(std::string_view text, std::string_view replacementTemplate) const {
    const RegexSubject subject(text);
    return RegexSearch(*this, subject).replaceAll(replacementTemplate);
}

// Alternatives are retried until one reaches the end: "a|ab" matches the whole of "ab", though a
// search would stop at "a", while "\d+" does not match the whole of "12a".
bool TextRegex::matchesWhole(std::string_view text) const {
    const RegexSubject subject(text);
    return RegexSearch(*this, subject).matchesWhole();
}
