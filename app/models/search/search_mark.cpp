// Finding a search text in message text, with positions mapped back to the text as shown.
#include "models/search/search_mark.h"

#include "models/text/user_perceived_text.h"

namespace {

QString searchMarkFolded(QStringView text) {
    return text.toString().toLower().normalized(QString::NormalizationForm_C);
}

// The folded copy of the text, and for each of its offsets that begins a shown character (or
// ends the text) the offset in the shown text; -1 elsewhere.
struct SearchMarkCopy {
    QString folded;
    QList<qsizetype> shownOffset;
};

SearchMarkCopy searchMarkCopy(const QString& text) {
    SearchMarkCopy copy;
    const QList<qsizetype> edges = user_perceived_text::boundaries(text);
    copy.shownOffset.reserve(text.size() + 1);
    for (qsizetype index = 0; index + 1 < edges.size(); ++index) {
        const qsizetype start = edges.at(index);
        const QString piece = searchMarkFolded(QStringView(text).mid(start, edges.at(index + 1) - start));
        copy.shownOffset.append(start);
        for (qsizetype inner = 1; inner < piece.size(); ++inner) copy.shownOffset.append(-1);
        copy.folded += piece;
    }
    copy.shownOffset.append(text.size());
    return copy;
}

}  // namespace

namespace SearchMark {

QString needle(const QString& query) {
    return searchMarkFolded(query.trimmed());
}

bool isSearchable(const QString& query) {
    return user_perceived_text::boundaries(needle(query)).size() - 1 >= minimumQuery;
}

QList<SearchMarkRange> ranges(const QString& text, const QString& query) {
    QList<SearchMarkRange> found;
    if (!isSearchable(query)) return found;
    const QString wanted = needle(query);
    const SearchMarkCopy copy = searchMarkCopy(text);
    qsizetype cursor = 0;
    while (true) {
        const qsizetype at = copy.folded.indexOf(wanted, cursor);
        if (at < 0) break;
        const qsizetype end = at + wanted.size();
        const qsizetype shownStart = copy.shownOffset.at(at);
        const qsizetype shownEnd = copy.shownOffset.at(end);
        if (shownStart >= 0 && shownEnd >= 0) found.append(SearchMarkRange{shownStart, shownEnd});
        cursor = end;
    }
    return found;
}

bool matches(const QString& query, const QStringList& texts) {
    if (!isSearchable(query)) return true;
    const QString wanted = needle(query);
    for (const QString& text : texts)
        if (searchMarkFolded(text).contains(wanted)) return true;
    return false;
}

}  // namespace SearchMark
