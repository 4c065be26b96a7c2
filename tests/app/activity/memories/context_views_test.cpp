// The Memories and Threads sections on screen (offscreen): the lists, their search bars, the open
// record's pane and the Memories surface with its "Memories view" picker.
#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include "activity/activity_window.h"
#include "activity/memories/context/context_detail_pane.h"
#include "activity/memories/context/context_list_view.h"
#include "activity/memories/learning/knowledge_pane_view.h"
#include "activity/memories/learning/learning_list_view.h"
#include "activity/memories/memories_feature.h"
#include "activity/sessions/sessions_widgets.h"
#include "app/controller/controller_fixture.h"
#include "design/buttons/kiv_button.h"
#include "design/cards/kiv_row_card.h"
#include "support-app/event_loop.h"

namespace {

// Each test sets the model's state first, then calls window() to build and settle the real
// widgets, and then checks widgets, model and the helper calls recorded by the base fixture.
// Connect the libraries before window(), because selecting a section is what starts its load and
// an unconnected library starts none.
class ContextViewsTest : public ControllerFixture {
protected:
    // Builds a window with both context sections and selects one. The returned reference is good
    // until window() is called again or the fixture ends, since window_ owns the window and a
    // second call replaces it.
    ActivityWindow& window(ActivitySection section, MemoriesSurfaceParts parts = {}) {
        // Unless a test brings its own page, the surface is told that there is none, so the native
        // pane is shown and the tests do not depend on a bundled page.
        if (!parts.page) parts.page = [] { return std::optional<QUrl>(); };
        ActivityFeatures features;
        features.add(std::make_unique<ContextSectionFeature>(model(), ActivitySection::memories, parts));
        features.add(std::make_unique<ContextSectionFeature>(model(), ActivitySection::threads));
        window_ = std::make_unique<ActivityWindow>(model(), std::move(features));
        window_->resize(920, 680);
        window_->select(section);
        // Selecting may queue updates. Running them here means callers find the section's widgets
        // already in place.
        processPendingEvents();
        return *window_;
    }
    void connectLibraries(bool memories, bool threads) {
        // Works on a copy and sets it once, so the fields not named here are kept and the model
        // never holds a half-changed status.
        ServerStatus status = model().core().status.get();
        status.memoryAvailable = memories;
        status.threadsAvailable = threads;
        status.memoryCount = 120;
        status.threadCount = 7;
        model().core().status.set(status);
    }
    // Looks at the content view itself first, because findChild() searches descendants only and
    // would miss a view that is the whole content. The result is null when no such view is on
    // screen, which some tests expect.
    template <typename View>
    View* shown() {
        if (auto* itself = qobject_cast<View*>(window_->contentView())) return itself;
        return window_->contentView()->findChild<View*>();
    }
    // Only the id and title vary. The record has no file and an empty body; a test that needs
    // either sets it on its own copy.
    static ContextRecord contextViewsRecord(const QString& id, const QString& title) {
        return ContextRecord{id, title, QStringLiteral("3 meetings"), QString(), QString(), std::nullopt, 3, false};
    }
    QStringList texts(QWidget* root) const {
        QStringList all;
        // isVisibleTo() asks whether a text would be seen if the root were shown, so this also
        // works for a pane that was never put on screen, where isVisible() would be false for
        // everything.
        for (SessionsText* text : root->findChildren<SessionsText*>())
            if (text->isVisibleTo(root)) all << text->fullText();
        return all;
    }

    // A member of this class is destroyed before the base fixture's members, so the window goes
    // before what ControllerFixture holds.
    std::unique_ptr<ActivityWindow> window_;
};

}  // namespace

