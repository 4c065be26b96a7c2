// One open library meeting: the fetch a newer open or a close cancels, failures, the three copies
// through the clipboard and the reveal rule.
#include <gtest/gtest.h>

#include "app/controller/controller_fixture.h"
#include "support-app/event_loop.h"
#include "support-app/printers.h"

namespace {

// Exercises the detail of a single library meeting: a row is opened, its fetch is recorded by the
// scripted helper, and the reply fills the detail or the error. Copying and revealing then work
// from the open row and the loaded detail, and the desktop doubles record what reached the
// clipboard or the file revealer. Closing or opening another row cancels the pending fetch, so
// several tests complete a cancelled call on purpose to show that its answer changes nothing. Rows
// come from the real decoder, with defaults that individual tests override.
LibraryMeeting detailRow(const QString& filename, const QString& date = QStringLiteral("2026-03-05"),
                         const QString& domain = QStringLiteral("work")) {
    return *LibraryMeeting::decode(JSONObject{{"filename", filename}, {"month", "2026-03"}, {"date", date},
                                              {"domain", domain}, {"title", "Budget sync"}});
}

HelperResult detailReply(const JSONObject& details) {
    return ScriptedHelperRunner::success(details, QStringLiteral("Meeting ready"));
}

class LibraryDetail : public ControllerFixture {
protected:
    LibraryDetailState& detail() { return model().libraryMeetingDetail(); }
    std::optional<QString> copyNote() { return model().core().copyNote.get(); }
    qsizetype detailCall() const { return latestCall(QStringLiteral("meeting-library-detail")); }
    // Closed means every piece of state is back to empty, not just the row. A late answer that
    // restored the detail, the error or the loading flag alone would be caught here.
    void expectClosed() {
        EXPECT_FALSE(detail().openLibraryRow.get());
        EXPECT_FALSE(detail().libraryDetail.get());
        EXPECT_FALSE(detail().libraryDetailLoading.get());
        EXPECT_FALSE(detail().libraryDetailError.get());
        EXPECT_FALSE(detail().libraryRouteActive());
    }
    // Opens the row and answers its fetch with these details.
    void openLoaded(const LibraryMeeting& row, const JSONObject& details) {
        detail().openLibraryMeeting(row);
        answer(QStringLiteral("meeting-library-detail"), detailReply(details));
    }
};

TEST_F(LibraryDetail, openingFetchesTheRowsFileWithoutATimeLimit) {
    // A note from an earlier copy is planted first, so that its absence after opening shows that
    // opening clears it.
    model().core().copyNote.set(QStringLiteral("Copied summary"));
    detail().openLibraryMeeting(detailRow("a.md"));
    EXPECT_EQ(detail().openLibraryRow.get(), detailRow("a.md"));
    EXPECT_FALSE(copyNote());
    EXPECT_TRUE(detail().libraryRouteActive());
    EXPECT_TRUE(detail().libraryDetailLoading.get());
    const HelperRequest& request = helper.request(detailCall());
    // Domain, month and filename together name the file. The date and title of the row are not
    // sent.
    EXPECT_EQ(request.arguments, (QStringList{"meeting-library-detail", "--domain", "work", "--month", "2026-03",
                                              "--filename", "a.md"}));
    EXPECT_FALSE(request.timeoutSeconds);
    answer(QStringLiteral("meeting-library-detail"), detailReply({{"title", "Budget sync"}, {"summary", "Agreed."}}));
    ASSERT_TRUE(detail().libraryDetail.get());
    EXPECT_EQ(detail().libraryDetail.get()->summary, "Agreed.");
    EXPECT_FALSE(detail().libraryDetailLoading.get());
}

TEST_F(LibraryDetail, openingBWhileALoadsCancelsAsCallAndNeverShowsItsAnswer) {
    detail().openLibraryMeeting(detailRow("a.md"));
    const qsizetype callOfA = detailCall();
    detail().openLibraryMeeting(detailRow("b.md"));
    const qsizetype callOfB = detailCall();
    EXPECT_TRUE(helper.isCancelled(callOfA)) << "the helper child of A is stopped";
    // Cancelling does not stop the double from delivering a reply, which stands in for an answer
    // already on its way. The pending events are run before the checks, so a delayed write would
    // have had its chance to show.
    helper.complete(callOfA, detailReply({{"summary", "A"}}));
    processPendingEvents();
    EXPECT_FALSE(detail().libraryDetail.get());
    // The flag now belongs to the fetch of B, so the end of A's call must not lower it.
    EXPECT_TRUE(detail().libraryDetailLoading.get());
    helper.complete(callOfB, detailReply({{"summary", "B"}}));
    EXPECT_EQ(detail().libraryDetail.get()->summary, "B");
    EXPECT_FALSE(detail().libraryDetailLoading.get());
}

TEST_F(LibraryDetail, closingWhileLoadingClearsEverythingAndTheLateAnswerWritesNothing) {
    detail().openLibraryMeeting(detailRow("a.md"));
    const qsizetype call = detailCall();
    detail().closeLibraryDetail();
    EXPECT_TRUE(helper.isCancelled(call));
    expectClosed();
    helper.complete(call, detailReply({{"summary", "late"}}));
    processPendingEvents();
    expectClosed();
}

TEST_F(LibraryDetail, aFailedFetchKeepsTheRowOpenWithTheHelpersSentence) {
    const QString sentence = QStringLiteral("--domain, --month, and --filename are required");
    // The empty domain is not caught before the call: the fetch still goes out and the helper's
    // refusal becomes the error.
    detail().openLibraryMeeting(detailRow("a.md", "2026-03-05", ""));
    answer(QStringLiteral("meeting-library-detail"), refusal(sentence));
    EXPECT_EQ(detail().libraryDetailError.get(), sentence);
    EXPECT_FALSE(detail().libraryDetailLoading.get());
    EXPECT_FALSE(detail().libraryDetail.get());
    EXPECT_TRUE(detail().libraryRouteActive());
}

TEST_F(LibraryDetail, theGroundedContextBlockReachesTheClipboardByteForByte) {
    struct Case {
        const char* date;
        const char* domain;
        JSONObject details;
        bool loaded;
        const char* copied;
    };
    // The body is the source content if present, even before a transcript, and it keeps its outer
    // whitespace. A transcript or summary serves when it is the only text. A loaded detail without
    // text gives an empty body, while a detail not yet loaded falls back to the row's title. The
    // bracket needs a date: with a date but no domain it reads "(2026-03-05)", with a domain but
    // no date it disappears.
    const Case cases[] = {
        {"2026-03-05", "work", {{"transcript", "B"}}, true, "Meeting Budget sync (2026-03-05, work)\n\n\"\"\"\nB\n\"\"\""},
        {"2026-03-05", "", {{"sourceContent", "\n S \n"}, {"transcript", "T"}}, true,
         "Meeting Budget sync (2026-03-05)\n\n\"\"\"\n\n S \n\n\"\"\""},
        {"", "work", {{"summary", "Sum"}}, true, "Meeting Budget sync\n\n\"\"\"\nSum\n\"\"\""},
        {"2026-03-05", "work", {}, true, "Meeting Budget sync (2026-03-05, work)\n\n\"\"\"\n\n\"\"\""},
        {"2026-03-05", "work", {}, false, "Meeting Budget sync (2026-03-05, work)\n\n\"\"\"\nBudget sync\n\"\"\""},
    };
    for (const Case& entry : cases) {
        // Drops the detail of the previous case. The last case depends on this, since it leaves
        // its fetch unanswered and must find nothing loaded.
        detail().closeLibraryDetail();
        const LibraryMeeting row = detailRow("a.md", entry.date, entry.domain);
        if (entry.loaded)
            openLoaded(row, entry.details);
        else
            detail().openLibraryMeeting(row);
        detail().copyLibraryMeeting(LibraryDetailState::LibraryCopyKind::context);
        ASSERT_FALSE(desktop.clipboard.copies.isEmpty());
        // The clipboard double keeps the copies of all the cases so far, so just the last one
        // belongs to this entry.
        EXPECT_EQ(desktop.clipboard.copies.last().toUtf8(), QByteArray(entry.copied));
        EXPECT_EQ(copyNote(), "Copied as grounded context");
    }
}

TEST_F(LibraryDetail, summaryAndTranscriptAreCopiedTrimmedOrNotAtAll) {
    detail().openLibraryMeeting(detailRow("a.md"));
    detail().copyLibraryMeeting(LibraryDetailState::LibraryCopyKind::summary);
    // Unlike the context copy, a summary copy has no title to fall back on while the fetch is
    // pending.
    EXPECT_EQ(copyNote(), "Nothing to copy") << "before the detail has loaded";
    // The summary is whitespace alone and trims to nothing, so it counts as absent. The transcript
    // loses its outer line breaks and becomes "Hi.".
    answer(QStringLiteral("meeting-library-detail"), detailReply({{"summary", " \n\n "}, {"transcript", "\n\nHi.\n"}}));
    detail().copyLibraryMeeting(LibraryDetailState::LibraryCopyKind::summary);
    EXPECT_EQ(copyNote(), "Nothing to copy");
    EXPECT_TRUE(desktop.clipboard.copies.isEmpty());
    detail().copyLibraryMeeting(LibraryDetailState::LibraryCopyKind::transcript);
    EXPECT_EQ(desktop.clipboard.copies, QStringList{"Hi."});
    EXPECT_EQ(copyNote(), "Copied transcript");

    detail().closeLibraryDetail();
    EXPECT_FALSE(copyNote());
    // A marker note makes an unwanted write visible. The context copy is the telling choice,
    // because with an open row it would produce text even before the detail has loaded.
    model().core().copyNote.set(QStringLiteral("from another pane"));
    detail().copyLibraryMeeting(LibraryDetailState::LibraryCopyKind::context);
    EXPECT_EQ(copyNote(), "from another pane") << "with no open row nothing happens";
    EXPECT_EQ(desktop.clipboard.copies.size(), 1);
}

TEST_F(LibraryDetail, revealShowsTheFileUnderTheOperationsFolder) {
    ServerStatus status;
    status.operationsDirectory = QStringLiteral("/srv/ops");
    model().core().status.set(status);
    // The folder is already known at this point, so the missing row is the one reason for nothing
    // being revealed.
    detail().revealLibraryMeeting();
    EXPECT_TRUE(desktop.fileRevealer.revealed.isEmpty()) << "no open row";
    detail().openLibraryMeeting(detailRow("2026-03-05-budget.md"));
    ASSERT_TRUE(detail().canRevealLibraryMeeting());
    detail().revealLibraryMeeting();
    // The path is the operations folder, the domain, a fixed "meetings" folder, the row's month
    // and the filename, in that order.
    EXPECT_EQ(desktop.fileRevealer.revealed, QStringList{"/srv/ops/work/meetings/2026-03/2026-03-05-budget.md"});
}

TEST_F(LibraryDetail, revealRefusesRowsOutsideTheOperationsFolderAndPartsThatAreNoPlainName) {
    struct Case {
        const char* librarySource;
        const char* domain;
        const char* month;
        const char* filename;
        // A null pointer leaves the status field unset, while an empty string sets it to an empty
        // path. Both must refuse.
        const char* operationsFolder;  // nullptr: the status names none
        bool revealable;
    };
    // Just the first case may be revealed. Compared with the second, it shows that the domain
    // "library" is accepted only when the source names kiv_operations. The next cases take away
    // the right source, the domain or an absolute folder, and the later ones put dots or slashes
    // into a part. The last one has the accepted source and is still refused, so the source does
    // not excuse a domain that is more than a plain name.
    const Case cases[] = {
        {"kiv_operations", "library", "2026-03", "a.md", "/srv/ops", true},
        {"", "library", "2026-03", "a.md", "/srv/ops", false},
        {"standalone_recordings", "work", "2026-03", "a.md", "/srv/ops", false},
        {"", "", "2026-03", "a.md", "/srv/ops", false},
        {"", "work", "2026-03", "a.md", "", false},
        {"", "work", "2026-03", "a.md", nullptr, false},
        {"", "work", "2026-03", "a.md", "ops", false},
        {"", "..", "2026-03", "a.md", "/srv/ops", false},
        {"", "work", ".", "a.md", "/srv/ops", false},
        {"", "work", "2026-03", "../../etc/passwd", "/srv/ops", false},
        {"", "work", "2026-03", "/etc/passwd", "/srv/ops", false},
        {"kiv_operations", "work/../..", "2026-03", "a.md", "/srv/ops", false},
    };
    for (const Case& entry : cases) {
        ServerStatus status;
        if (entry.operationsFolder) status.operationsDirectory = QString::fromUtf8(entry.operationsFolder);
        model().core().status.set(status);
        // A well-formed row is decoded first and its fields are overwritten afterwards, so the
        // unusual values reach the reveal rule without passing through the decoder.
        LibraryMeeting row = detailRow(QStringLiteral("a.md"));
        row.librarySource = QString::fromUtf8(entry.librarySource);
        row.domain = QString::fromUtf8(entry.domain);
        row.month = QString::fromUtf8(entry.month);
        row.filename = QString::fromUtf8(entry.filename);
        detail().openLibraryMeeting(row);
        EXPECT_EQ(detail().canRevealLibraryMeeting(), entry.revealable) << entry.domain << " " << entry.filename;
        // Called even when revealing is not allowed. The final count of one over twelve cases
        // shows that the call applies the rule itself and does not rely on its caller asking
        // first.
        detail().revealLibraryMeeting();
    }
    EXPECT_EQ(desktop.fileRevealer.revealed.size(), 1);
    // The null character is joined in as a QChar, so the string has length three and does not end
    // at the "a".
    EXPECT_FALSE(LibraryDetailState::isPlainPathPart(QStringLiteral("a") + QChar(u'\0') + QStringLiteral("b")));
    EXPECT_FALSE(LibraryDetailState::isPlainPathPart(QString()));
    // Leading dots alone do not disqualify a name: "..md" is an ordinary filename, unlike ".."
    // itself.
    EXPECT_TRUE(LibraryDetailState::isPlainPathPart(QStringLiteral("..md")));
}

}  // namespace
