// Recognisers for inline constructs read ahead of the scanner: links, autolinks, code spans, emphasis sides.
#pragma once

#include <QString>
#include <QStringView>

#include <array>
#include <optional>

namespace KivMarkdownInlineSyntax {

struct InlineLink {
    QString destination;
    qsizetype end = 0; // just after the closing ")"
};
// The "(destination "title")" that follows a link's closing bracket; `openParen` indexes the "(".
std::optional<InlineLink> inlineLinkAt(QStringView text, qsizetype openParen);

struct Autolink {
    QStringView visible;
    QString target;
    qsizetype end = 0; // just after the closing ">"
};
// "<scheme:address>" or "<name@host>"; `lessThan` indexes the "<".
std::optional<Autolink> autolinkAt(QStringView text, qsizetype lessThan);

struct DelimiterSides {
    bool canOpen = false;
    bool canClose = false;
};
// Whether the marker run text[start, end) can open or close emphasis, from the characters around it.
DelimiterSides delimiterSides(QStringView text, qsizetype start, qsizetype end, QChar marker);

// Finds closing backtick runs of an exact length. Remembers what one scan to the end has seen,
// so that many unmatched openers in one text do not rescan it each time.
class BacktickCloser {
public:
    explicit BacktickCloser(QStringView text) : text_(text) { lastRunOfLength_.fill(-1); }

    // The start of the first run of exactly `length` backticks at or after `from`.
    std::optional<qsizetype> find(qsizetype from, qsizetype length);

private:
    static constexpr qsizetype kRememberedLengths = 32;

    QStringView text_;
    bool scannedToEnd_ = false;
    std::array<qsizetype, kRememberedLengths> lastRunOfLength_{};
};

} // namespace KivMarkdownInlineSyntax
