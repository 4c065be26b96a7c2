#pragma once
// Whether a label read from another application's accessibility tree names a wanted coding session.
// Cursor's Agents window and Claude's sidebar show a session's name cut short with an ellipsis,
// behind a chat-title placeholder, or (in Claude's sidebar) behind a status word; these rules see
// through those forms while refusing names too short to tell sessions apart. Counts are of
// user-perceived characters, not of UTF-16 units.

#include <QString>
#include <QStringList>

#include "models/text/user_perceived_text.h"

namespace CursorAgentTabMatch {
// The fewest characters both the cleaned label and the wanted name must have; the routes refuse a
// shorter name before they search.
inline constexpr int minimumCount = 8;

bool matches(const QString& label, const QString& want);
}  // namespace CursorAgentTabMatch

namespace ClaudeSessionRowMatch {
// The status words Claude's sidebar puts before a session's name, tried in this order.
const QStringList& statusPrefixes();

// The label with at most one leading status word removed, trimmed.
QString displayLabel(const QString& label);
bool matches(const QString& label, const QString& want);
}  // namespace ClaudeSessionRowMatch

namespace session_title_text {
// Counting and cutting by grapheme cluster, so that a combining mark or an emoji sequence counts
// as the one character the user sees.
QString dropLeadingGraphemes(const QString& text, int count);
// The first `count` characters, the whole text when it is shorter.
QString leadingGraphemes(const QString& text, int count);
// Starts-with compared grapheme by grapheme after canonical composition.
bool startsWith(const QString& text, const QString& prefix);
}  // namespace session_title_text
