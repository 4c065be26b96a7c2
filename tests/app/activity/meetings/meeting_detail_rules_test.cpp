// What the meeting detail pane shows: the header from the row, the one content state, the text
// blocks or the document, and the action bar's states.
#include <gtest/gtest.h>

#include "activity/meetings/library/meeting_detail_rules.h"
#include "support-app/printers.h"

namespace {

using Content = MeetingDetailLook::Content;

// A plain row with neither a derived kind nor a library source, so it is no merge, split or import
// until a test makes it one. The record id is the domain, month and filename joined by colons.
// Passing an empty session id gives the row that cannot be reviewed.
LibraryMeeting detailRulesRow(const QString& sessionId = QStringLiteral("s-1")) {
    LibraryMeeting row;
    row.recordId = QStringLiteral("work:2026-03:standup.md");
    row.sessionId = sessionId;
    row.title = QStringLiteral("Standup");
    row.date = QStringLiteral("2026-03-02");
    row.time = QStringLiteral("13:05");
    row.domain = QStringLiteral("work");
    row.month = QStringLiteral("2026-03");
    row.filename = QStringLiteral("standup.md");
    return row;
}

// With no attendees given the list is empty, and then no ATTENDEES block is expected.
LibraryMeetingDetail detailRulesDetail(const QString& summary, const QString& transcript,
                                       const QStringList& attendees = {}) {
    LibraryMeetingDetail detail;
    detail.summary = summary;
    detail.transcript = transcript;
    detail.attendees = attendees;
    return detail;
}

}  // namespace

// Several facts can hold at once, yet the pane shows one content. The cases set the facts that
// should lose beside the one that should win, which pins the order and not just each state by
// itself.
TEST(MeetingDetailRules, TheContentStateFollowsDetailThenLoadingThenError) {
    struct StateCase {
        const char* name;
        bool row;
        bool detail;
        bool loading;
        std::optional<QString> error;
        Content content;
        bool retry;
    };
    const StateCase cases[] = {
        {"a detail hides loading and error", true, true, true, QStringLiteral("Server stopped"), Content::detail, false},
        {"loading before an error", true, false, true, QStringLiteral("Server stopped"), Content::loading, false},
        {"an error with its row offers Retry", true, false, false, QStringLiteral("Server stopped"), Content::error,
         true},
        {"an error without a row stands alone", false, false, false, QStringLiteral("Server stopped"), Content::error,
         false},
        {"an open row with nothing yet", true, false, false, std::nullopt, Content::nothing, false},
    };
    for (const StateCase& entry : cases) {
        MeetingDetailFacts facts;
        // Row and detail are set only when the case asks for them; otherwise they stay absent,
        // which is what the rules test for.
        if (entry.row) facts.row = detailRulesRow();
        if (entry.detail) facts.detail = detailRulesDetail(QStringLiteral("s"), QStringLiteral("t"));
        facts.loading = entry.loading;
        facts.error = entry.error;
        const MeetingDetailLook look = meetingDetailLook(facts);
        EXPECT_EQ(look.content, entry.content) << entry.name;
        // Retry needs both the error as content and an open row: the same error without a row
        // offers none.
        EXPECT_EQ(look.showsRetry, entry.retry) << entry.name;
        // The header depends on the row alone, so it stays up while the detail loads or has
        // failed.
        EXPECT_EQ(look.showsHeader, entry.row) << entry.name;
        EXPECT_EQ(look.copyShortcutActive, entry.content == Content::detail) << entry.name;
        // The error text is filled only when the error is the content shown. In the first two
        // cases an error is set, but the text must stay empty.
        EXPECT_EQ(look.errorText, entry.content == Content::error ? "Server stopped" : "") << entry.name;
    }
}

