#pragma once
// Cutting text where the user sees character boundaries (grapheme clusters), so that a letter with
// combining marks, an emoji sequence or a carriage return before a line feed is never split.

#include <QList>
#include <QString>

namespace user_perceived_text {

// The code-unit offsets at which each user-perceived character starts, followed by the text's length.
QList<qsizetype> boundaries(QStringView text);
// How many user-perceived characters the text holds.
qsizetype count(QStringView text);
// The first `count` user-perceived characters; the whole text when it is shorter.
QString prefix(QStringView text, qsizetype count);

}  // namespace user_perceived_text
