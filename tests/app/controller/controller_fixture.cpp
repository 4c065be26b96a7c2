// The controller tests' fixture.
#include "controller_fixture.h"

#include <QFile>

#include "models/json/helper_response.h"
#include "support/build_tree.h"

// The preferences file, home and application folder all lie under the fixture's own folder, so a
// test does not use the user's. The folder's path is read while preferences is being built, so
// folder_ must be constructed before it.
ControllerFixture::ControllerFixture() : preferences(folder_.filePath(QStringLiteral("preferences.json"))) {
    installation.identity = AppIdentity{QStringLiteral("1.4.2"), QStringLiteral("512")};
    installation.homeFolder = folder_.filePath(QStringLiteral("home"));
    installation.applicationFolder = folder_.filePath(QStringLiteral("opt/kiv-control"));
}

ControllerServices ControllerFixture::services() { return services(helper); }

// Lets a test supply another runner while keeping the fixture's other parts. One clock fills both
// clock places, so they cannot drift apart.
ControllerServices ControllerFixture::services(HelperRunner& runner) {
    return ControllerServices{runner, clock, clock, preferences, desktop.services(), installation};
}

// The model is built on the first call, and startBackgroundWork counts only then; later calls
// return the same model whatever they pass. Anything the model reads while being built has to be
// set before.
ControllerModel& ControllerFixture::model(bool startBackgroundWork) {
    if (!model_) model_ = std::make_unique<ControllerModel>(services(), startBackgroundWork);
    return *model_;
}

// Keeps the helper's call order, so a position in this list is also the call's index in the
// helper; latestCall() depends on that.
QStringList ControllerFixture::subcommands() const {
    QStringList names;
    for (qsizetype index = 0; index < helper.callCount(); ++index) names << helper.request(index).subcommand();
    return names;
}

qsizetype ControllerFixture::latestCall(const QString& subcommand) const {
    return subcommands().lastIndexOf(subcommand);
}

qsizetype ControllerFixture::callsOf(const QString& subcommand) const {
    return subcommands().count(subcommand);
}

// Completes the newest call of that name: after "status", "tasks", "tasks" it answers index 2 and
// leaves index 1 alone. With no such call the index is -1, and the assertion leaves this function
// but not the calling test.
void ControllerFixture::answer(const QString& subcommand, const HelperResult& result) {
    const qsizetype index = latestCall(subcommand);
    ASSERT_GE(index, 0) << "no call of " << subcommand.toStdString();
    helper.complete(index, result);
}

void ControllerFixture::answerFollowUpsAutomatically() {
    helper.replyAutomatically(QStringLiteral("meeting-orphans"), ScriptedHelperRunner::success());
    helper.replyAutomatically(QStringLiteral("meeting-audio-watch"), ScriptedHelperRunner::success());
    helper.replyAutomatically(QStringLiteral("activity-signals"), goldenActivitySignals());
}

// A function that returns a value cannot use the fatal assertions, so a missing or unreadable file
// is recorded as a failure and a helper error is returned in place of the reply.
HelperResult ControllerFixture::goldenReply(const char* fileName) {
    QFile file(QString::fromUtf8(kiv_build::fixturesFolder) + QStringLiteral("/") + QLatin1String(fileName));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << fileName << " is missing";
    const std::optional<HelperResponse> reply = HelperResponse::decode(file.readAll());
    EXPECT_TRUE(reply) << fileName << " is no reply line";
    return reply ? ScriptedHelperRunner::success(reply->details, reply->message) : HelperClientError::helperMissing();
}

HelperResult ControllerFixture::goldenActivitySignals() { return goldenReply("activity-signals-golden.json"); }

HelperResult ControllerFixture::statusReply(const JSONObject& details) {
    return ScriptedHelperRunner::success(details, QStringLiteral("Status refreshed"));
}
