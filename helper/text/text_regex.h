#pragma once
// Regular expressions in ICU's syntax, the syntax the helper's patterns are written in (\s is any
// Unicode white space, \d any decimal digit, \b a word boundary), over UTF-8 text. Positions are
// byte offsets into the text; a text with ill-formed UTF-8 is matched as its repaired form
// (unicode_text::validUTF8), and offsets and group texts refer to that form.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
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
    explicit TextRegex(URegularExpression* regex) : regex_(regex) {}

    // Compiled once; every match works on a clone, so that one TextRegex may be shared.
    URegularExpression* regex_ = nullptr;
};
