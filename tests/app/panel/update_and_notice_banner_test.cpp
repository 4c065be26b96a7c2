// The update row, the update banner and the notice banner: what shows when, with which texts, and
// what their buttons ask of the model (a check, a confirmation request, a dismissal), both as the
// plain decisions and as the widgets on a model driven by the scripted helper.
#include <QApplication>
#include <QLabel>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include "app/controller/controller_fixture.h"
#include "design/buttons/kiv_button.h"
#include "panel/updates/notice_banner.h"
#include "panel/updates/notice_banner_content.h"
#include "panel/updates/update_banner_content.h"
#include "panel/updates/update_row.h"
#include "panel/updates/update_row_content.h"
#include "support-app/event_loop.h"
#include "support-app/printers.h"

namespace {

// Notes left out stay nullopt, which is a different input from an empty string; the tests pass
// both and expect the same banner.
AppUpdateInfo update(bool available, std::optional<QString> version, std::optional<QString> notes = std::nullopt) {
    AppUpdateInfo info;
    info.updateAvailable = available;
    info.latestVersion = std::move(version);
    info.notes = std::move(notes);
    return info;
}

// The identifier is always set here, so a test that needs a notice without one has to reset it
// afterwards. updateAvailable keeps its default.
AppUpdateInfo notice(const QString& id, std::optional<QString> title, std::optional<QString> body) {
    AppUpdateInfo info;
    info.noticeId = id;
    info.noticeTitle = std::move(title);
    info.noticeBody = std::move(body);
    return info;
}

TEST(UpdateRowContent, showsTheBannerOnlyForAnAvailableUpdateWithAVersion) {
    EXPECT_TRUE(updateRowShowsBanner(update(true, "2.0.0")));
    EXPECT_FALSE(updateRowShowsBanner(update(true, std::nullopt)));
    EXPECT_FALSE(updateRowShowsBanner(update(false, "2.0.0")));
    EXPECT_FALSE(updateRowShowsBanner(AppUpdateInfo{}));
}

// The second argument says a check is running and the third that another operation is busy. They
// act apart: a running check sets the content's second field and leaves the button's flag true,
// while busy only turns that flag false.
TEST(UpdateRowContent, theVersionRowNamesTheRunningVersionAndTracksTheCheck) {
    EXPECT_EQ(versionRowContent("1.4.2", false, false), (VersionRowContent{"Kiv Control 1.4.2", false, true}));
    EXPECT_EQ(versionRowContent("0.0.0", true, false), (VersionRowContent{"Kiv Control 0.0.0", true, true}));
    EXPECT_EQ(versionRowContent("1.4.2", false, true), (VersionRowContent{"Kiv Control 1.4.2", false, false}));
}

TEST(UpdateBannerContent, offersTheVersionWithItsNotesVerbatim) {
    struct Case {
        const char* name;
        AppUpdateInfo update;
        bool busy;
        std::optional<UpdateBannerContent> content;
    };
    // An update without a version gives no content even when it has notes. Empty notes become
    // nullopt, so no blank text is laid out, and markup in notes must come through unchanged: the
    // tags and asterisks are expected as typed. Busy keeps the banner but clears its last field,
    // the one that enables the button.
    const Case cases[] = {
        {"nothing available", update(false, "2.0.0", "Notes"), false, std::nullopt},
        {"no version", update(true, std::nullopt, "Notes"), false, std::nullopt},
        {"no notes", update(true, "2.0.0"), false, UpdateBannerContent{"Update available: 2.0.0", std::nullopt, true}},
        {"empty notes", update(true, "2.0.0", ""), false,
         UpdateBannerContent{"Update available: 2.0.0", std::nullopt, true}},
        {"notes verbatim", update(true, "2.0.0", "**Faster** start\n<b>fixes</b>"), false,
         UpdateBannerContent{"Update available: 2.0.0", "**Faster** start\n<b>fixes</b>", true}},
        {"busy", update(true, "2.0.0"), true, UpdateBannerContent{"Update available: 2.0.0", std::nullopt, false}},
    };
    for (const Case& c : cases) EXPECT_EQ(updateBannerContent(c.update, c.busy), c.content) << c.name;
}

TEST(NoticeBannerContent, showsAVisibleNoticeThatCarriesAnIdentifier) {
    EXPECT_EQ(noticeBannerContent(std::nullopt), std::nullopt);
    AppUpdateInfo withoutId = notice("x", "Title", "Body");
    // Only the identifier is taken away; title and body stay, so the missing identifier alone must
    // hide the notice.
    withoutId.noticeId.reset();
    EXPECT_EQ(noticeBannerContent(withoutId), std::nullopt);
    EXPECT_EQ(noticeBannerContent(notice("n1", "New pets", "Try the *gallery*")),
              (NoticeBannerContent{"n1", "New pets", "Try the *gallery*"}));
    // At this level a missing title or body becomes an empty string and the notice still has
    // content. The widget is stricter: it stays hidden for a notice without a body, as the
    // dismissal test below expects.
    EXPECT_EQ(noticeBannerContent(notice("n1", std::nullopt, std::nullopt)), (NoticeBannerContent{"n1", "", ""}));
}

// A banner widget in a shown window, on the fixture's model.
class BannerWidgetTest : public ControllerFixture {
protected:
    // The layout hands the banner to window_ as its child, so the window deletes it unless a test
    // does so first. Call this once per test, since it installs the window's layout.
    void place(QWidget* banner) {
        auto* layout = new QVBoxLayout(&window_);
        layout->addWidget(banner);
        window_.resize(360, 200);
        window_.show();
        processPendingEvents();
    }

