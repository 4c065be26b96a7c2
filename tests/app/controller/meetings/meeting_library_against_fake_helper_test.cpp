// The meeting library end to end through the real helper client and the fake helper: a month,
// a search, a detail fetch whose helper a close stops, and a copy of the opened meeting.
#include <QJsonArray>
#include <gtest/gtest.h>

#include "app/controller/controller_fixture.h"
#include "helper_client/helper_client.h"
#include "support-app/event_loop.h"
#include "support-app/fake_helper.h"
#include "support-app/printers.h"

namespace {

// Builds a ControllerModel on the client that FakeHelper supplies, so each request goes to a
// separate process and its reply comes back through the event loop. The constructor scripts the
// month and search replies; each test scripts its own detail reply before opening a meeting. The
// tests drive a state object, then spin the loop until a flag or the run record shows that the
// step is over. Assertions on lists and details must come after that wait.
class MeetingLibraryAgainstFakeHelper : public ControllerFixture {
protected:
    MeetingLibraryAgainstFakeHelper() {
        client = FakeHelper::client();
        // The reply carries rows but no day list, so the day counts checked later are derived from
        // these two dates.
        const QJsonArray rows{libraryFileRow("2026-03-02-budget.md", "2026-03-02"),
                              libraryFileRow("2026-03-05-hiring.md", "2026-03-05")};
        fake.script("meetings-library",
                    {{"reply", FakeHelper::reply(true, "Meeting library ready", {{"meetings", rows}})}});
        QJsonObject hit = libraryFileRow("2026-03-02-budget.md", "2026-03-02");
        hit.insert("snippet", "the budget");
        hit.insert("score", 0.8);
        fake.script("meetings-library-search",
                    {{"reply", FakeHelper::reply(true, "Meeting lookup ready",
                                                 {{"hits", QJsonArray{hit}}, {"semanticAvailable", true}})}});
        controller_ = std::make_unique<ControllerModel>(services(*client), false);
    }

    static QJsonObject libraryFileRow(const QString& filename, const QString& date) {
        // The title is cut from the filename: mid(11) skips the date and its hyphen, chopped(3)
        // drops ".md", so "2026-03-05-hiring.md" gives "hiring". A filename of another shape gives
        // a wrong title.
        return {{"filename", filename}, {"month", "2026-03"}, {"date", date}, {"domain", "work"},
                {"title", filename.mid(11).chopped(3)}};
    }

    FakeHelper fake;
    std::unique_ptr<HelperClient> client;
    // Members are destroyed in reverse order, so the controller goes before the client it was
    // built on.
    std::unique_ptr<ControllerModel> controller_;
};

TEST_F(MeetingLibraryAgainstFakeHelper, showsAMonthSearchesAndOpensACopyableMeeting) {
    MeetingLibraryState& library = controller_->meetingLibrary();
    library.libraryMonth.set(QStringLiteral("2026-03"));
    library.loadLibraryMeetings();
    ASSERT_TRUE(processEventsUntil([&] { return !library.libraryLoading.get(); }));
    ASSERT_EQ(library.libraryMeetings->size(), 2);
    EXPECT_EQ(library.libraryDays.get(), (QList<LibraryMeetingDay>{{"2026-03-02", 1}, {"2026-03-05", 1}}));
    library.selectLibraryDay(QStringLiteral("2026-03-05"));
    ASSERT_EQ(library.visibleLibraryMeetings().size(), 1);

    LibrarySearchState& search = controller_->librarySearch();
    search.libraryQuery.set(QStringLiteral("budget"));
    search.scheduleLibrarySearch();
    // The typing pause is measured on the fixture's clock, so the test advances that clock instead
    // of sleeping.
    clock.advance(LibrarySearchState::pauseSeconds);
    ASSERT_TRUE(processEventsUntil([&] { return !search.librarySearching.get(); }));
    // The selected day is 2026-03-05 and the hit is dated 2026-03-02, so this also shows that the
    // list's day filter does not hide search hits.
    ASSERT_EQ(search.visibleLibrarySearchHits().size(), 1);
    EXPECT_EQ(search.visibleLibrarySearchHits().at(0).snippet, "the budget");

    LibraryDetailState& detail = controller_->libraryMeetingDetail();
    fake.script("meeting-library-detail", {{"reply", FakeHelper::reply(true, "Meeting ready", {{"transcript", "We hire."}})}});
    // The day filter left only the hiring row, so index 0 is that meeting.
    detail.openLibraryMeeting(library.visibleLibraryMeetings().at(0));
    ASSERT_TRUE(processEventsUntil([&] { return !detail.libraryDetailLoading.get(); }));
    ASSERT_TRUE(detail.libraryDetail.get());
    detail.copyLibraryMeeting(LibraryDetailState::LibraryCopyKind::context);
    EXPECT_EQ(desktop.clipboard.copies, QStringList{"Meeting hiring (2026-03-05, work)\n\n\"\"\"\nWe hire.\n\"\"\""});
}

TEST_F(MeetingLibraryAgainstFakeHelper, closingWhileTheDetailLoadsStopsItsHelper) {
    // The long sleep keeps the reply from arriving first, so a process that ends soon after the
    // close was stopped by it.
    fake.script("meeting-library-detail",
                {{"sleepMs", 30000}, {"reply", FakeHelper::reply(true, "Meeting ready", {{"summary", "late"}})}});
    LibraryDetailState& detail = controller_->libraryMeetingDetail();
    detail.openLibraryMeeting(*LibraryMeeting::decode(JSONValue::fromJson(libraryFileRow("2026-03-02-budget.md", "2026-03-02"))));
    // The pid exists only once the helper has recorded its run.
    ASSERT_TRUE(processEventsUntil([&] { return !fake.runs().isEmpty(); }));
    const qint64 pid = fake.runs().at(0).value("pid").toInteger();
    detail.closeLibraryDetail();
    ASSERT_TRUE(processEventsUntil([&] { return processHasEnded(pid); }));
    // The predicate never holds, so this spins for the whole limit and gives a late completion its
    // chance to route the pane again.
    processEventsUntil([] { return false; }, 200);
    EXPECT_FALSE(detail.libraryRouteActive());
}

}  // namespace
