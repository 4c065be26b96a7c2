#pragma once
// Markdown made plain where a text is shown as plain words on one line (a session's title, a
// meeting write-up in the panel): markers that come in pairs are dropped, a lone one is text.

#include <QString>
#include <QStringView>

namespace markdown_plain_text {

// `text` without `marker` when it holds the marker an even number of times, else unchanged.
QString withoutPairedMarker(QString text, QStringView marker);

// One line of markdown as the words it shows: a heading's, quote's or list item's opening
// removed, paired strong, emphasis, strike-through and code markers dropped, a link "[words](…)"
// read as its words, white space runs as one space, trimmed.
QString titleLine(const QString& text);

}  // namespace markdown_plain_text
