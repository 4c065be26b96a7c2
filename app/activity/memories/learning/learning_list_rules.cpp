// The learning lists' decisions.
#include "activity/memories/learning/learning_list_rules.h"

#include <QStringList>

// Decides what a learning list shows from plain facts, without touching a widget. Progress wins
// only while nothing is listed, an empty list shows its error or a stock sentence, and otherwise
// the rows stay up with an optional banner above them.
LearningListLook learningListLook(LearningFilter filter, const LearningListFacts& facts) {
    const bool recent = filter == LearningFilter::recent;
    LearningListLook look;
    look.title = recent ? QStringLiteral("Recent learning") : QStringLiteral("To review");
    look.detail = !facts.headline.isEmpty() ? facts.headline
                  : recent ? QStringLiteral("What Kiv captured, proposed, checked and used, newest first.")
                           : QStringLiteral("Promotable patterns and task proposals waiting on you.");
    // A reload over existing rows falls through to the rows, so loading with 5 events listed
    // doesn't blank them.
    if (facts.loading && facts.eventCount == 0) {
        look.body = LearningListLook::Body::progress;
        look.bodyText = recent ? QStringLiteral("Loading recent learning\u2026") : QStringLiteral("Loading review queue\u2026");
        return look;
    }
    if (facts.eventCount == 0) {
        look.body = LearningListLook::Body::empty;
        look.bodyText = facts.error ? *facts.error
                        : recent    ? QStringLiteral("Nothing learned yet.")
                                    : QStringLiteral("Nothing to review.");
        return look;
    }
    look.body = LearningListLook::Body::rows;
    if (facts.error && !facts.error->startsWith(QLatin1String("Nothing"))) look.banner = facts.error;
    look.showsLoadMore = recent && facts.hasNextCursor;
    return look;
}

std::optional<QString> learningCoverageLine(const QList<LearningCoverage>& coverage) {
    QStringList missing;
    // The comparison is exact, so "OK" would be listed too. Entries a (ok), b (off) and c (none)
    // give "Not instrumented: b (off), c (none)".
    for (const LearningCoverage& entry : coverage)
        if (entry.state != QLatin1String("ok"))
            missing.append(entry.store + QStringLiteral(" (") + entry.state + QLatin1Char(')'));
    if (missing.isEmpty()) return std::nullopt;
    return QStringLiteral("Not instrumented: ") + missing.join(QStringLiteral(", "));
}
