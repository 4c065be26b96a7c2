// Decoding the helper's search hits and the app's instant keyword search over loaded rows.
#include "models/sessions/session_search_hit.h"

#include <QTextBoundaryFinder>
#include <algorithm>

// Builds search hits from two sources: JSON rows that carry their own score, and loaded sessions
// scored here by keyword. On the local path keywordHits tokenizes the query once, runs
// keywordScore over each session, drops the zeros, then sorts and trims. Tokens come out
// lower-cased and the scorer lower-cases the texts it searches, so both sides must keep the same
// folding or matches are lost. The remaining functions turn match kinds and clock choices into
// text, read a clock back from its raw string, and count graphemes.
std::optional<SessionSearchHit> SessionSearchHit::decode(const JSONValue& value) {
    std::optional<ClaudeSession> session = ClaudeSession::decode(value);
    const JSONObject* object = value.objectValue();
    if (!session || !object) return std::nullopt;
    SessionSearchHit hit;
    hit.session = std::move(*session);
    hit.snippet = object->value(QStringLiteral("snippet")).stringValue().value_or(QString());
    hit.match = object->value(QStringLiteral("match")).stringValue().value_or(QStringLiteral("keyword"));
    // A numeric "score" wins even when it is 0; the two partial scores are read only when it is
    // absent or not a number.
    if (const auto score = object->value(QStringLiteral("score")).doubleValue()) {
        hit.score = *score;
    } else {
        // An absent partial score counts as 0, so a row with only a semanticScore of 0.7 gets 0.7
        // and a row with neither gets 0.
        hit.score = std::max(object->value(QStringLiteral("keywordScore")).doubleValue().value_or(0),
                             object->value(QStringLiteral("semanticScore")).doubleValue().value_or(0));
    }
    return hit;
}

QString searchMatchLabel(const QString& match) {
    if (match == QLatin1String("both")) return QStringLiteral("Keyword + meaning");
    if (match == QLatin1String("semantic")) return QStringLiteral("Meaning");
    return QStringLiteral("Keyword");
}

QString SessionSearchHit::matchLabel() const {
    return searchMatchLabel(match);
}

const QSet<QString>& SessionSearchHit::stopwords() {
    // Built on the first call and shared by reference afterwards. Entries must be lower case,
    // because tokenize looks up pieces it has already lower-cased.
    static const QSet<QString> words = {
        QStringLiteral("the"), QStringLiteral("a"),    QStringLiteral("an"),   QStringLiteral("and"),
        QStringLiteral("or"),  QStringLiteral("of"),   QStringLiteral("to"),   QStringLiteral("in"),
        QStringLiteral("for"), QStringLiteral("on"),   QStringLiteral("at"),   QStringLiteral("by"),
        QStringLiteral("with"), QStringLiteral("from"), QStringLiteral("vs"),  QStringLiteral("is"),
        QStringLiteral("it"),  QStringLiteral("be"),   QStringLiteral("as"),   QStringLiteral("we"),
        QStringLiteral("our")};
    return words;
}

QStringList SessionSearchHit::tokenize(const QString& query) {
    const QString lowered = query.toLower();
    QStringList tokens;
    QString piece;
    // Counted apart from piece.size(), which counts UTF-16 units: a letter followed by a combining
    // accent is two units but one character, and is still too short to be a token.
    qsizetype pieceCharacters = 0;
    auto finishPiece = [&] {
        // Dropping repeats matters to the score too, since keywordScore divides by the number of
        // tokens.
        if (pieceCharacters >= 2 && !stopwords().contains(piece) && !tokens.contains(piece)) tokens.append(piece);
        piece.clear();
        pieceCharacters = 0;
    };
    // Each user-perceived character is judged by its first code point.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, lowered);
    qsizetype start = 0;
    while (start < lowered.size()) {
        finder.setPosition(start);
        qsizetype end = finder.toNextBoundary();
        // The finder returns -1 when it has no further boundary; taking the rest of the text as
        // one character keeps the loop moving forward.
        if (end <= start) end = lowered.size();
        const char32_t first = QStringView(lowered).mid(start, end - start).toUcs4().value(0);
        if (QChar::isLetterOrNumber(first)) {
            piece.append(QStringView(lowered).mid(start, end - start));
            ++pieceCharacters;
        } else {
            finishPiece();
        }
        start = end;
    }
    // The loop closes a piece only at a separator, so a query that ends in a word needs this last
    // call: "Fix the login-bug" gives "fix", "login", "bug".
    finishPiece();
    return tokens;
}