TEST(MeetingDetailRules, TheHeaderComesFromTheRowInTheChosenClock) {
    MeetingDetailFacts facts;
    facts.row = detailRulesRow();
    facts.clock = ClockStyle::twentyFourHour;
    const MeetingDetailLook look = meetingDetailLook(facts);
    EXPECT_EQ(look.title, "Standup");
    // Comparing with the row's own subtitle shows the pane adds no wording of its own; the check
    // for 13:05 then proves that the chosen clock was really used.
    EXPECT_EQ(look.subtitle, facts.row->subtitle(ClockStyle::twentyFourHour));
    EXPECT_TRUE(look.subtitle.contains(QStringLiteral("13:05")));
    EXPECT_FALSE(look.showsMergedRecordActions);

    // Either mark is enough by itself: a derived kind of merge, or a library source of imported.
    // The second row is built afresh, so it does not carry the merge mark over.
    LibraryMeeting merged = detailRulesRow();
    merged.derivedKind = QStringLiteral("merge");
    facts.row = merged;
    EXPECT_TRUE(meetingDetailLook(facts).showsMergedRecordActions);
    LibraryMeeting imported = detailRulesRow();
    imported.librarySource = QStringLiteral("imported");
    facts.row = imported;
    EXPECT_TRUE(meetingDetailLook(facts).showsMergedRecordActions);
}

// The look holds either a document or a list of blocks. A transcript written as Markdown with a
// heading becomes the document, and then the summary and the attendees are left out of the blocks
// as well.
TEST(MeetingDetailRules, TextBlocksOrTheDocument) {
    struct TextCase {
        const char* name;
        LibraryMeetingDetail detail;
        std::optional<QString> document;
        QList<MeetingDetailBlock> blocks;
        bool emptyNote;
    };
    // Blocks come in the order attendees, summary, transcript, and an empty part gets no block.
    // The empty note depends on summary and transcript only, so it shows even when attendees are
    // listed.
    const TextCase cases[] = {
        {"attendees joined above summary and transcript",
         detailRulesDetail("We agreed.", "Ana: hello", {"Ana", "Ben"}),
         std::nullopt,
         {{"ATTENDEES", "Ana, Ben"}, {"SUMMARY", "We agreed."}, {"TRANSCRIPT", "Ana: hello"}},
         false},
        {"no summary: only the transcript", detailRulesDetail("", "Ana: hello"), std::nullopt,
         {{"TRANSCRIPT", "Ana: hello"}}, false},
        {"each turn of the transcript on a line of its own", detailRulesDetail("", "Ana: hello\nBen: hi"),
         std::nullopt, {{"TRANSCRIPT", "Ana: hello\n\nBen: hi"}}, false},
        {"nothing stored: the note after the attendees", detailRulesDetail("", "", {"Ana"}), std::nullopt,
         {{"ATTENDEES", "Ana"}}, true},
        {"a document transcript stands alone", detailRulesDetail("We agreed.", "# Notes\n\n- one", {"Ana"}),
         QStringLiteral("# Notes\n\n- one"), {}, false},
    };
    for (const TextCase& entry : cases) {
        MeetingDetailFacts facts;
        facts.row = detailRulesRow();
        facts.detail = entry.detail;
        const MeetingDetailLook look = meetingDetailLook(facts);
        EXPECT_EQ(look.document, entry.document) << entry.name;
        EXPECT_EQ(look.blocks, entry.blocks) << entry.name;
        EXPECT_EQ(look.showsEmptyNote, entry.emptyNote) << entry.name;
    }
}

