// Classification of single lines for the markdown block parser (trimming, indentation, block markers).
#pragma once

#include "design/markdown/kiv_markdown_model.h"

#include <QLatin1StringView>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

namespace KivMarkdownLines {

constexpr int kTabColumns = 4;

// Blank characters are the tab and the space separators (Zs); line terminators are not blank.
bool isBlank(QChar character);
QStringView trimmed(QStringView text);
bool isBlankLine(QStringView line);

// Leading spaces count one column and tabs four; any other character ends the count.
int indent(QStringView line);

// Compares a prefix ignoring ASCII letter case only; `lowerPrefix` is written in lower case.
bool startsWithIgnoringCase(QStringView text, QLatin1StringView lowerPrefix);

bool startsWithFence(QStringView trimmedLine);

// Level 1 to 6 when the trimmed line opens with that many "#" followed by a space or nothing.
std::optional<int> headingLevel(QStringView trimmedLine);
// The heading's text: markers dropped, trimmed, and a closing "#" run after white space removed.
QStringView headingText(QStringView trimmedLine, int level);

bool isRule(QStringView trimmedLine);
bool isTableSeparator(QStringView line);
QStringList cells(QStringView line);

// The text between `open` and `close` (both lower case, matched ignoring case), trimmed.
std::optional<QStringView> stripTag(QStringView text, QLatin1StringView open, QLatin1StringView close);

// The bullet marker the line opens with: "- ", "* ", "+ ", or a bare "-" or "*".
std::optional<QStringView> bulletPrefix(QStringView line);
// The number marker ("12. ", "3)  ") the trimmed line opens with, trailing white space included.
std::optional<QStringView> orderedPrefix(QStringView trimmedLine);
bool isItemLine(QStringView line);

struct ItemText {
    QStringView text;
    std::optional<bool> checked;
};
// The item's text without its marker and task box, or nothing when the line is not an item.
std::optional<ItemText> itemText(QStringView line);

// "[speaker]: text" with a speaker of 1 to 64 characters, or nothing.
std::optional<KivMarkdownSpeakerLine> speakerLine(QStringView trimmedLine);

} // namespace KivMarkdownLines
