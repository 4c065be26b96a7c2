// The knowledge pane's headline and results, the entity pane's texts and the chip rows.
#include <gtest/gtest.h>

#include "activity/memories/learning/flow_chips.h"
#include "activity/memories/learning/graph_entity_rules.h"
#include "activity/memories/learning/knowledge_pane_rules.h"

// The facts are positional: query active, searching, match total, error, status. While a query is
// active neither the error nor the status counts, which is why those rows carry an error named
// "ignored". Without a query the error comes first, then the counts, then the index state.
TEST(KnowledgePaneRules, HeadlineFollowsTheQueryThenTheStatus) {
    GraphStatus status;
    status.entities = 12;
    status.relationships = 34;
    status.indexState = QStringLiteral("stale");
    // A default status has no counts, and its index state reads as "missing". It shows that absent
    // counts leave their parts out of the line instead of appearing as zero.
    GraphStatus bare;
    struct Case {
        const char* name;
        KnowledgeHeadlineFacts facts;
        const char* headline;
    } cases[] = {
        {"searching", {true, true, 5, QStringLiteral("ignored"), status}, "Looking up\u2026"},
        {"no total yet", {true, false, std::nullopt, std::nullopt, status}, "Entities in the knowledge graph"},
        {"one match", {true, false, 1, QStringLiteral("ignored"), status}, "1 matching entities"},
        {"error over an older status", {false, false, std::nullopt, QStringLiteral("Server stopped"), status},
         "Server stopped"},
        {"no status", {false, false, std::nullopt, std::nullopt, std::nullopt}, "The knowledge graph, as this computer sees it."},
        {"counts", {false, false, std::nullopt, std::nullopt, status}, "12 entities \u00B7 34 relationships \u00B7 index stale"},
        {"state alone", {false, false, std::nullopt, std::nullopt, bare}, "index missing"},
    };
    // The expected texts are narrow strings holding an ellipsis and a middle dot, so they must be
    // read as UTF-8. fromLatin1() would turn each into several wrong characters.
    for (const Case& test : cases) EXPECT_EQ(knowledgeHeadline(test.facts), QString::fromUtf8(test.headline)) << test.name;
}

// The arguments are searching, error, index state and number of hits. Progress outranks the error
// here, the reverse of the context lists' search results, so the two orders must not be merged.
// The error in turn outranks a missing index, and the hint to build one appears only when there is
// no error to tell.
TEST(KnowledgePaneRules, HitsOutrankProgressAndErrors) {
    using Display = GraphResultsLook::Display;
    EXPECT_EQ(graphResultsLook({true, QStringLiteral("failed"), std::nullopt, 3}).display, Display::list);
    EXPECT_EQ(graphResultsLook({true, QStringLiteral("failed"), std::nullopt, 0}).display, Display::progress);
    EXPECT_EQ(graphResultsLook({false, QStringLiteral("failed"), QStringLiteral("missing"), 0}).text, "failed");
    for (const char* state : {"missing", "source_missing"})
        EXPECT_EQ(graphResultsLook({false, std::nullopt, QString::fromUtf8(state), 0}).text,
                  "No knowledge index on this computer yet. Build it from the Sync card.");
    // An unknown index state is treated like "ready": the lookup is said to have found nothing,
    // and no build is suggested.
    EXPECT_EQ(graphResultsLook({false, std::nullopt, std::nullopt, 0}).text, "No entities match that lookup.");
    EXPECT_EQ(graphResultsLook({false, std::nullopt, QStringLiteral("ready"), 0}).text, "No entities match that lookup.");
}

TEST(GraphEntityRules, SubtitleWeightAndPassageLines) {
    GraphEntity entity;
    entity.type = QStringLiteral("person");
    entity.degree = 3;
    EXPECT_EQ(graphEntitySubtitle(entity), "person \u00B7 3 relationships");
    // With the type and degree gone only the date is left, and no separator stands before it:
    // parts that are empty or absent are dropped before joining.
    entity.type.clear();
    entity.degree.reset();
    entity.createdAt = QStringLiteral("2026-03-14 09:30");
    EXPECT_EQ(graphEntitySubtitle(entity), "since 2026-03-14 09:30");
    EXPECT_EQ(graphEntitySubtitle(GraphEntity{}), "");

    // Whole weights lose their decimals and others are rounded to one, so 2.0 gives "2" and 0.42
    // gives "0.4".
    EXPECT_EQ(graphWeightText(2.0), "2");
    EXPECT_EQ(graphWeightText(-1), "-1");
    EXPECT_EQ(graphWeightText(0.42), "0.4");
    EXPECT_EQ(graphWeightText(0.9), "0.9");
    // 1e300 is a whole number but far beyond a 64-bit integer, so it has to take the one-decimal
    // form and not the integer form that 2.0 takes.
    EXPECT_EQ(graphWeightText(1e300), QString::asprintf("%.1f", 1e300));

    GraphPassage passage;
    EXPECT_EQ(graphPassageSourceLine(passage), "");
    passage.sourceTitle = QStringLiteral("T");
    passage.sourceDate = QStringLiteral("D");
    // "resolved" is the expected state and adds nothing to the line. "partial" below is appended
    // after the title and date.
    passage.sourceStatus = QStringLiteral("resolved");
    EXPECT_EQ(graphPassageSourceLine(passage), "T \u00B7 D");
    passage.sourceStatus = QStringLiteral("partial");
    EXPECT_EQ(graphPassageSourceLine(passage), "T \u00B7 D \u00B7 partial");
}

