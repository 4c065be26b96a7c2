#pragma once
// How a search text is found in message text: both sides lower-cased in full (not only ASCII) and
// brought to one composed form, so "É" finds "é" whether the text stores it precomposed or as "e"
// and a combining accent, while an accented letter never finds the plain one. Matches are reported
// as positions in the text as shown; where lower-casing changed a character's length (a capital
// I with a dot above becomes two code points), positions are mapped back character by character,
// and a match that does not begin and end on a shown character's edge is skipped.

#include <QList>
#include <QString>
#include <QStringList>

// Code-unit offsets into the shown text: [start, end).
struct SearchMarkRange {
    qsizetype start = 0;
    qsizetype end = 0;

    friend bool operator==(const SearchMarkRange&, const SearchMarkRange&) = default;
};

namespace SearchMark {

// The fewest user-perceived characters a trimmed search text needs to filter, search or mark.
inline constexpr qsizetype minimumQuery = 2;

// The query trimmed at both ends, lower-cased and composed.
QString needle(const QString& query);
// Whether the trimmed query is long enough to mark or filter anything.
bool isSearchable(const QString& query);
// Where the query occurs in the text, ascending and without overlaps (a match resumes the search
// at its end); none for a query that is too short.
QList<SearchMarkRange> ranges(const QString& text, const QString& query);
// Whether the query occurs in any of the texts; a query that is too short filters nothing out.
bool matches(const QString& query, const QStringList& texts);

}  // namespace SearchMark
