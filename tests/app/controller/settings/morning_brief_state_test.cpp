// The brief and local-model state on the model: loads with their states, save and run as
// foreground operations that hold busy through their follow-ups, and the local model tags.
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

#include "app/controller/controller_fixture.h"
#include "support-app/event_loop.h"
#include "support-app/printers.h"

namespace {

// Exercises the morning brief and the local model tags against the scripted helper. Loads touch
// only their own state, while saving, running and pinning are operations of the core that hold
// busy from the call until the follow-up runs are over. A test therefore answers these runs one
// after the other and then processes events until busy falls. Whether the brief is loaded at all
// depends on a flag in the server status, so supportBrief() comes before a load. This reply serves
// both as the helper's answer and as the source of the settings to save.
const JSONObject briefReply{
    {"config", JSONObject{{"time", "07:00"}, {"timezone", "UTC"}, {"updatedAt", "stamp-1"}}},
};

class MorningBriefStateTest : public ControllerFixture {
protected:
    MorningBriefState& brief() { return model().morningBrief(); }
    // Replaces the whole server status, so anything a test set there before is lost.
    void supportBrief(bool supported = true) {
        ServerStatus status;
        status.morningBriefSupported = supported;
        model().core().status.set(status);
    }
};

TEST_F(MorningBriefStateTest, anUnsupportedServerRunsNoHelperEvenForAQuietLoad) {
    for (const bool quiet : {true, false}) {
        // The settings are put back in each round, so that their removal is seen for the quiet and
        // the ordinary load alike. No status was set, and that already counts as unsupported.
        brief().morningBrief.set(MorningBriefSettings{});
        brief().loadMorningBrief(quiet);
        EXPECT_EQ(helper.callCount(), 0);
        EXPECT_FALSE(brief().morningBrief.get());
        EXPECT_EQ(brief().morningBriefState.get(), "unsupported");
    }
}

TEST_F(MorningBriefStateTest, loadsSetTheirStateAndKeepTheSettingsOnFailure) {
    supportBrief();
    brief().loadMorningBrief(false);
    EXPECT_EQ(brief().morningBriefState.get(), "loading");
    EXPECT_EQ(helper.request(latestCall("morning-brief")).timeoutSeconds, 30);
    answer("morning-brief", ScriptedHelperRunner::success(briefReply));
    EXPECT_EQ(brief().morningBriefState.get(), "ready");
    EXPECT_EQ(brief().morningBrief->value().updatedAt, "stamp-1");

    brief().loadMorningBrief(true);
    EXPECT_EQ(brief().morningBriefState.get(), "ready") << "a quiet load does not pass through loading";
    // The reply has no "config" and cannot be read as settings. The state turns into "error:"
    // followed by the message, and the settings of the first load remain.
    answer("morning-brief", ScriptedHelperRunner::success({{"status", JSONObject{}}}));
    EXPECT_EQ(brief().morningBriefState.get(), "error:The server answered with an unexpected shape.");
    EXPECT_TRUE(brief().morningBrief.get());

    brief().loadMorningBrief(true);
    answer("morning-brief", refusal("Update the managed server to 6.43.0 or newer to use the Morning brief."));
    EXPECT_EQ(brief().morningBriefState.get(),
              "error:Update the managed server to 6.43.0 or newer to use the Morning brief.");
    EXPECT_TRUE(brief().morningBrief.get());
    // Loads are no foreground operations, so even failed ones leave the user free to start
    // something else.
    EXPECT_FALSE(model().core().busy());
}

TEST_F(MorningBriefStateTest, saveSendsThePatchOnStdinAndHoldsBusyThroughTheQuietRefresh) {
    answerFollowUpsAutomatically();
    // The dereference relies on briefReply being readable as settings.
    MorningBriefSettings settings = *MorningBriefSettings::decode(briefReply);
    settings.enabled = false;
    brief().saveMorningBrief(settings);
    EXPECT_TRUE(model().core().busy());
    EXPECT_EQ(model().core().operationProgress.get(), "Saving morning brief\u2026");
    const HelperRequest& request = helper.request(latestCall("set-morning-brief"));
    EXPECT_EQ(request.timeoutSeconds, 30);
    ASSERT_TRUE(request.standardInput);
    // The change travels as JSON on standard input and not in the argument list.
    EXPECT_EQ(QJsonDocument::fromJson(*request.standardInput).object().value("enabled"), QJsonValue(false));

    brief().saveMorningBrief(settings);
    brief().runMorningBriefNow();
    EXPECT_EQ(helper.callCount(), 1) << "nothing else starts while busy";

    answer("set-morning-brief", ScriptedHelperRunner::success({{"ok", JSONValue(true)}}, "Morning brief off"));
    EXPECT_EQ(model().core().notice.get(), "Morning brief off");
    EXPECT_FALSE(brief().morningBrief.get()) << "a reply without settings changes none";
    EXPECT_TRUE(model().core().busy()) << "busy holds through the refresh";
    // The refresh is answered by hand, which is what makes the stretch between the saved reply and
    // the end of busy visible.
    answer("status", statusReply({}));
    // The end of the operation arrives through the event loop, so checking busy directly after the
    // answer would be too early.
    ASSERT_TRUE(processEventsUntil([&] { return !model().core().busy(); }));
    EXPECT_FALSE(model().core().operationProgress.get());

    brief().saveMorningBrief(settings);
    answer("set-morning-brief", refusal("That morning brief change is too large."));
    EXPECT_EQ(model().core().error.get(), "That morning brief change is too large.");
    EXPECT_FALSE(model().core().busy());
    // The one refresh belongs to the first save. The failed one ends at once and adds none.
    EXPECT_EQ(callsOf("status"), 1) << "no refresh after a failed save";
}

TEST_F(MorningBriefStateTest, runNowReloadsQuietlyThenRefreshesBeforeBusyEnds) {
    answerFollowUpsAutomatically();
    // Without the flag the reload after the run would not reach the helper, and there would be no
    // "morning-brief" run to answer.
    supportBrief();
    brief().runMorningBriefNow();
    EXPECT_EQ(model().core().operationProgress.get(), "Starting the brief\u2026");
    EXPECT_EQ(helper.request(latestCall("run-morning-brief")).timeoutSeconds, 40);
    answer("run-morning-brief", ScriptedHelperRunner::success({}, "Brief running as #7. It lands in the inbox when it finishes."));
    // The follow-ups run strictly in turn: the reload starts once the run is answered, and the
    // status refresh once the reload is.
    EXPECT_EQ(subcommands().last(), "morning-brief");
    EXPECT_EQ(brief().morningBriefState.get(), "") << "the reload is quiet";
    answer("morning-brief", ScriptedHelperRunner::success(briefReply));
    EXPECT_EQ(subcommands().last(), "status");
    EXPECT_TRUE(model().core().busy());
    answer("status", statusReply({{"morningBriefSupported", JSONValue(true)}}));
    ASSERT_TRUE(processEventsUntil([&] { return !model().core().busy(); }));
    // The notice from the run has to survive both follow-ups.
    EXPECT_EQ(model().core().notice.get(), "Brief running as #7. It lands in the inbox when it finishes.");
}

using LocalModelStateTest = ControllerFixture;

TEST_F(LocalModelStateTest, tagsKeepTheirStringsInOrderAndAFailureReadsAsTheDaemonDown) {
    LocalModelState& models = model().localModels();
    models.loadOllamaTags();
    EXPECT_EQ(helper.request(latestCall("ollama-tags")).timeoutSeconds, 12);
    // The number is dropped, so three entries give two tags, and an empty state stands for
    // success.
    answer("ollama-tags", ScriptedHelperRunner::success({{"tags", JSONArray{"llama3:8b", JSONValue(3), "qwen:7b"}}}));
    EXPECT_EQ(models.ollamaTags.get(), (QStringList{"llama3:8b", "qwen:7b"}));
    EXPECT_EQ(models.ollamaTagsState.get(), "");
    models.loadOllamaTags();
    // Unlike the brief, a failed load empties the list. The state gets a fixed word, and the
    // helper's own message does not appear in it.
    answer("ollama-tags", refusal("helper missing"));
    EXPECT_TRUE(models.ollamaTags->isEmpty());
    EXPECT_EQ(models.ollamaTagsState.get(), "daemon_down");
    EXPECT_FALSE(model().core().busy());
}

TEST_F(LocalModelStateTest, pinningRunsTheOperationWithTheTagOrAutomatic) {
    answerFollowUpsAutomatically();
    // The refresh is answered automatically here, as this test looks only at the arguments.
    helper.replyAutomatically("status", statusReply({}));
    // No tag is sent as the word "automatic", so the command still has its argument.
    model().serverSettings().setOllamaModel(std::nullopt);
    EXPECT_EQ(helper.request(latestCall("set-ollama-model")).arguments, (QStringList{"set-ollama-model", "automatic"}));
    answer("set-ollama-model", ScriptedHelperRunner::success({}, "Local model set"));
    // The second pin has to wait until the first operation has ended, because busy is held through
    // the refresh.
    ASSERT_TRUE(processEventsUntil([&] { return !model().core().busy(); }));
    model().serverSettings().setOllamaModel(QStringLiteral("qwen:7b"));
    EXPECT_EQ(helper.request(latestCall("set-ollama-model")).arguments, (QStringList{"set-ollama-model", "qwen:7b"}));
}

}  // namespace
