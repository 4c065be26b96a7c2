// The meetings list's 45-second peek: its key, its waits and its replacement.
#include <gtest/gtest.h>

#include "app/controller/controller_fixture.h"
#include "activity/speakers/speaker_peek.h"

namespace {

// Checks when SpeakerPeekTask asks the helper for recent meetings, with a hand-driven clock.
// show() plays the part of the window: it records the view and passes its key to the task, which
// keeps or restarts its wait by that key.
class SpeakerPeek : public ControllerFixture {
protected:
    SpeakerPeek() : services_(services()), inbox(services_), task(clock, inbox) {}

    void show(std::optional<ActivitySection> section, SpeakerSubview subview, std::optional<QString> selected) {
        // Stored before the update, because the callback reads these fields when it is called and
        // must see the current view.
        shown = {section, subview, selected};
        task.update(speakerPeekKey(section, subview, selected),
                    [this] { return speakerPeekWanted(shown.section, shown.subview, shown.selected); });
    }

    struct Shown {
        std::optional<ActivitySection> section;
        SpeakerSubview subview = SpeakerSubview::meetings;
        std::optional<QString> selected;
    };

    ControllerServices services_;
    ReviewInboxState inbox;
    // Declared after the inbox it uses, so it is destroyed first.
    SpeakerPeekTask task;
    Shown shown;
};

TEST(SpeakerPeekKey, JoinsSectionSubviewAndOpenReview) {
    // No section gives "home", and no open review leaves the last part empty after its hyphen.
    EXPECT_EQ(speakerPeekKey(std::nullopt, SpeakerSubview::meetings, std::nullopt), "home-meetings-");
    EXPECT_EQ(speakerPeekKey(ActivitySection::speakers, SpeakerSubview::voices, std::nullopt), "speakers-voices-");
    EXPECT_EQ(speakerPeekKey(ActivitySection::speakers, SpeakerSubview::meetings, QStringLiteral("s1")),
              "speakers-meetings-s1");
}

TEST_F(SpeakerPeek, PeeksEvery45SecondsWhileTheListIsShownAndGoesOnAfterAFailure) {
    show(ActivitySection::speakers, SpeakerSubview::meetings, std::nullopt);
    // 44.9 and 0.1 seconds make exactly 45, so the peek is shown to come at the limit and not
    // before.
    clock.advance(44.9);
    EXPECT_EQ(callsOf("meetings"), 0);
    clock.advance(0.1);
    ASSERT_EQ(callsOf("meetings"), 1);
    EXPECT_EQ(helper.request(0).arguments, (QStringList{"meetings", "--limit", "30"}));
    // A refused peek must not end the loop; the next one follows 45 seconds later.
    helper.complete(0, refusal("Server stopped"));
    clock.advance(45);
    ASSERT_EQ(callsOf("meetings"), 2);
    helper.complete(1, ScriptedHelperRunner::success({{"meetings", JSONArray{JSONObject{{"sessionId", "new"}}}}}));
    // The inbox had no meetings loaded, so "new" counts as one unseen meeting.
    EXPECT_EQ(inbox.pendingNewMeetingCount.get(), 1);
    EXPECT_TRUE(inbox.meetingsRefreshNeeded.get());
}

TEST_F(SpeakerPeek, LeavingBeforeTheWaitEndsMakesNoPeekAndComingBackStartsFromZero) {
    show(ActivitySection::speakers, SpeakerSubview::meetings, std::nullopt);
    clock.advance(30);
    show(ActivitySection::speakers, SpeakerSubview::meetings, QStringLiteral("s1"));
    clock.advance(30);
    EXPECT_EQ(callsOf("meetings"), 0) << "an open review stops the loop";
    show(ActivitySection::speakers, SpeakerSubview::meetings, std::nullopt);
    // Only 44 and 1 seconds after the return count. Had the first 30 been kept, the peek would
    // have come after 15.
    clock.advance(44);
    EXPECT_EQ(callsOf("meetings"), 0);
    clock.advance(1);
    EXPECT_EQ(callsOf("meetings"), 1);
}

TEST_F(SpeakerPeek, TheSameKeyKeepsTheRunningWait) {
    show(ActivitySection::speakers, SpeakerSubview::meetings, std::nullopt);
    clock.advance(30);
    show(ActivitySection::speakers, SpeakerSubview::meetings, std::nullopt);
    // 30 and 15 make 45, so the second show() did not restart the wait.
    clock.advance(15);
    EXPECT_EQ(callsOf("meetings"), 1);
}

TEST_F(SpeakerPeek, OtherViewsNeverPeek) {
    show(ActivitySection::speakers, SpeakerSubview::voices, std::nullopt);
    clock.advance(100);
    // The subview is still meetings here, so the section must be part of the decision too.
    show(ActivitySection::meetings, SpeakerSubview::meetings, std::nullopt);
    clock.advance(100);
    EXPECT_EQ(callsOf("meetings"), 0);
}

}  // namespace
