#pragma once
// What the Recent learning and To review lists show, decided from the model's state for one
// filter: the header's texts, which body (spinner, empty state or rows), the amber banner over
// the rows, "Load more" and the line naming the learning stores that report no data.

#include <QList>
#include <QString>
#include <optional>

#include "models/memories/learning_coverage.h"

// The two lists the learning view draws; To review never pages.
enum class LearningFilter { recent, toReview };

struct LearningListFacts {
    qsizetype eventCount = 0;
    bool loading = false;
    std::optional<QString> error;
    QString headline;
    bool hasNextCursor = false;
};

struct LearningListLook {
    enum class Body { progress, empty, rows };
    QString title;
    QString detail;
    Body body = Body::empty;
    // The spinner's caption or the empty state's text.
    QString bodyText;
    // A failure over the rows; empty-result texts (they begin "Nothing") never show here.
    std::optional<QString> banner;
    bool showsLoadMore = false;
};

LearningListLook learningListLook(LearningFilter filter, const LearningListFacts& facts);

// "Not instrumented: " and each store whose state is not exactly "ok", as "store (state)", in the
// list's order; absent when every store is ok or there are none.
std::optional<QString> learningCoverageLine(const QList<LearningCoverage>& coverage);