// Matches are substrings, so "log" also hits "catalog". Coverage weighs 0.65 and the share of
// tokens in the title 0.35: two tokens both in the title score 1.0, both only in the haystack
// 0.65, and one in the title with the other nowhere 0.5.
double SessionSearchHit::keywordScore(const QStringList& tokens, const QString& title, const QString& haystack) {
    if (tokens.isEmpty()) return 0;
    const QString loweredTitle = title.toLower();
    const QString loweredHaystack = haystack.toLower();
    qsizetype matched = 0;
    qsizetype titleHits = 0;
    for (const QString& token : tokens) {
        const bool inTitle = loweredTitle.contains(token);
        if (inTitle) ++titleHits;
        if (inTitle || loweredHaystack.contains(token)) ++matched;
    }
    if (matched == 0) return 0;
    const double count = static_cast<double>(tokens.size());
    const double coverage = static_cast<double>(matched) / count;
    // Without a title hit, at least half the tokens must match: one of three in the haystack is
    // rejected, while one of two passes with 0.325.
    if (coverage < 0.5 && titleHits == 0) return 0;
    return std::min(1.0, 0.65 * coverage + 0.35 * (static_cast<double>(titleHits) / count));
}

QList<SessionSearchHit> SessionSearchHit::keywordHits(const QString& query, const QList<ClaudeSession>& sessions,
                                                      qsizetype limit) {
    const QStringList tokens = tokenize(query);
    // A query made only of stop words, symbols or single characters finds nothing rather than
    // listing every session.
    if (tokens.isEmpty()) return {};
    QList<SessionSearchHit> hits;
    for (const ClaudeSession& session : sessions) {
        const QString title = session.title();
        // The line breaks keep a token from matching across the end of one field and the start of
        // the next.
        const QString haystack = session.name + QLatin1Char('\n') + session.workspace + QLatin1Char('\n') + title;
        const double value = keywordScore(tokens, title, haystack);
        if (value > 0) hits.append(SessionSearchHit{session, title, QStringLiteral("keyword"), value});
    }
    std::stable_sort(hits.begin(), hits.end(),
                     [](const SessionSearchHit& left, const SessionSearchHit& right) { return left.score > right.score; });
    const qsizetype kept = std::clamp<qsizetype>(limit, 1, 50);
    // The size check matters: resize on a shorter list would pad it with empty hits.
    if (hits.size() > kept) hits.resize(kept);
    return hits;
}

qsizetype userPerceivedLength(QStringView text) {
    if (text.isEmpty()) return 0;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text.data(), text.size());
    qsizetype count = 0;
    while (finder.toNextBoundary() > 0) ++count;
    return count;
}

namespace session_clock {

QString rawValue(SessionClock clock) {
    switch (clock) {
    case SessionClock::updated: return QStringLiteral("updated");
    case SessionClock::opened: return QStringLiteral("opened");
    case SessionClock::pinned: return QStringLiteral("pinned");
    }
    return {};
}

QString title(SessionClock clock) {
    switch (clock) {
    case SessionClock::updated: return QStringLiteral("Updated");
    case SessionClock::opened: return QStringLiteral("Opened");
    case SessionClock::pinned: return QStringLiteral("Pinned");
    }
    return {};
}

// Compares against rawValue, so reading and writing share one set of strings. The match is exact,
// case included, and a new clock is found only once it is also in allCases.
std::optional<SessionClock> fromRawValue(const QString& raw) {
    for (SessionClock clock : allCases)
        if (rawValue(clock) == raw) return clock;
    return std::nullopt;
}

}  // namespace session_clock
