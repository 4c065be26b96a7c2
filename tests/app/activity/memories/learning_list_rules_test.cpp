// The learning lists' header, body, banner and "Load more", and the coverage line.
#include <gtest/gtest.h>

#include "activity/memories/learning/learning_list_rules.h"

namespace {

using LearningListBody = LearningListLook::Body;

// One row of the table below. The facts are filled by position: row count, loading flag, message,
// headline, and whether there is a further page. bodyText matters only when the body is not made
// of rows.
struct LearningListCase {
    const char* name;
    LearningFilter filter;
    LearningListFacts facts;
    LearningListBody body;
    const char* bodyText;
    std::optional<QString> banner;
    bool loadMore;
};

}  // namespace

TEST(LearningListRules, BodyBannerAndLoadMoreFollowTheFiltersState) {
    // This text arrives in the message slot, the same one that carries failures. With no rows it
    // becomes the body text.
    const QString emptyFeed = QStringLiteral(
        "Nothing learned in the last 90 days. Corrections, saved memories and task proposals land here as they happen.");
    // The message becomes a banner when there are rows and it is a failure. With three rows,
    // "Nothing to review." gives none, while "nothing here" does, so the test for an empty result
    // is case-sensitive. "Load more" needs a further page and the recent filter; the last case has
    // a further page and still expects no button.
    const LearningListCase cases[] = {
        {"rows while loading keep the rows", LearningFilter::recent, {10, true, std::nullopt, {}, false}, LearningListBody::rows, "",
         std::nullopt, false},
        {"no rows while loading spin", LearningFilter::recent, {0, true, std::nullopt, {}, false}, LearningListBody::progress,
         "Loading recent learning\u2026", std::nullopt, false},
        {"review spinner", LearningFilter::toReview, {0, true, std::nullopt, {}, false}, LearningListBody::progress,
         "Loading review queue\u2026", std::nullopt, false},
        {"before any load", LearningFilter::recent, {0, false, std::nullopt, {}, false}, LearningListBody::empty,
         "Nothing learned yet.", std::nullopt, false},
        {"after an empty load", LearningFilter::recent, {0, false, emptyFeed, {}, false}, LearningListBody::empty,
         "Nothing learned in the last 90 days. Corrections, saved memories and task proposals land here as they happen.",
         std::nullopt, false},
        {"failure with rows is a banner", LearningFilter::recent, {3, false, QStringLiteral("Server stopped"), {}, true},
         LearningListBody::rows, "", QStringLiteral("Server stopped"), true},
        {"empty-result text is no banner", LearningFilter::toReview,
         {3, false, QStringLiteral("Nothing to review."), {}, false}, LearningListBody::rows, "", std::nullopt, false},
        {"lower-case nothing is a failure", LearningFilter::toReview, {3, false, QStringLiteral("nothing here"), {}, false},
         LearningListBody::rows, "", QStringLiteral("nothing here"), false},
        {"to review never pages", LearningFilter::toReview, {3, false, std::nullopt, {}, true}, LearningListBody::rows, "",
         std::nullopt, false},
    };
    for (const LearningListCase& test : cases) {
        // Names the case in each failure message, since all of them share the same assertions.
        SCOPED_TRACE(test.name);
        const LearningListLook look = learningListLook(test.filter, test.facts);
        EXPECT_EQ(look.body, test.body);
        // With rows on show the body text has no meaning, so its value is left open.
        if (test.body != LearningListBody::rows) {
            EXPECT_EQ(look.bodyText, QString::fromUtf8(test.bodyText));
        }
        // Compares optionals, so a case without a banner requires an unset value; an empty string
        // would fail.
        EXPECT_EQ(look.banner, test.banner);
        EXPECT_EQ(look.showsLoadMore, test.loadMore);
    }
}

TEST(LearningListRules, HeaderDetailIsTheHeadlineElseTheFiltersOwnLine) {
    // A headline replaces the filter's own line, even when there are no rows.
    EXPECT_EQ(learningListLook(LearningFilter::toReview, {0, false, std::nullopt, QStringLiteral("5 of 7 to review"), false})
                  .detail,
              "5 of 7 to review");
    // Default facts carry no headline, so title and detail both come from the filter.
    const LearningListLook recent = learningListLook(LearningFilter::recent, {});
    EXPECT_EQ(recent.title, "Recent learning");
    EXPECT_EQ(recent.detail, "What Kiv captured, proposed, checked and used, newest first.");
    const LearningListLook review = learningListLook(LearningFilter::toReview, {});
    EXPECT_EQ(review.title, "To review");
    EXPECT_EQ(review.detail, "Promotable patterns and task proposals waiting on you.");
}

TEST(LearningListRules, CoverageLineListsStoresThatAreNotExactlyOk) {
    const auto entry = [](const char* store, const char* state) {
        return LearningCoverage{QString::fromUtf8(store), QString::fromUtf8(state), std::nullopt};
    };
    // No stores and nothing but "ok" stores both give an unset line, so the view has nothing to
    // draw.
    EXPECT_EQ(learningCoverageLine({}), std::nullopt);
    EXPECT_EQ(learningCoverageLine({entry("bot_memory", "ok"), entry("eval_scores", "ok")}), std::nullopt);
    // The "ok" store is dropped, and the others keep the order they were passed in, each with its
    // state in brackets.
    EXPECT_EQ(learningCoverageLine({entry("bot_memory", "ok"), entry("eval_scores", "unknown"), entry("reflect_log", "unknown")}),
              "Not instrumented: eval_scores (unknown), reflect_log (unknown)");
    // The comparison is exact: "OK" in capitals is not "ok" and is listed with its state as
    // written.
    EXPECT_EQ(learningCoverageLine({entry("bot_memory", "OK")}), "Not instrumented: bot_memory (OK)");
}

TEST(LearningListRules, CoverageLineKeepsTheModelsCodePointOrderForKeysBeyondTheBasicPlane) {
    JSONObject coverage;
    // This key starts with a four-byte UTF-8 character, which lies beyond the basic plane; the
    // next starts with a three-byte one inside it. QString compares UTF-16 units, where the
    // surrogates of the first would sort below the second.
    coverage.insert(QString::fromUtf8("\xF0\x9F\x93\x9A_store"), JSONValue(JSONObject{{"state", JSONValue(QStringLiteral("off"))}}));
    coverage.insert(QString::fromUtf8("\xEF\xBD\x81_store"), JSONValue(JSONObject{{"state", JSONValue(QStringLiteral("off"))}}));
    // By code point the three-byte character comes first. The expected line is thus the reverse of
    // both the insertion order and QString's own order, so a list sorted with plain QString
    // comparison would fail here.
    EXPECT_EQ(learningCoverageLine(LearningCoverage::list(JSONValue(coverage))),
              QString::fromUtf8("Not instrumented: \xEF\xBD\x81_store (off), \xF0\x9F\x93\x9A_store (off)"));
}
