// Trimming, the Save rule and the row edits of the domains draft.
#include "panel/settings/domains_draft.h"

namespace domains_draft {

namespace {

// Holds the rules of the draft without any widget or state: the edits take the list by value and
// return the changed copy, which the caller must store. Saving and the Save rule share one trim,
// so they agree on what counts as blank.
bool isTrimmed(QChar character) {
    const QChar::Category category = character.category();
    if (category == QChar::Separator_Space || category == QChar::Separator_Line ||
        category == QChar::Separator_Paragraph)
        return true;
    const char16_t code = character.unicode();
    // Tab and the line breaks are control characters in Unicode, not separators, so the category
    // test misses them.
    return (code >= 0x0A && code <= 0x0D) || code == 0x85 || code == 0x09;
}

QString trimmedName(const QString& entry) {
    qsizetype start = 0;
    qsizetype end = entry.size();
    while (start < end && isTrimmed(entry.at(start))) ++start;
    while (end > start && isTrimmed(entry.at(end - 1))) --end;
    // For "  a b " start stops at 2 and end at 5, which leaves "a b". In a blank entry start
    // reaches end and the result is empty.
    return entry.mid(start, end - start);
}

}  // namespace

QStringList namesToSave(const QStringList& draft) {
    QStringList names;
    for (const QString& entry : draft)
        if (const QString name = trimmedName(entry); !name.isEmpty()) names.append(name);
    return names;
}

bool canSave(const QStringList& draft, bool busy) { return !busy && !namesToSave(draft).isEmpty(); }

QStringList replaced(QStringList draft, qsizetype position, const QString& text) {
    if (position >= 0 && position < draft.size()) draft[position] = text;
    return draft;
}

QStringList movedUp(QStringList draft, qsizetype position) {
    // Row 0 has no row above it and stays. In [a, b, c], position 2 gives [a, c, b].
    if (position > 0 && position < draft.size()) draft.swapItemsAt(position, position - 1);
    return draft;
}

QStringList removed(QStringList draft, qsizetype position) {
    if (position >= 0 && position < draft.size()) draft.removeAt(position);
    return draft;
}

}  // namespace domains_draft
