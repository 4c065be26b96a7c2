// Building the model: the stored settings it reads, what it leaves alone without background work,
// the version and build it reports, and a model against the fake helper executable that refreshes
// on the manual clock and runs lifecycle commands with the right arguments.
#include <QCoreApplication>
#include <QJsonArray>
#include <QVariantList>
#include <gtest/gtest.h>

#include "controller_fixture.h"
#include "helper_client/helper_client.h"
#include "support-app/event_loop.h"
#include "support-app/fake_helper.h"
#include "support-app/printers.h"

namespace {

using ControllerModelTest = ControllerFixture;

// The stored values are written before model(), because the first call of model() builds the model
// and that is when it reads them. The rest of the test covers members with nothing stored: a
// default status, the "idle" reason and no open section.
TEST_F(ControllerModelTest, startsFromItsInitialValuesAndTheStoredSettings) {
    desktop.launchAtLogin.enabled = true;
    preferences.setBool(HotKeyCombo::enabledKey, false);
    preferences.setArray("dismissedNoticeIds", QVariantList{"a", "b", "a"});

    ControllerModel& controller = model();
    EXPECT_TRUE(controller.systemIntegration().launchAtLogin.get());
    // A stored false for the enabled key gives no combination at all, which differs from nothing
    // being stored: the next test gets the default one then.
    EXPECT_EQ(controller.systemIntegration().activityHotKey.get(), std::nullopt);
    // The list "a", "b", "a" is read into a set, so the repeated id collapses and two remain.
    EXPECT_EQ(controller.appUpdates().dismissedNoticeIds.get(), (QSet<QString>{"a", "b"}));
    EXPECT_EQ(controller.core().status.get(), ServerStatus{});
    EXPECT_EQ(controller.appUpdates().appUpdate->reason, "idle");
    EXPECT_FALSE(controller.core().busy());
    EXPECT_FALSE(controller.core().activityOpenSection.get());
    EXPECT_FALSE(controller.backgroundWorkEnabled());
}

TEST_F(ControllerModelTest, unusableStoredSettingsGiveTheDefaults) {
    // One entry that is no string spoils the whole list: "a" is not kept on its own, and the set
    // comes out empty.
    preferences.setArray("dismissedNoticeIds", QVariantList{"a", 3});
    ControllerModel& controller = model();
    EXPECT_TRUE(controller.appUpdates().dismissedNoticeIds->isEmpty());
    EXPECT_EQ(controller.systemIntegration().activityHotKey.get(), HotKeyCombo::defaultCombo());
    EXPECT_FALSE(controller.systemIntegration().launchAtLogin.get());
}

TEST_F(ControllerModelTest, withoutBackgroundWorkItRunsNoHelperAndStartsNoLoop) {
    ControllerModel& controller = model(false);
    clock.advance(100'000);
    processPendingEvents();
    EXPECT_EQ(helper.callCount(), 0);
    // No pending timer rules out a loop that is merely waiting for a later time than the clock has
    // reached.
    EXPECT_EQ(clock.pendingTimers(), 0);
    EXPECT_FALSE(controller.backgroundWorkEnabled());
    destroyModel();
}

TEST_F(ControllerModelTest, withBackgroundWorkBothLoopsBeginAfterConstructionHasReturned) {
    ControllerModel& controller = model(true);
    EXPECT_TRUE(controller.backgroundWorkEnabled());
    // Construction only schedules the work. A helper call made inside the constructor would
    // already be counted here.
    EXPECT_EQ(helper.callCount(), 0);
    // Advancing by zero fires what is due now without moving the time, so both loops take their
    // first turn, the status loop first.
    clock.advance(0);
    EXPECT_EQ(subcommands(), (QStringList{"status", "complete-app-update"}));
}

TEST_F(ControllerModelTest, runHelperPassesTheCallerslimitAndInputAndTouchesNoFeedback) {
    ControllerModel& controller = model();
    QObject context;
    // The callback writes here by reference, so the variable has to live until the call is
    // completed below.
    std::optional<HelperResult> result;
    controller.runHelper({"memory-search", "--query", "x"}, 30, QByteArray("secret"), &context,
                         [&](const HelperResult& delivered) { result = delivered; });
    const HelperRequest& request = helper.request(0);
    EXPECT_EQ(request.arguments, (QStringList{"memory-search", "--query", "x"}));
    EXPECT_EQ(request.timeoutSeconds, 30);
    EXPECT_EQ(request.standardInput, QByteArray("secret"));
    EXPECT_FALSE(request.preferStable);
    // Completing the call delivers the result before it returns, since the next line checks it
    // without processing events. The refusal goes to the caller's callback alone, and the model's
    // shared error stays empty.
    helper.complete(0, refusal("No memories."));
    ASSERT_TRUE(result);
    EXPECT_EQ(result->error(), HelperClientError::commandFailed("No memories."));
    EXPECT_FALSE(controller.core().error.get());
    EXPECT_FALSE(controller.core().busy());
}

TEST(AppIdentity, readsTheVersionAndOnlyAWholeDecimalBuild) {
    struct Case {
        std::optional<QString> build;
        qint64 expected;
    };
    // A build counts only when the whole text is decimal ASCII digits with at most one sign: "+7"
    // gives 7, while " 42", "42a" and "42\n" give 0. A number too large for qint64 also gives 0,
    // and so does U+0663, a digit outside ASCII.
    const Case cases[] = {{"42", 42},   {"+7", 7},   {"-3", -3}, {"1.2", 0}, {"", 0},
                          {" 42", 0},   {"42a", 0},  {std::nullopt, 0}, {"99999999999999999999", 0},
                          {"42\n", 0}, {"+", 0},    {"-", 0},   {"+-4", 0}, {"\u0663", 0}};
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    for (const Case& c : cases) EXPECT_EQ((AppIdentity{"1.0", c.build}.currentBuild()), c.expected) << c.build.value_or("none").toStdString();
    EXPECT_EQ(AppIdentity{}.currentVersion(), "0.0.0");
    EXPECT_EQ((AppIdentity{"2.1", "9"}.versionArguments()),
              (QStringList{"--current-version", "2.1", "--current-build", "9"}));
}

TEST(InstallationFacts, describeThisUsersInstallation) {
    const InstallationFacts facts = InstallationFacts::forThisApplication(AppIdentity{"1.0", "3"});
    EXPECT_EQ(facts.homeFolder, qEnvironmentVariable("HOME"));
    // applicationDirPath() needs a QCoreApplication to exist, so the test program has to create
    // one before the tests run.
    EXPECT_EQ(facts.applicationFolder, QCoreApplication::applicationDirPath());
    EXPECT_EQ(facts.identity.currentBuild(), 3);
    EXPECT_TRUE(facts.setupGuideAddress.startsWith("https://"));
}

// The real helper client running the fake helper executable.
class ControllerAgainstFakeHelper : public ControllerFixture {
protected:
    // Scripts replies for "status" and "restart" only. The test below counts on "doctor" having
    // none, so adding a reply for it here would break that step.
    ControllerAgainstFakeHelper() {
        client = FakeHelper::client();
        const QJsonObject status{{"running", true}, {"version", "6.30.1"}};
        fake.script("status", QJsonObject{{"reply", FakeHelper::reply(true, "Status refreshed", status)}});
        // The output line is sent on stderr besides the reply, which is how a running command's
        // progress reaches the model.
        fake.script("restart",
                    QJsonObject{{"output", QJsonArray{QJsonObject{{"stream", "stderr"}, {"text", "Restarting server\n"}}}},
                                {"reply", FakeHelper::reply(true, "Server restarted", status)}});
    }

    // Builds a model on the real client with background work on. It is separate from the one
    // model() would build on the scripted helper, so tests of this class must use the reference
    // returned here.
    ControllerModel& start() {
        controller_ = std::make_unique<ControllerModel>(services(*client), true);
        return *controller_;
    }

    // Members are destroyed in reverse order: the controller goes first, then the client it refers
    // to, then the fake helper. Reordering them would leave the controller with a dangling client.
    FakeHelper fake;
    std::unique_ptr<HelperClient> client;
    std::unique_ptr<ControllerModel> controller_;
};

TEST_F(ControllerAgainstFakeHelper, refreshesOnTheClockAndRunsLifecycleCommands) {
    ControllerModel& controller = start();
    clock.advance(0);
    // The helper runs as a real process, so the manual clock only starts the refresh and its reply
    // needs the event loop. Waiting for not busy as well lets the first refresh finish before a
    // command is started.
    ASSERT_TRUE(processEventsUntil([&] { return controller.core().status->running && !controller.core().busy(); }));
    EXPECT_EQ(controller.core().status->version, "6.30.1");
    EXPECT_FALSE(controller.core().error.get());

    QStringList progress;
    // The signal carries no value and fires for other members too, so the same line can be
    // collected several times. The checks below therefore ask for containment and not for an exact
    // list.
    QObject::connect(&controller.core(), &ModelState::changed, [&] {
        if (const std::optional<QString>& line = controller.core().operationProgress.get()) progress << *line;
    });
    controller.operations().perform("restart");
    ASSERT_TRUE(processEventsUntil([&] { return !controller.core().busy(); }));
    EXPECT_EQ(controller.core().notice.get(), "Server restarted");
    // This line is not in the script, so it comes from the model itself. The next one is the
    // scripted stderr text without its line break.
    EXPECT_TRUE(progress.contains("Starting restart\u2026"));
    EXPECT_TRUE(progress.contains("Restarting server"));

    controller.operations().perform("doctor");
    ASSERT_TRUE(processEventsUntil([&] { return !controller.core().busy(); }));
    // The unscripted subcommand makes the fake helper answer with a failure, which has to land in
    // the shared error and still clear the busy state.
    EXPECT_EQ(controller.core().error.get(), "The fake helper has no reply for doctor.");

    // Counted right before the clock moves, so the runs made so far, however many, cannot satisfy
    // the wait below.
    const int statusRunsBefore = fake.argumentLists().count(QStringList{"status"});
    clock.advance(12);
    ASSERT_TRUE(processEventsUntil([&] { return fake.argumentLists().count(QStringList{"status"}) > statusRunsBefore; }));

    const QList<QStringList> runs = fake.argumentLists();
    EXPECT_TRUE(runs.contains(QStringList{"restart"}));
    // "doctor" gets the version arguments, whereas "restart" above runs bare. "check-app-update"
    // is never asked for by this test, so the model has started it on its own.
    EXPECT_TRUE(runs.contains((QStringList{"doctor", "--current-version", "1.4.2", "--current-build", "512"})));
    EXPECT_TRUE(runs.contains((QStringList{"check-app-update", "--current-version", "1.4.2", "--current-build", "512"})));
}

}  // namespace
