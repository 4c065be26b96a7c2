// The learning detail's sections, their wording and the term "Explore in graph" hands on.
#include <gtest/gtest.h>

#include "activity/memories/learning/learning_detail_pane.h"
#include "activity/memories/learning/learning_detail_rules.h"

namespace {

using LearningPieceKind = LearningDetailPiece::Kind;

// Only the id and title are set, and detail stays unset. Each test then adds the facts it is
// about, so a changed section can be traced to a single field.
LearningEvent learningRulesEvent() {
    LearningEvent event;
    event.id = QStringLiteral("evt_00000000000000aa");
    event.title = QStringLiteral("Prefer short answers");
    return event;
}

// The result points into the list passed in, so that list must outlive it. Passing a temporary is
// fine just for a comparison with nullptr within the same statement.
const LearningDetailSection* learningRulesSection(const QList<LearningDetailSection>& sections, const QString& title) {
    for (const LearningDetailSection& section : sections)
        if (section.title == title) return &section;
    return nullptr;
}

// Searches the sections in order and returns the first labelled piece with that label. "<absent>"
// keeps a missing piece apart from one whose text is empty, a difference the Checks expectation
// for an empty status relies on.
QString learningRulesValue(const QList<LearningDetailSection>& sections, const QString& label) {
    for (const LearningDetailSection& section : sections)
        for (const LearningDetailPiece& piece : section.pieces)
            if (piece.kind == LearningPieceKind::labelled && piece.label == label) return piece.text;
    return QStringLiteral("<absent>");
}

}  // namespace

TEST(LearningDetailRules, ExploreTermTakesADistinctCategoryElseTheFirstFourWords) {
    // A category counts when it is neither empty nor equal to the scope: "writing" against
    // "global" is taken, "tools" against "tools" is not. Otherwise the title is split at spaces,
    // empty parts are dropped and up to four words are joined again, so "  two   words " gives
    // "two words". A tab does not split, and a title of blanks comes back unchanged.
    struct Case {
        const char* category;
        const char* scope;
        const char* title;
        const char* term;
    } cases[] = {
        {"tools", "tools", "Prefer short answers in the morning brief", "Prefer short answers in"},
        {"writing", "global", "Anything at all", "writing"},
        {"", "global", "   ", "   "},
        {"", "global", "  two   words ", "two words"},
        {"", "global", "tab\tstays one word", "tab\tstays one word"},
    };
    for (const Case& test : cases) {
        LearningEvent event = learningRulesEvent();
        event.category = QString::fromUtf8(test.category);
        event.scope = QString::fromUtf8(test.scope);
        event.title = QString::fromUtf8(test.title);
        // The title is printed on failure to show which case of the loop broke.
        EXPECT_EQ(LearningDetailPane::exploreTerm(event), QString::fromUtf8(test.term)) << test.title;
    }
}

TEST(LearningDetailRules, AnEventWithoutDetailFallsBackInTheExpectedEffect) {
    LearningEvent event = learningRulesEvent();
    const QList<LearningDetailSection> sections = learningDetailSections(event, true);
    // With no detail, sources or prior event, the expected effect is the one section left, and
    // each of its lines has a fallback text instead of disappearing.
    ASSERT_EQ(sections.size(), 1);
    EXPECT_EQ(sections[0].title, "Expected effect");
    EXPECT_EQ(learningRulesValue(sections, "Applies to"), "Scope not resolved");
    EXPECT_EQ(learningRulesValue(sections, "Preview"), "Preview not available until 3.5");
    EXPECT_EQ(learningRulesValue(sections, "Checks"), "No check recorded");
    EXPECT_EQ(learningRulesValue(sections, "Repeat rate"), "No repeat data");
    // An outcome alone is shown as it is. Once it has a name, the name goes in front: "eval", a
    // middle dot, then "passed".
    event.outcome = QStringLiteral("passed");
    EXPECT_EQ(learningRulesValue(learningDetailSections(event, true), "Checks"), "passed");
    event.outcomeName = QStringLiteral("eval");
    EXPECT_EQ(learningRulesValue(learningDetailSections(event, true), "Checks"), "eval \u00B7 passed");
}