    // The texts of the labels a person can see, in order.
    QStringList visibleTexts() const {
        // The order is that of the object tree, not of positions on the screen, so the expected
        // lists depend on the order in which a widget's labels are its children.
        QStringList texts;
        for (const QLabel* label : window_.findChildren<QLabel*>())
            if (label->isVisibleTo(&window_)) texts << label->text();
        return texts;
    }

    // Null when no visible button has exactly this text, which the tests also use to show that a
    // button is gone. Check the result before using it where the button may be hidden.
    KivButton* visibleButton(const QString& text) const {
        for (KivButton* button : window_.findChildren<KivButton*>())
            if (button->isVisibleTo(&window_) && button->text() == text) return button;
        return nullptr;
    }

    // Sets the model's value directly, without a helper call, then lets the widgets catch up
    // before the caller looks at them.
    void publish(const AppUpdateInfo& info) {
        model().appUpdates().appUpdate.set(info);
        processPendingEvents();
    }

    QWidget window_;
};

TEST_F(BannerWidgetTest, theVersionRowChecksTheFeedAndSaysCheckingMeanwhile) {
    int confirmations = 0;
    place(new UpdateRow(model(), [&] { ++confirmations; }));
    EXPECT_EQ(visibleTexts(), QStringList{"Kiv Control 1.4.2"});
    KivButton* check = visibleButton("Check for updates");
    ASSERT_TRUE(check);
    EXPECT_TRUE(check->isEnabled());

    // The scripted helper holds the call until answer() is given, so the row can be examined in
    // between, while the check is still running.
    check->click();
    processPendingEvents();
    EXPECT_EQ(callsOf("check-app-update"), 1);
    EXPECT_EQ(visibleTexts(), (QStringList{"Kiv Control 1.4.2", "Checking…"}));
    EXPECT_FALSE(visibleButton("Check for updates"));

    answer("check-app-update", ScriptedHelperRunner::success({{"reason", "upToDate"}}));
    processPendingEvents();
    EXPECT_EQ(visibleTexts(), (QStringList{"Kiv Control 1.4.2", "Kiv Control 1.4.2 is the latest version."}));
    EXPECT_TRUE(visibleButton("Check for updates"));
    // A check alone must not ask for the confirmation; only the Install button does.
    EXPECT_EQ(confirmations, 0);
}

TEST_F(BannerWidgetTest, theRowShowsOneAnswerOfTheCheckWhateverTheClicksUntilDismissed) {
    place(new UpdateRow(model(), [] {}));
    const QString unreachable = "Could not reach the update feed. Check this computer's connection, then try again.";
    for (int round = 0; round < 2; ++round) {
        visibleButton("Check for updates")->click();
        // The second click comes before events are processed, when the button may or may not still
        // be there. Either way the count must grow by one per round: 1 after the first, 2 after
        // the second.
        if (KivButton* again = visibleButton("Check for updates")) again->click();
        processPendingEvents();
        EXPECT_EQ(callsOf("check-app-update"), round + 1);
        answer("check-app-update", ScriptedHelperRunner::success({{"reason", "unreachable"}}));
        processPendingEvents();
        // In the second round the same single text is expected, so a new answer replaces the
        // earlier one and does not stack below it.
        EXPECT_EQ(visibleTexts(), (QStringList{"Kiv Control 1.4.2", unreachable})) << round;
    }
    const QWidgetList windows = QApplication::topLevelWidgets();
    // The one visible top-level widget is window_ itself.
    EXPECT_EQ(std::count_if(windows.begin(), windows.end(), [](QWidget* widget) { return widget->isVisible(); }), 1)
        << "the answer opens no window of its own";
    // This button is found by its accessible name, because visibleButton compares the text on the
    // button.
    KivButton* dismiss = nullptr;
    for (KivButton* button : window_.findChildren<KivButton*>())
        if (button->isVisibleTo(&window_) && button->accessibleName() == QStringLiteral("Dismiss")) dismiss = button;
    ASSERT_TRUE(dismiss);
    dismiss->click();
    processPendingEvents();
    EXPECT_EQ(visibleTexts(), QStringList{"Kiv Control 1.4.2"});
}

TEST_F(BannerWidgetTest, theVersionRowReadsZeroVersionsWithoutOneAndDisablesTheCheckWhileBusy) {
    // The identity is replaced before this test first calls model(), so the row is made from a
    // model that has no version.
    installation.identity = AppIdentity{};
    place(new UpdateRow(model(), [] {}));
    EXPECT_EQ(visibleTexts(), QStringList{"Kiv Control 0.0.0"});
    // The operation is begun and not ended, which keeps the model busy. The button then stays
    // visible but disabled, unlike during a check, when it is gone.
    ASSERT_TRUE(model().core().tryBeginOperation());
    processPendingEvents();
    EXPECT_FALSE(visibleButton("Check for updates")->isEnabled());
}

TEST_F(BannerWidgetTest, anAvailableUpdateTurnsTheRowIntoTheBannerWhoseInstallOnlyAsksForConfirmation) {
    int confirmations = 0;
    place(new UpdateRow(model(), [&] { ++confirmations; }));
    publish(update(true, std::nullopt, "Notes"));
    EXPECT_EQ(visibleTexts(), QStringList{"Kiv Control 1.4.2"}) << "an update without a version does not surface";

    publish(update(true, "2.0.0", "Faster start.\nFewer restarts."));
    EXPECT_EQ(visibleTexts(), (QStringList{"Update available: 2.0.0", "Faster start.\nFewer restarts."}));
    EXPECT_FALSE(visibleButton("Check for updates"));
    KivButton* install = visibleButton("Install");
    ASSERT_TRUE(install);
    // Counted just before the click, so that only calls caused by Install could change the number.
    const qsizetype callsBefore = helper.callCount();
    install->click();
    EXPECT_EQ(confirmations, 1);
    EXPECT_EQ(helper.callCount(), callsBefore) << "nothing is downloaded before the dialog confirms";

    // The same version with empty notes must take the notes label away again, not leave the
    // earlier text standing.
    publish(update(true, "2.0.0", ""));
    EXPECT_EQ(visibleTexts(), QStringList{"Update available: 2.0.0"});
    ASSERT_TRUE(model().core().tryBeginOperation());
    processPendingEvents();
    EXPECT_FALSE(visibleButton("Install")->isEnabled());
}

TEST_F(BannerWidgetTest, aNoticeShowsUntilDismissedAndStaysDismissedAcrossLaunches) {
    auto* banner = new NoticeBanner(model());
    place(banner);
    EXPECT_FALSE(banner->isVisible());

    publish(notice("n1", "New pets", std::nullopt));
    EXPECT_FALSE(banner->isVisible()) << "a notice without a body is not shown";

    // One answer can carry an update and a notice together. This banner must show the notice's two
    // texts and nothing of the update.
    AppUpdateInfo both = notice("n1", "New pets", "Try the gallery.");
    both.updateAvailable = true;
    both.latestVersion = "2.0.0";
    publish(both);
    ASSERT_TRUE(banner->isVisible());
    EXPECT_EQ(visibleTexts(), (QStringList{"New pets", "Try the gallery."}));
    KivButton* dismiss = nullptr;
    for (KivButton* button : banner->findChildren<KivButton*>())
        if (button->toolTip() == "Dismiss") dismiss = button;
    ASSERT_TRUE(dismiss);
    dismiss->click();
    processPendingEvents();
    EXPECT_FALSE(banner->isVisible());
    // The identifier is what is stored, not the title or body, and it is stored in the
    // preferences, which outlive the model.
    EXPECT_EQ(preferences.stringArrayValue("dismissedNoticeIds"), QStringList{"n1"});

    // The next launch reads the dismissal back; a new identifier shows again.
    delete banner;
    // The banner was built on this model, so it is deleted first. The next model() call then makes
    // a new one over the same preferences.
    destroyModel();
    auto* next = new NoticeBanner(model());
    // The window still has the layout from place(), and a widget takes only one, so the new banner
    // is added to that layout.
    window_.layout()->addWidget(next);
    publish(both);
    EXPECT_FALSE(next->isVisible());
    // Title and body are those of the dismissed notice, so the new identifier alone brings the
    // banner back.
    publish(notice("n2", "New pets", "Try the gallery."));
    EXPECT_TRUE(next->isVisible());
}

}  // namespace