TEST(MeetingDetailRules, ActionBarStates) {
    // The expected bar is written by position. Across the cases its values follow the summary, the
    // transcript, canReveal, whether a review is offered, whether that review is featured, and the
    // voice tag.
    struct BarCase {
        const char* name;
        std::optional<LibraryMeeting> row;
        LibraryMeetingDetail detail;
        bool canReveal;
        bool inboxNew;
        std::optional<MeetingVoiceTag> tag;
        MeetingDetailActionBar bar;
    };
    LibraryMeeting imported = detailRulesRow();
    imported.librarySource = QStringLiteral("imported");
    LibraryMeeting split = detailRulesRow();
    split.derivedKind = QStringLiteral("split");
    // Review needs an open row that has a session and is neither imported nor split. Without it
    // the featured flag and the voice tag are dropped too: the imported case sets inboxNew and a
    // tag, yet expects false and no tag.
    const BarCase cases[] = {
        {"everything present", detailRulesRow(), detailRulesDetail("s", "t"), true, false, MeetingNeedsNames{2},
         {true, true, true, true, false, MeetingNeedsNames{2}}},
        {"new in the inbox features the review", detailRulesRow(), detailRulesDetail("s", "t"), false, true,
         MeetingReviewed{}, {true, true, false, true, true, MeetingReviewed{}}},
        {"no summary or transcript: only the context copy", detailRulesRow(), detailRulesDetail("", ""), false, false,
         std::nullopt, {false, false, false, true, false, std::nullopt}},
        {"an imported row has no review", imported, detailRulesDetail("s", ""), true, true, MeetingNeedsNames{1},
         {true, false, true, false, false, std::nullopt}},
        {"a split piece has no review", split, detailRulesDetail("", "t"), false, false, std::nullopt,
         {false, true, false, false, false, std::nullopt}},
        {"a row without a session has no review", detailRulesRow(QString()), detailRulesDetail("s", "t"), false, false,
         std::nullopt, {true, true, false, false, false, std::nullopt}},
        {"a detail without an open row has no review", std::nullopt, detailRulesDetail("s", "t"), false, true,
         MeetingReviewed{}, {true, true, false, false, false, std::nullopt}},
    };
    for (const BarCase& entry : cases) {
        MeetingDetailFacts facts;
        facts.row = entry.row;
        facts.detail = entry.detail;
        facts.canReveal = entry.canReveal;
        facts.inboxNew = entry.inboxNew;
        facts.voiceTag = entry.tag;
        const MeetingDetailLook look = meetingDetailLook(facts);
        EXPECT_EQ(look.actions, entry.bar) << entry.name;
        // A row must bring its header whatever the bar holds. For the case without a row this
        // check passes by itself.
        EXPECT_FALSE(entry.row.has_value() && !look.showsHeader) << entry.name;
    }
}

TEST(MeetingDetailRules, TheCopyNoteShowsOnlyUnderTheActionBar) {
    MeetingDetailFacts facts;
    facts.row = detailRulesRow();
    facts.copyNote = QStringLiteral("Copied as grounded context");
    // The note is already set here but hidden, since without a detail there is no action bar for
    // it to sit under. Adding the detail is the only change before it shows.
    EXPECT_FALSE(meetingDetailLook(facts).copyNote);
    facts.detail = detailRulesDetail("s", "t");
    EXPECT_EQ(meetingDetailLook(facts).copyNote, "Copied as grounded context");
}

// Markdown joins lines parted by a single break into one paragraph, so each turn needs a blank
// line after it to stand alone.
TEST(MeetingDetailRules, TranscriptLineBreaksSurviveMarkdownExceptInCodeAndTables) {
    // Each pair is the stored text and the shown text. A Windows line ending counts as one break,
    // and a blank line already there is not doubled. Lines within a code fence or a table stay as
    // they are, and so do the breaks next to the fence, as an added blank line would change the
    // code or split the table.
    const std::pair<QString, QString> cases[] = {
        {"Ana: hello\nBen: hi\nAna: bye", "Ana: hello\n\nBen: hi\n\nAna: bye"},
        {"Ana: hello\r\nBen: hi", "Ana: hello\n\nBen: hi"},
        {"Ana: hello\n\nBen: hi", "Ana: hello\n\nBen: hi"},
        {"Ana: look\n```\nlet a = 1\nlet b = 2\n```\nBen: ok", "Ana: look\n```\nlet a = 1\nlet b = 2\n```\nBen: ok"},
        {"| who | said |\n|---|---|\n| Ana | hi |", "| who | said |\n|---|---|\n| Ana | hi |"},
        {"", ""},
    };
    for (const auto& [stored, shown] : cases) EXPECT_EQ(meetingTranscriptMarkdown(stored), shown) << stored.toStdString();
}
