// Which state the meetings-to-review list shows.
#include <gtest/gtest.h>

#include "app/controller/controller_fixture.h"
#include "activity/speakers/meetings_to_review.h"

namespace {

// Takes one ReviewInboxState through its states and compares the kind and text that
// meetingsListContent gives for each. The steps share the inbox, so each starts from what the last
// one left.
class MeetingsToReview : public ControllerFixture {
protected:
    // The inbox is built from services_, so services_ must stay declared above it.
    MeetingsToReview() : services_(services()), inbox(services_) {}

    void loadMeetingsToReview(const HelperResult& reply) {
        inbox.loadReviewableMeetings();
        answer("meetings", reply);
    }

    ControllerServices services_;
    ReviewInboxState inbox;
};

TEST_F(MeetingsToReview, EachStateShowsItsOwnText) {
    using Kind = MeetingsListContent::Kind;
    EXPECT_EQ(meetingsListContent(inbox), (MeetingsListContent{Kind::empty, "No reviewable meetings yet."}));

    // The refusal's own message replaces the standard text for an empty list.
    loadMeetingsToReview(refusal("Server stopped"));
    EXPECT_EQ(meetingsListContent(inbox), (MeetingsListContent{Kind::empty, "Server stopped"}));

    loadMeetingsToReview(ScriptedHelperRunner::success({{"meetings", JSONArray{JSONObject{{"sessionId", "done"}}}}}));
    EXPECT_EQ(meetingsListContent(inbox).kind, Kind::rows);

    inbox.loadReviewableMeetings();
    EXPECT_EQ(meetingsListContent(inbox), (MeetingsListContent{Kind::loading, "Loading meetings…"}))
        << "a reload hides the loaded rows";
    answer("meetings", ScriptedHelperRunner::success({{"meetings", JSONArray{JSONObject{{"sessionId", "done"}}}}}));

    // The visit marks the only loaded meeting as reviewed, so hiding reviewed ones leaves no rows
    // and the text has to say why.
    inbox.persistSpeakerList([](SpeakerListMemory& memory) { memory.recordVisit(QStringLiteral("done"), 2, 0); });
    inbox.setHideReviewed(true);
    EXPECT_EQ(meetingsListContent(inbox),
              (MeetingsListContent{Kind::empty, "All recent meetings are reviewed. Turn off Hide reviewed to see them."}));
}

}  // namespace
