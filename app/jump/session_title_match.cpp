/*
 * Decides whether a label read from another application names the wanted session, measuring text
 * in the characters a user sees. CursorAgentTabMatch::matches() cleans the label and accepts
 * equality or a prefix in either direction; ClaudeSessionRowMatch first removes a status word and
 * then uses the same test. Leading words are looked for in a lower-case copy but cut from the
 * original, so the remaining label keeps its case.
 */
#include "jump/session_title_match.h"

#include <QTextBoundaryFinder>

namespace session_title_text {

// Dropping 2 from "abc" stops at position 2 and leaves "c"; dropping 5 runs past the end, where
// the finder returns -1, and gives an empty string.
QString dropLeadingGraphemes(const QString& text, int count) {
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype position = 0;
    for (int step = 0; step < count; ++step) {
        const qsizetype next = finder.toNextBoundary();
        if (next == -1) return {};
        position = next;
    }
    return text.mid(position);
}

// Takes what dropLeadingGraphemes() would remove, so an emoji or accented letter is not split and
// a text shorter than `count` comes back whole.
QString leadingGraphemes(const QString& text, int count) {
    const QString rest = dropLeadingGraphemes(text, count);
    return text.left(text.size() - rest.size());
}

bool startsWith(const QString& text, const QString& prefix) {
    // Both sides are composed first, so an accented letter matches whether it is stored as one
    // code point or as a letter with a combining mark.
    const QString whole = text.normalized(QString::NormalizationForm_C);
    const QString head = prefix.normalized(QString::NormalizationForm_C);
    if (!whole.startsWith(head)) return false;
    // A prefix that ends inside a grapheme of the text (a base letter before its combining mark)
    // is not a prefix of the characters the user sees.
    if (whole.size() == head.size()) return true;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, whole);
    finder.setPosition(head.size());
    return finder.isAtBoundary();
}

}  // namespace session_title_text

namespace {

using session_title_text::dropLeadingGraphemes;
using session_title_text::startsWith;

QString titleMatchTrimmed(const QString& text) { return text.trimmed(); }

QString titleMatchWithoutPlaceholder(const QString& label) {
    // The longer form must come first: otherwise "chat title. Fix login" would match the shorter
    // one and leave ". Fix login".
    static const QStringList placeholders{QStringLiteral("chat title."), QStringLiteral("chat title")};
    const QString lowered = label.toLower();
    for (const QString& placeholder : placeholders)
        if (startsWith(lowered, placeholder))
            return titleMatchTrimmed(dropLeadingGraphemes(label, user_perceived_text::count(placeholder)));
    return label;
}

// Strips full stops and ellipses from both ends but not from the middle: "v1.2..." becomes "v1.2",
// and a label of dots alone becomes empty.
QString titleMatchStem(const QString& label) {
    auto isMark = [](QChar c) { return c == u'.' || c == QChar(0x2026); };
    qsizetype start = 0;
    qsizetype end = label.size();
    while (start < end && isMark(label.at(start))) ++start;
    while (end > start && isMark(label.at(end - 1))) --end;
    return label.mid(start, end - start);
}

}  // namespace

namespace CursorAgentTabMatch {

bool matches(const QString& rawLabel, const QString& rawWant) {
    const QString label = titleMatchWithoutPlaceholder(titleMatchTrimmed(rawLabel));
    const QString want = titleMatchTrimmed(rawWant);
    // Very short texts are refused because the prefix tests below would let them match too many
    // labels.
    if (user_perceived_text::count(label) < minimumCount || user_perceived_text::count(want) < minimumCount) return false;
    if (label.normalized(QString::NormalizationForm_C)
            .compare(want.normalized(QString::NormalizationForm_C), Qt::CaseInsensitive) == 0)
        return true;
    const QString stem = titleMatchStem(label);
    const QString wantLower = want.toLower();
    // Covers a label cut short on screen: "Fix the log..." matches the wanted "Fix the login
    // page". The stem is counted again because the stripped dots counted towards the label's
    // length above.
    if (user_perceived_text::count(stem) >= minimumCount && startsWith(wantLower, stem.toLower())) return true;
    // Covers a label that carries extra text after the name, as "Fix login 2m ago" does for "Fix
    // login".
    return startsWith(label.toLower(), wantLower);
}

}  // namespace CursorAgentTabMatch

namespace ClaudeSessionRowMatch {

// The closing space is part of each prefix, so "Idleness report" does not lose its first four
// letters.
const QStringList& statusPrefixes() {
    static const QStringList prefixes{QStringLiteral("Idle "), QStringLiteral("Awaiting input "),
                                      QStringLiteral("Unread response "), QStringLiteral("Error "),
                                      QStringLiteral("Running ")};
    return prefixes;
}

// Removes one prefix at most: "Running Error log" becomes "Error log".
QString displayLabel(const QString& rawLabel) {
    const QString label = titleMatchTrimmed(rawLabel);
    const QString lowered = label.toLower();
    for (const QString& prefix : statusPrefixes())
        if (startsWith(lowered, prefix.toLower()))
            return titleMatchTrimmed(dropLeadingGraphemes(label, user_perceived_text::count(prefix)));
    return label;
}

bool matches(const QString& label, const QString& want) {
    return CursorAgentTabMatch::matches(displayLabel(label), want);
}

}  // namespace ClaudeSessionRowMatch