TEST_F(ContextViewsTest, ThreadsListTheirRecordsWithCountsAndARowOpensItsRecord) {
    connectLibraries(false, true);
    // The records are in place before the window exists, and the reply below carries the same two
    // ids, so two rows are expected both from the held records and after the load.
    model().contextRecords().threadRecords.set(
        {contextViewsRecord("t1", "Launch plan"), contextViewsRecord("t2", "Pricing")});
    ActivityWindow& shownWindow = window(ActivitySection::threads);
    // Showing the window lays it out, which gives the rows the real geometry that the click at a
    // row's centre uses.
    shownWindow.show();
    processPendingEvents();
    // Choosing the section loads the threads without a time limit.
    EXPECT_EQ(callsOf("context-threads"), 1);
    EXPECT_FALSE(helper.request(latestCall("context-threads")).timeoutSeconds);
    helper.complete(latestCall("context-threads"),
                    ScriptedHelperRunner::success(JSONObject{
                        {"threads", JSONArray{JSONObject{{"id", "t1"}, {"title", "Launch plan"}},
                                              JSONObject{{"id", "t2"}, {"title", "Pricing"}}}}}));
    // The reply is handled before any row is looked up, so the pointers taken below belong to the
    // settled list and not to rows that an update might replace.
    processPendingEvents();
    ContextListView* list = shown<ContextListView>();
    ASSERT_NE(list, nullptr);
    QStringList header;
    for (QLabel* label : list->header()->findChildren<QLabel*>()) header << label->text();
    EXPECT_TRUE(header.contains(QStringLiteral("Review threads"))) << header.join('|').toStdString();
    ASSERT_NE(list->header()->statsRow(), nullptr);
    const QList<KivRowCard*> rows = list->body()->findChildren<KivRowCard*>();
    // Stops the test on a wrong count, since rows[1] is used below.
    ASSERT_EQ(rows.size(), 2);
    // A row names its record in words; the id shows in the detail alone, where it is copied.
    EXPECT_FALSE(texts(rows[1]).contains(QStringLiteral("t2"))) << texts(rows[1]).join('|').toStdString();
    QTest::mouseClick(rows[1], Qt::LeftButton, {}, rows[1]->rect().center());
    processPendingEvents();
    EXPECT_EQ(shownWindow.windowState().selectedContextID, QStringLiteral("t2"));
    EXPECT_EQ(shownWindow.content().kind, ActivityContentKind::contextDetail);
    // The list and the single record load through the same helper command. The --id argument is
    // what tells the second call from the first.
    EXPECT_EQ(helper.request(latestCall("context-threads")).arguments,
              (QStringList{"context-threads", "--id", "t2"}));
    ASSERT_NE(shown<ContextDetailPane>(), nullptr);
    // The pane has its back button as an object even here, so the check is on visibility and not
    // on null.
    EXPECT_FALSE(shown<ContextDetailPane>()->backButton()->isVisibleTo(shown<ContextDetailPane>()));
}

TEST_F(ContextViewsTest, AnUnconnectedMemoryLibraryShowsTheConnectMessageWithoutSearchOrStats) {
    // A held record makes the later check for no rows meaningful: the list is empty because the
    // library is not connected, not because there is nothing to list.
    model().contextRecords().memoryRecords.set({contextViewsRecord("m1", "Held")});
    window(ActivitySection::memories);
    EXPECT_EQ(callsOf("context-memories"), 0);
    ContextListView* list = shown<ContextListView>();
    ASSERT_NE(list, nullptr);
    EXPECT_FALSE(list->searchBar()->isVisibleTo(list));
    // The stats row is absent altogether, so it is compared with null, whereas the search bar
    // exists and is only hidden.
    EXPECT_EQ(list->header()->statsRow(), nullptr);
    EXPECT_TRUE(list->body()->findChildren<KivRowCard*>().isEmpty());
    QStringList all;
    for (QLabel* label : list->body()->findChildren<QLabel*>()) all << label->text();
    EXPECT_TRUE(all.contains(contextConnectMessage)) << all.join('|').toStdString();
    // Refresh loads whether connected or not.
    list->header()->refreshButton()->click();
    EXPECT_EQ(callsOf("context-memories"), 1);
}