TEST(LearningDetailRules, RepeatRateAndLoggedCountsAreSingularOnlyForOne) {
    LearningEvent event = learningRulesEvent();
    event.detail = LearningEventDetail{};
    // One occurrence without a threshold takes the singular and no bracket. Three with a threshold
    // of 5 give the plural and "(threshold 5)".
    event.detail->occurrences = 1;
    EXPECT_EQ(learningRulesValue(learningDetailSections(event, true), "Repeat rate"), "1 occurrence");
    event.detail->occurrences = 3;
    event.detail->threshold = 5;
    EXPECT_EQ(learningRulesValue(learningDetailSections(event, true), "Repeat rate"), "3 occurrences (threshold 5)");
    // With the occurrences gone, the logged count fills the same line in its own wording.
    event.detail->occurrences.reset();
    event.detail->loggedTimes = 2;
    EXPECT_EQ(learningRulesValue(learningDetailSections(event, true), "Repeat rate"), "logged 2 times");
    // A status that is set but empty is passed through, so Checks reads as an empty text and not
    // as "No check recorded".
    event.detail->status = QString();
    EXPECT_EQ(learningRulesValue(learningDetailSections(event, true), "Checks"), "");
}

TEST(LearningDetailRules, TaskProposalShowsEntryOverContentTimingAndLogged) {
    LearningEvent event = learningRulesEvent();
    event.targetKind = QStringLiteral("task-proposal");
    event.detail = LearningEventDetail{};
    // Entry and content are both set, so the first piece shows which of them takes precedence.
    event.detail->entry = QStringLiteral("the entry");
    event.detail->content = QStringLiteral("the content");
    event.detail->future = false;
    event.detail->loggedTimes = 1;
    event.detail->task = QStringLiteral("weekly-review");
    QList<LearningDetailSection> sections = learningDetailSections(event, true);
    // This pointer refers into sections. The list is assigned anew further down, after which the
    // pointer must not be used, so the later checks look the section up again.
    const LearningDetailSection* proposal = learningRulesSection(sections, "Proposal");
    ASSERT_NE(proposal, nullptr);
    // Compares the whole piece: kind, empty label and text. The proposal's text therefore has to
    // come before the labelled lines.
    EXPECT_EQ(proposal->pieces[0], (LearningDetailPiece{LearningPieceKind::text, {}, QStringLiteral("the entry")}));
    EXPECT_EQ(learningRulesValue(sections, "Producing task"), "weekly-review");
    EXPECT_EQ(learningRulesValue(sections, "Timing"), "Dated on or before today");
    EXPECT_EQ(learningRulesValue(sections, "Logged"), "1 time");
    // An entry that is unset, as opposed to empty, lets the content take its place.
    event.detail->entry.reset();
    sections = learningDetailSections(event, true);
    EXPECT_EQ(learningRulesSection(sections, "Proposal")->pieces[0].text, "the content");
    // An empty entry is the proposal's text: nothing is shown in its place.
    event.detail->entry = QString();
    sections = learningDetailSections(event, true);
    // The content is still set at this point. A labelled first piece proves that neither an empty
    // text piece nor the content was put in front.
    EXPECT_EQ(learningRulesSection(sections, "Proposal")->pieces[0].kind, LearningPieceKind::labelled);
}

TEST(LearningDetailRules, RecordBlockOnlyWithoutAnyBeforeOrRule) {
    LearningEvent event = learningRulesEvent();
    event.detail = LearningEventDetail{};
    event.detail->content = QStringLiteral("stored text");
    EXPECT_NE(learningRulesSection(learningDetailSections(event, true), "Record"), nullptr);
    // An empty "before" still counts as present: it suppresses the Record section, yet has no text
    // to make a Before section of its own. The event then shows neither.
    event.detail->before = QString();
    const QList<LearningDetailSection> sections = learningDetailSections(event, true);
    EXPECT_EQ(learningRulesSection(sections, "Record"), nullptr);
    EXPECT_EQ(learningRulesSection(sections, "Before"), nullptr);
}