TEST(GraphEntityRules, DescriptionsTitlesAndShortenedLists) {
    GraphEntity entity;
    EXPECT_TRUE(graphDescriptionLines(entity).isEmpty());
    entity.description = QStringLiteral("one");
    EXPECT_EQ(graphDescriptionLines(entity), QStringList{"one"});
    // Eight entries go in and six lines come out, so the list is capped. The single description
    // above was used while this list was still empty.
    for (int index = 0; index < 8; ++index) entity.descriptions << QString::number(index);
    EXPECT_EQ(graphDescriptionLines(entity).size(), 6);

    EXPECT_EQ(graphRelationshipsTitle(entity), "Relationships");
    entity.totalRelationships = 42;
    EXPECT_EQ(graphRelationshipsTitle(entity), "Relationships \u00B7 42");

    // The button depends on the count being over the limit: 8 of 8 has none, while 9 of 8 shows 8
    // rows and "Show all 9". Expanded, the same 9 are all shown and the button offers the way
    // back.
    struct Case {
        qsizetype count;
        qsizetype limit;
        bool expanded;
        qsizetype shown;
        std::optional<QString> button;
    } cases[] = {
        {8, 8, false, 8, std::nullopt},
        {9, 8, false, 8, QStringLiteral("Show all 9")},
        {9, 8, true, 9, QStringLiteral("Show fewer")},
        {5, 5, false, 5, std::nullopt},
        {6, 5, false, 5, QStringLiteral("Show all 6")},
    };
    for (const Case& test : cases) {
        const GraphListCut cut = graphListCut(test.count, test.limit, test.expanded);
        EXPECT_EQ(cut.shown, test.shown) << test.count;
        EXPECT_EQ(cut.buttonTitle, test.button) << test.count;
    }
}

TEST(FlowChipRows, RowsBreakByTheirOwnEstimate) {
    const auto items = [](int count, int length) {
        QList<FlowChipItem> made;
        for (int index = 0; index < count; ++index) made.append({QString(length, QLatin1Char('a')), {}});
        return made;
    };
    const auto sizes = [](const QList<QList<FlowChipItem>>& rows) {
        QList<qsizetype> counted;
        for (const auto& row : rows) counted << row.size();
        return counted;
    };
    // Ten letters are estimated at 86, so six chips make 516 and fit, while a seventh would make
    // 602. Empty labels cost about 22 each: 20 fit, yet 21 break at 462, less than 516, so the
    // gaps between chips count too. No items still give one empty row, and a chip too wide for a
    // row gets one to itself with no empty row before it.
    struct Case {
        const char* name;
        QList<FlowChipItem> items;
        QList<qsizetype> rows;
    } cases[] = {
        {"no items", {}, {0}},
        {"ten characters", items(7, 10), {6, 1}},
        {"empty labels", items(21, 0), {20, 1}},
        {"84 characters fit", items(2, 84), {1, 1}},
        {"85 characters sit alone", items(1, 85) + items(1, 1), {1, 1}},
    };
    for (const Case& test : cases) EXPECT_EQ(sizes(flowChipRows(test.items)), test.rows) << test.name;
    // This value and the 28.4 below fit a fixed 22 plus 6.4 for each character: 22 + 64 = 86 and
    // 22 + 6.4 = 28.4.
    EXPECT_DOUBLE_EQ(flowChipEstimate(QString(10, QLatin1Char('a'))), 86);
    // A letter with a combining mark counts once.
    EXPECT_DOUBLE_EQ(flowChipEstimate(QString::fromUtf8("e\xCC\x81")), 28.4);
}

TEST(FlowChipRows, HelpJoinsTheDetailWhenThereIsOne) {
    // Without a detail the label stands alone, with no separator left at its end.
    EXPECT_EQ(flowChipHelp({QStringLiteral("Acme"), QString()}), "Acme");
    EXPECT_EQ(flowChipHelp({QStringLiteral("Acme"), QStringLiteral("customer")}), "Acme \u00B7 customer");
}
