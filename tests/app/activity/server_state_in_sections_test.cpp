// Every section says what the status says of a server that is not there or not running, in the
// words of the window's bar, in place of what a failed load or an unchosen library would say:
// Messages, Threads, Memories and Tasks on screen (offscreen), and the home cards' captions.
#include <QLabel>
#include <gtest/gtest.h>

#include "activity/activity_figures.h"
#include "activity/activity_window.h"
#include "activity/memories/memories_feature.h"
#include "activity/messages/messages_feature.h"
#include "activity/sessions/sessions_widgets.h"
#include "activity/tasks/tasks_feature.h"
#include "app/controller/controller_fixture.h"
#include "support-app/event_loop.h"

namespace {

// The tests compare this with whole label texts, since QStringList::contains() matches complete
// strings, so any change of wording in the window has to be made here too.
const QString installAdvice = QStringLiteral("Install the Kiv server from the Kiv Control panel, then refresh.");

class ServerStateInSectionsTest : public ControllerFixture {
protected:
    // The status is built afresh, so every field but the state returns to its default. The event
    // loop is not turned here: with a window already open, the caller does that before reading its
    // labels.
    void publish(const QString& runtimeState) {
        ServerStatus status;
        status.runtimeState = runtimeState;
        model().core().status.set(status);
    }
    // Builds a window holding four sections and shows the one asked for. Tests that change the
    // model afterwards ignore the returned list and call visibleTexts() again.
    QStringList shownTexts(ActivitySection section) {
        ActivityFeatures features;
        features.add(std::make_unique<MessagesFeature>(model()));
        MemoriesSurfaceParts native;
        // The empty optional gives the Memories surface no page address, so what is read comes
        // from the window's own labels.
        native.page = [] { return std::optional<QUrl>(); };
        features.add(std::make_unique<ContextSectionFeature>(model(), ActivitySection::memories, native));
        features.add(std::make_unique<ContextSectionFeature>(model(), ActivitySection::threads));
        features.add(std::make_unique<TasksFeature>(model()));
        // The new window is constructed before the assignment destroys the previous one, so on a
        // second call both exist for a moment on the same model.
        window_ = std::make_unique<ActivityWindow>(model(), std::move(features));
        window_->resize(920, 680);
        window_->show();
        window_->select(section);
        processPendingEvents();
        return visibleTexts();
    }
    QStringList visibleTexts() const {
        QStringList texts;
        for (const QLabel* label : window_->findChildren<QLabel*>()) {
            // Asks about visibility relative to the window, which leaves out labels in hidden
            // panes whose old words would otherwise spoil the negative checks.
            if (!label->isVisibleTo(window_.get())) continue;
            // For this label type the full text is read in place of text(), so the comparison is
            // with the whole sentence.
            const auto* text = qobject_cast<const SessionsText*>(label);
            texts << (text ? text->fullText() : label->text());
        }
        return texts;
    }

    // Declared in the derived fixture, so it is destroyed before the ControllerFixture base whose
    // model it uses.
    std::unique_ptr<ActivityWindow> window_;
};

}  // namespace

TEST_F(ServerStateInSectionsTest, messagesSayTheServerIsNotInstalledRatherThanStopped) {
    publish(QStringLiteral("notInstalled"));
    shownTexts(ActivitySection::messages);
    // The load's result says stopped while the published state says not installed; the checks
    // below require the published state to win.
    model().recentTurns().recentGlassesStatus.set(RecentGlassesStatus::serverStopped);
    processPendingEvents();
    const QStringList texts = visibleTexts();
    EXPECT_TRUE(texts.contains(QStringLiteral("Server not installed"))) << texts.join(" | ").toStdString();
    EXPECT_TRUE(texts.contains(installAdvice)) << texts.join(" | ").toStdString();
    EXPECT_FALSE(texts.contains(QStringLiteral("Server stopped")));
    EXPECT_FALSE(texts.contains(QStringLiteral("Start the Kiv server, then refresh.")));

    // Stopped, the words are the bar's again; and they follow the status, not only the load.
    publish(QStringLiteral("stopped"));
    // The load's result is still serverStopped, so the published status alone accounts for the
    // change of words.
    processPendingEvents();
    EXPECT_TRUE(visibleTexts().contains(QStringLiteral("Start the Kiv server, then refresh.")));
    EXPECT_TRUE(visibleTexts().contains(QStringLiteral("Server stopped")));
}

