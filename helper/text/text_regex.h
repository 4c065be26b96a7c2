#pragma once
// Regular expressions in ICU's syntax, the syntax the helper's patterns are written in (\s is any
// Unicode white space, \d any decimal digit, \b a word boundary), over UTF-8 text. Positions are
// byte offsets into the text; a text with ill-formed UTF-8 is matched as its repaired form
// (unicode_text::validUTF8), and offsets and group texts refer to that form.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct URegularExpression;

struct RegexOptions {
    bool caseInsensitive = false;
    // "^" and "$" also match at the start and end of every line.
    bool anchorsMatchLines = false;
    // "." also matches line breaks.
    bool dotMatchesLineSeparators = false;
};

struct RegexGroup {
    std::size_t begin = 0;
    std::size_t end = 0;
    std::string text;
};

struct RegexMatch {
    // groups[0] is the whole match; a group that took no part in the match is empty.
    std::vector<std::optional<RegexGroup>> groups;

    const RegexGroup& whole() const { return *groups.front(); }
    // The text of group `index`, or nothing when the group took no part or does not exist.
    std::optional<std::string> group(std::size_t index) const;
};

class RegexSearch;

class TextRegex {
public:
    // Throws HelperError when the pattern is not a valid regular expression.
    explicit TextRegex(std::string_view pattern, RegexOptions options = {});
    // Nothing when the pattern is not a valid regular expression.
    static std::optional<TextRegex> compile(std::string_view pattern, RegexOptions options = {});

    // The pattern that matches `literal` exactly, every metacharacter escaped.
    static std::string escapedPattern(std::string_view literal);

    TextRegex(TextRegex&& other) noexcept;
    TextRegex& operator=(TextRegex&& other) noexcept;
    TextRegex(const TextRegex&) = delete;
    TextRegex& operator=(const TextRegex&) = delete;
    ~TextRegex();

    // The first match searching from the start.
    std::optional<RegexMatch> firstMatch(std::string_view text) const;
    // Every non-overlapping match, left to right.
    std::vector<RegexMatch> allMatches(std::string_view text) const;
    // Every match replaced by the template, in which $n stands for group n and "\" escapes the
    // next character. Throws HelperError when the template names a group the pattern lacks.
    std::string replaceAll(std::string_view text, std::string_view replacementTemplate) const;
    // Whether the pattern matches the whole text, not just a part of it.
    bool matchesWhole(std::string_view text) const;

private:
    friend class RegexSearch;
    explicit TextRegex(URegularExpression* regex) : regex_(regex) {}

    // Compiled once; every match works on a clone, so that one TextRegex may be shared.
    URegularExpression* regex_ = nullptr;
};

// A text made ready once for any number of searches, by any patterns: repaired, in UTF-16, with
// the byte offset of every unit, so that a search resumed many times costs no conversion again.
class RegexSubject {
public:
    // Throws HelperError for a text too long for ICU's 32-bit lengths.
    explicit RegexSubject(std::string_view text);

    // The text as every search over it reads it: ill-formed sequences repaired.
    const std::string& text() const { return text_; }

private:
    friend class RegexSearch;
    std::string text_;
    std::u16string units_;
    // byteOffsets_[i] is where unit i begins in `text_`; one extra entry for the end.
    std::vector<std::size_t> byteOffsets_;
};

// One pattern's search over one subject, resumed wherever its caller asks; the pattern and the
// subject must outlive it. Every method throws HelperError when the expression engine fails (its
// backtracking outgrows its stack, say).
class RegexSearch {
public:
    RegexSearch(const TextRegex& regex, const RegexSubject& subject);
    RegexSearch(const RegexSearch&) = delete;
    RegexSearch& operator=(const RegexSearch&) = delete;
    ~RegexSearch();

    // Where the first match that begins at or after byte `from` of the subject's text (the start
    // of a character) lies, [first, second) in bytes; the text before `from` still counts for a
    // word boundary. No group's text is copied, so that a text dense with matches pays for no more
    // than their places.
    std::optional<std::pair<std::size_t, std::size_t>> firstMatchFrom(std::size_t from);
    // The next match after the last one found, from the start at first: matches that never overlap.
    std::optional<RegexMatch> nextMatch();
    bool matchesWhole();
    std::string replaceAll(std::string_view replacementTemplate);

private:
    RegexMatch currentMatch() const;

    const RegexSubject& subject_;
    URegularExpression* clone_ = nullptr;
    // Where the last match found ends, in units, when it is not empty; a search resumed there goes
    // on without a reset.
    std::optional<std::size_t> lastEnd_;
};