TEST(LearningDetailRules, EvidenceListsSixReferencesPriorEventAndProvenance) {
    LearningEvent event = learningRulesEvent();
    // With no source references and no prior event the whole section is left out, its provenance
    // line included.
    EXPECT_EQ(learningRulesSection(learningDetailSections(event, true), "Evidence"), nullptr);
    // Being set is enough, even when empty: the section appears with two pieces, the prior event
    // and the provenance.
    event.priorEventID = QString();
    const LearningDetailSection* priorOnly = nullptr;
    QList<LearningDetailSection> sections = learningDetailSections(event, true);
    priorOnly = learningRulesSection(sections, "Evidence");
    ASSERT_NE(priorOnly, nullptr);
    EXPECT_EQ(priorOnly->pieces.size(), 2);
    EXPECT_EQ(learningRulesValue(sections, "Provenance"), "unknown");
    // Eight references go past the limit of six. The one at index 1 has an empty excerpt, to show
    // that its line ends after the id without a trailing dot.
    for (int index = 0; index < 8; ++index)
        event.sourceRefs << LearningSourceRef{QStringLiteral("memory"), QStringLiteral("m%1").arg(index),
                                              index == 1 ? QString() : QStringLiteral("said %1").arg(index)};
    // Assigning the list anew invalidates priorOnly, which pointed into the old one.
    sections = learningDetailSections(event, true);
    const LearningDetailSection* evidence = learningRulesSection(sections, "Evidence");
    ASSERT_NE(evidence, nullptr);
    // Six references, the prior event and the provenance make 8 pieces, so two of the references
    // were dropped.
    EXPECT_EQ(evidence->pieces.size(), 8);
    EXPECT_EQ(evidence->pieces[0].text, "memory \u00B7 m0 \u00B7 said 0");
    EXPECT_EQ(evidence->pieces[1].text, "memory \u00B7 m1");
}

TEST(LearningDetailRules, SourceBlockNeedsAFirstExcerptAndOffersTheRecordOnlyForBotMemory) {
    LearningEvent event = learningRulesEvent();
    // The first reference has no excerpt and the second does. The section looks at the first
    // alone, so "later" does not bring it up.
    event.sourceRefs = {LearningSourceRef{QStringLiteral("memory"), QStringLiteral("m0"), QString()},
                        LearningSourceRef{QStringLiteral("memory"), QStringLiteral("m1"), QStringLiteral("later")}};
    EXPECT_EQ(learningRulesSection(learningDetailSections(event, true), "Source"), nullptr);
    event.sourceRefs[0].excerpt = QStringLiteral("first");
    event.store = QStringLiteral("bot_memory");
    // The button, when offered, is the last piece of the Source section. The list is kept in a
    // local so that the pointer into it stays valid for the check.
    const auto offersRecord = [](const LearningEvent& shown, bool canOpen) {
        const QList<LearningDetailSection> sections = learningDetailSections(shown, canOpen);
        const LearningDetailSection* source = learningRulesSection(sections, "Source");
        return source && source->pieces.last().kind == LearningPieceKind::openSourceButton;
    };
    // The store already fits, but there is no lesson id to open. The next checks change one
    // condition at a time: lesson id, permission to open, and store must all hold.
    EXPECT_FALSE(offersRecord(event, true));
    event.lessonID = QStringLiteral("mem-1");
    EXPECT_TRUE(offersRecord(event, true));
    EXPECT_FALSE(offersRecord(event, false));
    event.store = QStringLiteral("correction_journal");
    EXPECT_FALSE(offersRecord(event, true));
}

TEST(LearningDetailRules, KindLineKeepsEveryPlace) {
    LearningEvent event = learningRulesEvent();
    event.eventType = QStringLiteral("captured");
    event.scope = QString();
    event.engine = QString();
    event.store = QString();
    // The middle place is empty but keeps its separators, hence the two spaces between the dots. A
    // missing store is spelled out instead of being left blank.
    EXPECT_EQ(learningKindLine(event), "Captured \u00B7  \u00B7 unknown store");
}