TEST_F(ContextViewsTest, TypingSearchesOnceAfterThePauseAndTheThreadCaptionShowsAtOnce) {
    connectLibraries(true, true);
    window(ActivitySection::threads);
    ContextListView* list = shown<ContextListView>();
    ASSERT_NE(list, nullptr);
    // Three separate key presses, so the query changes three times. The single search further down
    // shows that they were gathered into one.
    QTest::keyClicks(list->searchBar()->queryField(), QStringLiteral("pri"));
    processPendingEvents();
    // The model gets the query at once and only the helper call waits. That is why the caption and
    // the clear button can show before any search has run.
    EXPECT_EQ(model().contextRecords().threadQuery.get(), QStringLiteral("pri"));
    EXPECT_TRUE(list->searchBar()->caption()->isVisibleTo(list->searchBar()));
    EXPECT_TRUE(list->searchBar()->clearButton()->isVisibleTo(list->searchBar()));
    EXPECT_EQ(callsOf("context-threads-search"), 0);
    // The fixture's clock is moved by hand, so the pause passes without real waiting. This step is
    // long enough to start the search, and the events must run before the call is counted.
    clock.advance(0.35);
    processPendingEvents();
    ASSERT_EQ(callsOf("context-threads-search"), 1);
    EXPECT_EQ(helper.request(latestCall("context-threads-search")).arguments,
              (QStringList{"context-threads-search", "--query", "pri", "--limit", "20"}));
    list->searchBar()->clearButton()->click();
    processPendingEvents();
    EXPECT_TRUE(list->searchBar()->queryField()->text().isEmpty());
    EXPECT_FALSE(list->searchBar()->caption()->isVisibleTo(list->searchBar()));
    // Advances well past the pause after clearing. The count stays at 1, so emptying the field
    // neither starts a search nor leaves an older one waiting.
    clock.advance(1);
    EXPECT_EQ(callsOf("context-threads-search"), 1);
}

TEST_F(ContextViewsTest, TheRecordPaneCopiesRevealsAndShowsItsPathNoteAndError) {
    // The pane is built straight on the model, without a window. Everything it shows comes from
    // the contextRecords() values set below, once the pending events have run.
    ContextDetailPane pane(model());
    ContextRecord record = contextViewsRecord("file_memory/plan.md", "Plan");
    record.body = QStringLiteral("# Plan\n\nShip it.");
    record.filePath = QStringLiteral("/tmp/context/memory/plan.md");
    model().contextRecords().contextDetail.set(record);
    model().contextRecords().contextDetailKind.set(QStringLiteral("memory"));
    model().contextRecords().contextDetailError.set(QStringLiteral("Server stopped"));
    processPendingEvents();
    EXPECT_EQ(pane.backButton()->text(), QStringLiteral("Memories"));
    ASSERT_NE(pane.copyButton(), nullptr);
    ASSERT_NE(pane.revealButton(), nullptr);
    EXPECT_EQ(pane.copyButton()->text(), QStringLiteral("Copy as context")) << "named as the meetings' copy is";
    pane.copyButton()->click();
    // The note about the copy is read from the pane further down, so the click's effects have to
    // settle first.
    processPendingEvents();
    ASSERT_EQ(desktop.clipboard.copies.size(), 1);
    EXPECT_TRUE(desktop.clipboard.copies[0].contains(QStringLiteral("Ship it.")));
    pane.revealButton()->click();
    // The fixture's revealer records the path, so the test can check exactly which file was asked
    // for without opening a file manager.
    EXPECT_EQ(desktop.fileRevealer.revealed, QStringList{"/tmp/context/memory/plan.md"});
    const QStringList shownTexts = texts(&pane);
    EXPECT_TRUE(shownTexts.contains(QStringLiteral("Copied as grounded context"))) << shownTexts.join('|').toStdString();
    EXPECT_TRUE(shownTexts.contains(QStringLiteral("/tmp/context/memory/plan.md")));
    EXPECT_TRUE(shownTexts.contains(QStringLiteral("Server stopped")));

    // A record without a file offers no reveal; an empty body says so.
    record.filePath.reset();
    record.body.clear();
    model().contextRecords().contextDetail.set(record);
    processPendingEvents();
    // The button is gone, not hidden: the accessor gives null. The accessors are therefore asked
    // again after each change and no earlier pointer is kept.
    EXPECT_EQ(pane.revealButton(), nullptr);
    EXPECT_TRUE(texts(&pane).contains(contextNoStoredBody));
    model().contextRecords().closeContextDetail();
    processPendingEvents();
    EXPECT_EQ(pane.copyButton(), nullptr);
    // The pane was never shown, so isVisible() would be false even for a running spinner.
    // isHidden() tells whether the spinner itself was hidden.
    EXPECT_TRUE(pane.spinner()->isHidden());
}

