#pragma once
// One result of a coding-session search (the helper's or the app's own instant keyword search
// over the loaded rows), and the user's choice of which time the Sessions list goes by.

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>

#include "models/sessions/claude_session.h"
#include "models/json/json_value.h"

struct SessionSearchHit {
    ClaudeSession session;
    QString snippet;
    QString match = QStringLiteral("keyword");
    double score = 0;

    // A hit of the helper's reply: the row's keys at its top level beside "snippet", "match" and
    // "score" (else the larger of "keywordScore" and "semanticScore"); nothing when the row does
    // not decode.
    static std::optional<SessionSearchHit> decode(const JSONValue& value);

    const QString& id() const { return session.id; }
    QString matchLabel() const;

    // Words that never count as query tokens.
    static const QSet<QString>& stopwords();
    // The distinct lower-cased letter-and-number runs of two or more characters, not stop words,
    // in order of first appearance.
    static QStringList tokenize(const QString& query);
    static double keywordScore(const QStringList& tokens, const QString& title, const QString& haystack);
    // The rows that score above 0, best first (ties in the rows' order), at most limit clamped to
    // 1 through 50.
    static QList<SessionSearchHit> keywordHits(const QString& query, const QList<ClaudeSession>& sessions,
                                               qsizetype limit = 20);
};

// How a search hit matched, as every search list labels it: "Keyword + meaning" for "both",
// "Meaning" for "semantic", "Keyword" for anything else.
QString searchMatchLabel(const QString& match);

// Characters as the user sees them (grapheme clusters), not code units.
qsizetype userPerceivedLength(QStringView text);

enum class SessionClock { updated, opened, pinned };

namespace session_clock {

inline const QList<SessionClock> allCases = {SessionClock::updated, SessionClock::opened, SessionClock::pinned};
QString rawValue(SessionClock clock);
QString title(SessionClock clock);
std::optional<SessionClock> fromRawValue(const QString& raw);

}  // namespace session_clock
