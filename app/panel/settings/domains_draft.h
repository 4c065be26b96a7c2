#pragma once
// The domains card's draft of the user's domain names, as plain code: one entry per row, edited
// by position (two rows may hold the same name), and the list a save sends.

#include <QString>
#include <QStringList>

namespace domains_draft {

// Each entry trimmed of white space and line breaks at both ends (Unicode separators, U+000A to
// U+000D and U+0085), the entries left empty dropped; inner spaces, case and duplicates kept.
QStringList namesToSave(const QStringList& draft);
// Save needs an idle card and a name that survives the trim: a row of line breaks alone is as
// blank as an empty one, so the server's list is never emptied by accident.
bool canSave(const QStringList& draft, bool busy);

// Positions the draft no longer has are left alone.
QStringList replaced(QStringList draft, qsizetype position, const QString& text);
QStringList movedUp(QStringList draft, qsizetype position);
QStringList removed(QStringList draft, qsizetype position);

}  // namespace domains_draft