TEST_F(ContextViewsTest, ThePickerSwitchesSubviewsClosingTheRecordAndLoadingTheNewOne) {
    connectLibraries(true, false);
    window(ActivitySection::memories);
    EXPECT_EQ(callsOf("context-memories"), 1);
    MemoriesPane* pane = shown<MemoriesPane>();
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(pane->picker()->accessibleName(), QStringLiteral("Memories view"));
    // The segmented picker of the other sections: the chosen segment drawn as the primary button,
    // the others quiet.
    const auto expectChosen = [pane](MemoriesSubview chosen) {
        for (MemoriesSubview subview : allTabCases<MemoriesSubview>()) {
            auto* segment = qobject_cast<KivButton*>(pane->segment(subview));
            ASSERT_NE(segment, nullptr) << tabRawValue(subview).toStdString();
            EXPECT_EQ(segment->isChecked(), subview == chosen) << tabRawValue(subview).toStdString();
            EXPECT_EQ(std::holds_alternative<KivPrimaryButtonStyle>(segment->buttonStyle()), subview == chosen)
                << tabRawValue(subview).toStdString();
        }
    };
    expectChosen(MemoriesSubview::allMemories);
    // The shown subview again: nothing loads.
    pane->segment(MemoriesSubview::allMemories)->click();
    EXPECT_EQ(callsOf("context-memories"), 1);

    // A record is opened first so that the switch has one to close. Without it the check for no
    // open record would pass whatever the picker did.
    model().contextRecords().openContextRecord(contextViewsRecord("m1", "Open"), QStringLiteral("memory"));
    pane->segment(MemoriesSubview::knowledge)->click();
    processPendingEvents();
    EXPECT_FALSE(model().contextRecords().contextDetail.get());
    // Each subview loads through a command of its own when chosen: the graph status here, the
    // learning list for the review subview below.
    EXPECT_EQ(callsOf("context-graph-status"), 1);
    EXPECT_NE(qobject_cast<KnowledgePaneView*>(pane->body()), nullptr);
    expectChosen(MemoriesSubview::knowledge);
    pane->segment(MemoriesSubview::toReview)->click();
    processPendingEvents();
    EXPECT_NE(qobject_cast<LearningListView*>(pane->body()), nullptr);
    expectChosen(MemoriesSubview::toReview);
    EXPECT_EQ(callsOf("context-learning"), 1);
}

TEST_F(ContextViewsTest, ABundledPageReplacesTheNativePane) {
    QList<QUrl> hosted;
    MemoriesSurfaceParts parts;
    parts.page = [] { return std::optional<QUrl>(QUrl(QStringLiteral("qrc:/memories/memories.html"))); };
    // Stands in for the web surface: it notes the page it was given and returns a plain widget
    // without a parent. The window has to place that widget in its content view, where the object
    // name lets the test find it.
    parts.web = [&hosted](ControllerModel&, const QUrl& page, std::function<void(ActivitySection)>) {
        hosted << page;
        auto* surface = new QWidget;
        surface->setObjectName(QStringLiteral("memoriesPage"));
        return surface;
    };
    window(ActivitySection::memories, parts);
    // Comparing the whole list checks two things at once: the right page was handed over, and the
    // surface was made only once.
    EXPECT_EQ(hosted, QList<QUrl>{QUrl(QStringLiteral("qrc:/memories/memories.html"))});
    EXPECT_EQ(shown<MemoriesPane>(), nullptr);
    EXPECT_NE(window_->contentView()->findChild<QWidget*>(QStringLiteral("memoriesPage")), nullptr);
}

TEST_F(ContextViewsTest, ABundledPageWhoseSurfaceCannotBeMadeShowsTheNativePane) {
    int asked = 0;
    MemoriesSurfaceParts parts;
    parts.page = [] { return std::optional<QUrl>(QUrl(QStringLiteral("qrc:/memories/memories.html"))); };
    // As the application's surface answers when the web module cannot be opened.
    parts.web = [&asked](ControllerModel&, const QUrl&, std::function<void(ActivitySection)>) -> QWidget* {
        ++asked;
        return nullptr;
    };
    window(ActivitySection::memories, parts);
    // One request and then the native pane: a null answer is taken as final while this window is
    // built, and is not asked for again.
    EXPECT_EQ(asked, 1);
    EXPECT_NE(shown<MemoriesPane>(), nullptr);
}
