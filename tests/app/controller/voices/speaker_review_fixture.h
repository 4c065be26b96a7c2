/*
 * Builds a real SpeakerReviewState on top of scripted services and sends the review's commands and
 * the voice loads through one helper runner. Each load reports back only when the test answers its
 * command, so the review waits at that step until then. Notices end up in the core state and
 * errors in the inbox, where tests read them. The reply builders derive their ids from the session
 * id, which keeps the replies of two meetings apart.
 */
#pragma once
// A speaker review built against the scripted helper, with voice loaders that run their helper
// commands through it too, so a test answers every step of a review in the order it chooses.

#include <memory>

#include "controller/voices/speaker_review_state.h"
#include "app/controller/controller_fixture.h"
#include "support-app/event_loop.h"

class ScriptedReviewVoices final : public ReviewVoiceServices {
public:
    explicit ScriptedReviewVoices(HelperRunner& helper) : helper_(helper) {}

    QList<VoiceProfileOption> voiceProfiles() const override { return profiles; }
    void appendVoiceProfile(const VoiceProfileOption& profile) override { profiles.append(profile); }
    // The list is emptied on any reply, so a failure or a reply without profiles leaves it empty,
    // and entries that do not decode are skipped. The callback runs in each case, so the review
    // can go on.
    void loadVoiceProfiles(std::function<void()> done) override {
        run({QStringLiteral("voice-profiles")}, [this, done](const HelperResult& result) {
            profiles.clear();
            if (result.succeeded())
                if (const JSONArray* items = result.response().details.value(QStringLiteral("profiles")).arrayValue())
                    for (const JSONValue& item : *items)
                        if (auto profile = VoiceProfileOption::decode(item)) profiles.append(*profile);
            done();
        });
    }
    void loadRetainedAudio(const QString& sessionId, std::function<void()> done) override {
        run({QStringLiteral("review-audio-list"), QStringLiteral("--session"), sessionId},
            [done](const HelperResult&) { done(); });
    }
    // This and the two playback calls only count how often they are made.
    void forgetRetainedAudio() override { ++retainedAudioForgotten; }
    void loadVoiceDirectory(bool refresh, std::function<void()> done) override {
        QStringList arguments{QStringLiteral("voice-directory")};
        if (refresh) arguments.append(QStringLiteral("--refresh"));
        run(arguments, [done](const HelperResult&) { done(); });
    }
    void stopPlayback() override { ++playbackStops; }
    void clearPlaybackNote() override { ++playbackNotesCleared; }

    QList<VoiceProfileOption> profiles;
    int retainedAudioForgotten = 0;
    int playbackStops = 0;
    int playbackNotesCleared = 0;

private:
    void run(const QStringList& arguments, HelperCompletionHandler completion) {
        helper_.run(HelperRequest(arguments, std::nullopt), &context_, std::move(completion));
    }

    HelperRunner& helper_;
    QObject context_;
};

class SpeakerReviewFixture : public ControllerFixture {
protected:
    SpeakerReviewFixture()
        : services_(services()),
          inbox(services_),
          voices(helper),
          review(std::make_unique<SpeakerReviewState>(services_, core, inbox, voices)) {}

    // A review object of the meeting, with one named and one unattributed voice.
    static JSONObject reviewObject(const QString& sessionId, bool isMutable = true) {
        return JSONObject{
            {"sessionId", sessionId},
            {"title", "Standup"},
            {"recordId", "rec-" + sessionId},
            {"mutable", JSONValue(isMutable)},
            {"voices", JSONArray{JSONObject{{"label", "Ada"}, {"segments", JSONValue(4)}},
                                 JSONObject{{"label", "Ext 2"}, {"reliability", "unattributed"}}}}};
    }
    static HelperResult speakersReply(const QString& sessionId, bool isMutable = true) {
        return ScriptedHelperRunner::success({{"state", "attributed"}, {"review", reviewObject(sessionId, isMutable)}});
    }
    static HelperResult contentReply(const QString& sessionId) {
        return ScriptedHelperRunner::success(
            {{"content", JSONObject{{"sessionId", sessionId}, {"summary", "Talked."},
                                    {"clipboardSummary", "Summary of " + sessionId}}}});
    }

    // Opens the meeting and answers each of its loads; the voice profiles are loaded first.
    void openAndLoad(const QString& sessionId) {
        // Filled only when empty, so a list set by a test, or left by an earlier reload, survives
        // the opening.
        if (voices.profiles.isEmpty()) voices.profiles = {VoiceProfileOption{QStringLiteral("Ada"), 3}};
        review->openSpeakerReview(sessionId);
        answer("meeting-speakers", speakersReply(sessionId));
        answer("review-audio-list", ScriptedHelperRunner::success());
        answer("meeting-content", contentReply(sessionId));
    }

    QStringList argumentsOfLatest(const QString& subcommand) const {
        const qsizetype index = latestCall(subcommand);
        // A subcommand that never ran gives an empty list, so the comparison in the test fails
        // instead of reading a negative index.
        return index < 0 ? QStringList{} : helper.request(index).arguments;
    }

    // The order matters: members are built from top to bottom and destroyed in reverse. The review
    // is given the others, so it must come last, to be created after them and gone before them.
    ControllerServices services_;
    CoreState core;
    ReviewInboxState inbox;
    ScriptedReviewVoices voices;
    std::unique_ptr<SpeakerReviewState> review;
};