TEST_F(ServerStateInSectionsTest, theLibrariesSayTheServerIsNotInstalledAndCountNoRowsTheyDoNotShow) {
    publish(QStringLiteral("notInstalled"));
    ContextRecordsState& records = model().contextRecords();
    // Both headlines are set before any window exists, as if left by earlier loads, so a section
    // that showed them unconditionally would fail below.
    records.threadHeadline.set(QStringLiteral("25 shown \u00B7 0 active"));
    records.memoryHeadline.set(QStringLiteral("25 stored"));
    // Each turn builds a new window over the same records, so both counts are looked for in both
    // sections.
    for (const ActivitySection section : {ActivitySection::threads, ActivitySection::memories}) {
        const QStringList texts = shownTexts(section);
        // The trace lasts for one turn of the loop, so a failure prints the texts of the section
        // it concerns.
        SCOPED_TRACE(texts.join(" | ").toStdString());
        EXPECT_TRUE(texts.contains(QStringLiteral("Server not installed")));
        EXPECT_TRUE(texts.contains(installAdvice));
        EXPECT_FALSE(texts.contains(QStringLiteral("Choose Kiv Data in the Kiv Control panel to connect this library.")))
            << "Kiv Data is greyed out in the panel while no server is installed";
        EXPECT_FALSE(texts.contains(QStringLiteral("25 shown \u00B7 0 active")));
        EXPECT_FALSE(texts.contains(QStringLiteral("25 stored")));
    }
}

TEST_F(ServerStateInSectionsTest, tasksSayTheServerIsNotInstalledRatherThanUnreachable) {
    publish(QStringLiteral("notInstalled"));
    shownTexts(ActivitySection::tasks);
    const QString unreachable =
        QStringLiteral("Could not reach the glasses server. Check that it is running, then try again.");
    // Set after the section is shown, because choosing it may start a load. Loading is cleared
    // first, so the error stands as the outcome of a finished load.
    model().tasks().tasksLoading.set(false);
    model().tasks().tasksError.set(unreachable);
    processPendingEvents();
    const QStringList texts = visibleTexts();
    SCOPED_TRACE(texts.join(" | ").toStdString());
    EXPECT_TRUE(texts.contains(QStringLiteral("Server not installed")));
    EXPECT_TRUE(texts.contains(installAdvice));
    EXPECT_FALSE(texts.contains(unreachable));
}

// No fixture is needed: the metric is worked out from the facts and the locale passed in, without
// a window or model.
TEST(ServerStateOnHomeCards, theCaptionsSayWhatTheBarSays) {
    struct Case {
        const char* runtimeState;
        ActivitySection section;
        const char* caption;
    };
    // The rows pair state with section because neither decides alone: Threads goes from NOT
    // INSTALLED to STOPPED with the state, while under notInstalled Sessions still says REFRESH,
    // the word Messages has when no state is named.
    for (const Case& c : {Case{"notInstalled", ActivitySection::memories, "NOT INSTALLED"},
                          Case{"notInstalled", ActivitySection::threads, "NOT INSTALLED"},
                          Case{"notInstalled", ActivitySection::messages, "NOT INSTALLED"},
                          Case{"notInstalled", ActivitySection::tasks, "NOT INSTALLED"},
                          Case{"notInstalled", ActivitySection::speakers, "NOT INSTALLED"},
                          Case{"stopped", ActivitySection::threads, "STOPPED"},
                          // A status that names no state keeps the cards' own words.
                          Case{"", ActivitySection::memories, "SETUP NEEDED"},
                          Case{"", ActivitySection::messages, "REFRESH"},
                          // What this computer holds itself does not wait for the server.
                          Case{"notInstalled", ActivitySection::sessions, "REFRESH"}}) {
        // Only the state is filled in, so no row has anything counted, and the count is expected
        // to be a dash rather than a zero.
        ActivityHomeFacts facts;
        facts.status.runtimeState = QString::fromLatin1(c.runtimeState);
        // The C locale keeps the result independent of the machine's own settings.
        const ActivityHomeMetric metric = activityHomeMetric(c.section, facts, QLocale::c());
        EXPECT_EQ(metric.count, QStringLiteral("\u2014")) << c.runtimeState;
        EXPECT_EQ(metric.unit, QString::fromLatin1(c.caption)) << c.runtimeState << " " << int(c.section);
    }
}
