// Playing voice clips with the scripted helper, the fake player and the manual clock.
#include "voice_fixture.h"

namespace {

using SamplePlayback = VoiceFixture;

// What playbackPhrase(4) must send while openReview is "s1": the session comes from the open
// review and the chunk from the phrase.
const QStringList playbackPhraseArguments{"review-audio", "--session", "s1", "--chunk", "4"};

// Reduces the note to its text for tests that do not care about its key or voice. No note stays
// nullopt, so it can be told apart from a note with empty text.
std::optional<QString> playbackNoteText(const VoiceState& voices) {
    const std::optional<PlaybackNote>& note = voices.playbackNote.get();
    return note ? std::optional<QString>(note->text) : std::nullopt;
}

// Only the chunk matters to these tests; the words and the 1000 are filler. Passing nullopt makes
// a phrase that has no audio to ask for.
SpeakerPhrase playbackPhrase(std::optional<qint64> chunk) { return SpeakerPhrase{"Hello there", 1000, chunk}; }

TEST_F(SamplePlayback, APhrasePlaysItsClipDeletesTheFileAndEndsAfterItsLength) {
    openReview = "s1";
    voices->playPhrase(playbackPhrase(4), "Ada");
    // The playing key joins the voice and the chunk, so chunk 4 of Ada is "Ada#4". It is set as
    // soon as the fetch starts, before any audio has arrived.
    EXPECT_EQ(voices->playingVoice.get(), "Ada#4");
    EXPECT_EQ(helper.request(0).arguments, playbackPhraseArguments);

    const QString path = writeTransfer("a.wav");
    helper.complete(0, readyReply(path));
    EXPECT_EQ(desktop.audioPlayer.events, QStringList{"play " + transferClip("a.wav")});
    EXPECT_FALSE(QFile::exists(path)) << "the player holds the clip; the file goes at once";
    EXPECT_EQ(voices->playbackNote.get(), std::nullopt);

    // The two steps bracket the end of the clip: still playing at 1.4 seconds, over by 1.6. The
    // end comes from the clock, without a stop sent to the player.
    clock.advance(1.4);
    EXPECT_EQ(voices->playingVoice.get(), "Ada#4");
    clock.advance(0.2);
    EXPECT_EQ(voices->playingVoice.get(), std::nullopt);
    EXPECT_EQ(desktop.audioPlayer.events.size(), 1) << "the clip ran out; nothing is stopped";
}

TEST_F(SamplePlayback, PressingThePlayingControlAgainStopsItAndKeepsTheNote) {
    openReview = "s1";
    voices->playPhrase(playbackPhrase(4), "Ada");
    helper.complete(0, readyReply(writeTransfer("a.wav"), {{"playbackBypass", "live_recording"}}));
    ASSERT_EQ(playbackNoteText(*voices).value_or(""), "Played raw to protect the active meeting.");

    // Pressing the control whose key is already playing means stop, so no second helper call is
    // made. The note explains how the clip was played and outlives the stop.
    voices->playPhrase(playbackPhrase(4), "Ada");
    EXPECT_EQ(voices->playingVoice.get(), std::nullopt);
    EXPECT_EQ(desktop.audioPlayer.events.last(), "stop");
    EXPECT_EQ(voices->playbackNote.get(), (PlaybackNote{"Ada#4", "Ada", "Played raw to protect the active meeting."}));
    EXPECT_EQ(helper.callCount(), 1);
}

TEST_F(SamplePlayback, SwitchingDuringAFetchCancelsItAndItsLateAnswerPlaysNothing) {
    openReview = "s1";
    voices->playPhrase(playbackPhrase(4), "Ada");
    // A different key while a fetch is running is a switch, not a stop: the first request is
    // cancelled and the new key takes over at once.
    voices->playPhrase(playbackPhrase(5), "Bo");
    EXPECT_EQ(voices->playingVoice.get(), "Bo#5");
    EXPECT_TRUE(helper.isCancelled(0)) << "the first fetch's child is ended, not left running";
    EXPECT_FALSE(helper.isCancelled(1));

    // The cancelled request still gets an answer. It must change nothing, neither the player nor
    // the key nor the note, because all three now belong to Bo's fetch.
    helper.complete(0, readyReply(writeTransfer("stale.wav")));
    EXPECT_TRUE(desktop.audioPlayer.openedClips.isEmpty());
    EXPECT_EQ(voices->playingVoice.get(), "Bo#5");
    EXPECT_EQ(voices->playbackNote.get(), std::nullopt);

    const QString fresh = writeTransfer("fresh.wav");
    helper.complete(1, readyReply(fresh));
    EXPECT_EQ(desktop.audioPlayer.openedClips, QStringList{transferClip("fresh.wav")});
}

TEST_F(SamplePlayback, AStopCancelsTheFetchAndAStaleReadyAnswerStillDeletesItsClip) {
    openReview = "s1";
    voices->playPhrase(playbackPhrase(4), "Ada");
    voices->stopPlayback();
    EXPECT_TRUE(helper.isCancelled(0));
    EXPECT_EQ(voices->playingVoice.get(), std::nullopt);

    // An answer that is no longer current, yet not cancelled: its file never lingers.
    voices->playPhrase(playbackPhrase(5), "Bo");
    voices->playbackNote.set(std::nullopt);
    // Changing the key by hand, without stopPlayback, makes Bo's request stale while it stays
    // uncancelled. Its ready answer then finds a key other than "Bo#5", so the clip is not opened
    // but its file is still deleted.
    voices->playingVoice.set(QStringLiteral("Ada#4"));
    const QString stale = writeTransfer("stale.wav");
    helper.complete(1, readyReply(stale));
    EXPECT_FALSE(QFile::exists(stale));
    EXPECT_TRUE(desktop.audioPlayer.openedClips.isEmpty());
}

TEST_F(SamplePlayback, StopAndReplayStartsANewFetchThatTheOldTimerLeavesAlone) {
    openReview = "s1";
    // One second is also how far the clock moves below, so the first clip's end timer comes due
    // while the second fetch is waiting.
    desktop.audioPlayer.clipSeconds = 1.0;
    voices->playPhrase(playbackPhrase(4), "Ada");
    helper.complete(0, readyReply(writeTransfer("a.wav")));
    voices->stopPlayback();
    // The replay has the same key as the stopped clip, so comparing keys is not enough to tell the
    // old timer from the new play. This fetch is never answered, so if the key were cleared below,
    // only the first clip's timer could have done it.
    voices->playPhrase(playbackPhrase(4), "Ada");
    ASSERT_EQ(helper.callCount(), 2);
    clock.advance(1.0);
    EXPECT_EQ(voices->playingVoice.get(), "Ada#4") << "the first clip's timer is someone else's";
}

TEST_F(SamplePlayback, AShortOrEmptyClipShowsAsPlayingForAFifthOfASecond) {
    // Both lengths are under the minimum of 0.2 seconds, so the control must still show playing at
    // 0.19 and be clear at 0.21. Without the minimum, an empty clip would end the moment it
    // started.
    for (double seconds : {0.0, 0.05}) {
        openReview = "s1";
        desktop.audioPlayer.clipSeconds = seconds;
        voices->playPhrase(playbackPhrase(4), "Ada");
        helper.complete(helper.callCount() - 1, readyReply(writeTransfer("a.wav")));
        clock.advance(0.19);
        EXPECT_EQ(voices->playingVoice.get(), "Ada#4") << seconds;
        clock.advance(0.02);
        EXPECT_EQ(voices->playingVoice.get(), std::nullopt) << seconds;
    }
}

TEST_F(SamplePlayback, EachCallerNamesAClipThatIsGoneInItsOwnWords) {
    openReview = "s1";
    voices->playPhrase(playbackPhrase(4), "Ada");
    helper.complete(0, ScriptedHelperRunner::success({{"state", "expired"}}));
    EXPECT_EQ(voices->playbackNote.get(), (PlaybackNote{"Ada#4", "Ada", VoiceState::phraseMissingText}));

    // A held sample carries its own session, so it asks for s9 although the open review is s1. It
    // sends --ext-chunk instead of --chunk, and its key has a "held:" prefix: "held:s9#2".
    voices->playHeldSample("s9", 2);
    EXPECT_EQ(helper.request(1).arguments, (QStringList{"review-audio", "--session", "s9", "--ext-chunk", "2"}));
    helper.complete(1, ScriptedHelperRunner::success({{"state", "expired"}}));
    EXPECT_EQ(voices->playbackNote.get(), (PlaybackNote{"held:s9#2", "held:s9", VoiceState::heldSampleMissingText}));

    // The general entry point takes the text for a missing clip as its last argument, which is how
    // the same "expired" state reads differently for each caller.
    voices->play("naming:m1", "held-naming-preview", {"review-audio"}, "Audio expired, vectors only.");
    helper.complete(2, ScriptedHelperRunner::success({{"state", "expired"}}));
    EXPECT_EQ(playbackNoteText(*voices).value_or(""), "Audio expired, vectors only.");
    EXPECT_EQ(voices->playingVoice.get(), std::nullopt);
}

TEST_F(SamplePlayback, OtherOutcomesLeaveTheirNoteAndNothingPlaying) {
    struct Case {
        HelperResult reply;
        QString note;
    };
    // A reply with no state leaves the brackets empty. "ready" without a path counts as
    // unavailable, since there is no file to open. A failed request gets the other opening, "Could
    // not play that", followed by the failure's own text.
    const QList<Case> cases{
        {ScriptedHelperRunner::success(), "Audio unavailable ()."},
        {ScriptedHelperRunner::success({{"state", "offline"}}), "Audio unavailable (offline)."},
        {ScriptedHelperRunner::success({{"state", "ready"}}), "Audio unavailable (ready)."},
        {refusal("Server stopped"), "Could not play that: Server stopped"},
    };
    openReview = "s1";
    for (const Case& item : cases) {
        // The same phrase is played on each pass. That starts a new fetch only because the
        // previous outcome cleared the playing key; otherwise the press would count as a stop.
        voices->playPhrase(playbackPhrase(4), "Ada");
        helper.complete(helper.callCount() - 1, item.reply);
        EXPECT_EQ(playbackNoteText(*voices).value_or(""), item.note);
        EXPECT_EQ(voices->playingVoice.get(), std::nullopt);
    }
}

TEST_F(SamplePlayback, AClipThePlayerCannotOpenStaysForTheHelpersPruning) {
    openReview = "s1";
    // Makes the fake player turn the clip down. The file is deleted only after the player has
    // accepted it, so here it stays on disk and the player's reason ends up in the note.
    desktop.audioPlayer.refusal = "the clip is not a WAV file.";
    voices->playPhrase(playbackPhrase(4), "Ada");
    const QString path = writeTransfer("a.wav");
    helper.complete(0, readyReply(path));
    EXPECT_EQ(playbackNoteText(*voices).value_or(""), "Could not play that: the clip is not a WAV file.");
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_EQ(voices->playingVoice.get(), std::nullopt);
}

TEST_F(SamplePlayback, AFileOutsideTheTransferFolderIsNeitherOpenedNorDeleted) {
    QDir().mkpath(installation.homeFolder);
    const QString outside = installation.homeFolder + "/notes.wav";
    QFile file(outside);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // The link sits directly in the transfer folder but leads to the file outside it, so a check
    // on the written path alone would accept it.
    const QString linked = transfersFolder() + "/link.wav";
    ASSERT_TRUE(QFile::link(outside, linked));
    // A real file one level down. Being somewhere below the transfer folder is not enough, as a
    // clip has to lie directly in it.
    const QString nested = transfersFolder() + "/inner/a.wav";
    QDir().mkpath(transfersFolder() + "/inner");
    EXPECT_TRUE(QFile(nested).open(QIODevice::WriteOnly));

    openReview = "s1";
    // The fourth path leaves the folder with ".." and comes back in to reach the same nested file.
    // All four get the same refusal, and each one clears the playing key so that the next pass
    // starts a new fetch.
    for (const QString& path : {outside, linked, nested, transfersFolder() + "/../MediaTransfers/inner/a.wav"}) {
        voices->playPhrase(playbackPhrase(4), "Ada");
        helper.complete(helper.callCount() - 1, readyReply(path));
        EXPECT_EQ(playbackNoteText(*voices).value_or(""), "Could not play that: " + VoiceState::outsideTransfersText) << path.toStdString();
        EXPECT_EQ(voices->playingVoice.get(), std::nullopt);
    }
    EXPECT_TRUE(desktop.audioPlayer.openedClips.isEmpty());
    // The target, the link and the nested file must all survive, because a path that fails the
    // check is not deleted either.
    EXPECT_TRUE(QFile::exists(outside));
    EXPECT_TRUE(QFileInfo(linked).isSymLink());
    EXPECT_TRUE(QFile::exists(nested));

    voices->playPhrase(playbackPhrase(5), "Ada");
    voices->stopPlayback();
    helper.complete(helper.callCount() - 1, readyReply(outside));
    EXPECT_TRUE(QFile::exists(outside)) << "a stale reply's foreign path is not deleted either";
}

TEST_F(SamplePlayback, RawPlaybackNotesFollowTheBypassAndTheCleanupSetting) {
    struct Case {
        JSONObject extra;
        std::optional<bool> cleanupEnabled;
        std::optional<QString> note;
    };
    // Raw mode alone earns a note only while cleanup is enabled, since raw audio is what a user
    // with cleanup off expects. A bypass reason is shown whatever the setting, and when both
    // fields are present the bypass text wins.
    const QList<Case> cases{
        {{{"playbackMode", "raw"}}, true, "Adaptive cleanup fell back safely to raw audio."},
        {{{"playbackMode", "raw"}}, false, std::nullopt},
        {{{"playbackBypass", "cleanup_busy"}}, false, "Played raw because another cleanup was already running."},
        {{{"playbackBypass", "live_recording"}, {"playbackMode", "raw"}}, true,
         "Played raw to protect the active meeting."},
    };
    openReview = "s1";
    for (const Case& item : cases) {
        ServerStatus status;
        status.adaptiveAudioCleanupEnabled = item.cleanupEnabled;
        core.status.set(status);
        // The previous pass left "Ada#4" playing, so playing it again without this stop would only
        // end it. The stop keeps the old note; the new play drops it, which the second case relies
        // on when it expects none after the first case's text.
        voices->stopPlayback();
        voices->playPhrase(playbackPhrase(4), "Ada");
        helper.complete(helper.callCount() - 1, readyReply(writeTransfer("a.wav"), item.extra));
        EXPECT_EQ(playbackNoteText(*voices), item.note);
    }
}

TEST_F(SamplePlayback, APhraseWithoutAReviewOrAChunkDoesNothingAtAll) {
    // A play that really starts drops the previous note, so finding "kept" at the end shows that
    // both calls returned before touching any state. The first has a chunk but no open review, the
    // second a review but no chunk.
    voices->playbackNote.set(PlaybackNote{"k", "v", "kept"});
    voices->playPhrase(playbackPhrase(4), "Ada");
    openReview = "s1";
    voices->playPhrase(playbackPhrase(std::nullopt), "Ada");
    EXPECT_EQ(helper.callCount(), 0);
    EXPECT_EQ(playbackNoteText(*voices).value_or(""), "kept");
}

TEST_F(SamplePlayback, OnlyARetainedChunkCanPlay) {
    // Only chunk 3 is retained, so 4 is refused. A phrase without a chunk is refused too, as it
    // has nothing to look up in the set.
    voices->retainedAudioChunks.set({3});
    EXPECT_TRUE(voices->canPlay(playbackPhrase(3)));
    EXPECT_FALSE(voices->canPlay(playbackPhrase(4)));
    EXPECT_FALSE(voices->canPlay(playbackPhrase(std::nullopt)));
}

TEST_F(SamplePlayback, ThePlayerGetsTheCheckedFilesBytesWithinTheBound) {
    openReview = "s1";
    voices->playPhrase(playbackPhrase(4), "Ada");
    const QString path = writeTransfer("a.wav");
    helper.complete(0, readyReply(path));
    EXPECT_EQ(desktop.audioPlayer.openedClips, QStringList{transferClip("a.wav")});
    voices->stopPlayback();

    // A file past the bound is never read or handed over; it stays for the helper's pruning.
    const QString large = transfersFolder() + "/large.wav";
    QFile file(large);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // One byte over the bound of 16 MiB: 16 * 1024 * 1024 is 16,777,216, and the file is
    // 16,777,217 bytes long. Resizing gives it that length without writing any audio.
    ASSERT_TRUE(file.resize(16 * 1024 * 1024 + 1));
    file.close();
    voices->playPhrase(playbackPhrase(5), "Bo");
    helper.complete(1, readyReply(large));
    EXPECT_EQ(playbackNoteText(*voices).value_or(""), "Could not play that: " + VoiceState::unreadableClipText);
    // The one opened clip is a.wav from the first half of the test, so the large file did not
    // reach the player.
    EXPECT_EQ(desktop.audioPlayer.openedClips.size(), 1);
    EXPECT_TRUE(QFile::exists(large));
    EXPECT_EQ(voices->playingVoice.get(), std::nullopt);
}

}  // namespace
