/*
 * Drives the pet's polling, finished chips, dismissals and focus through a controller model whose
 * helper, clock and preferences the test controls. A poll sends "session-pet-live" and the test
 * then supplies the reply, so a test can look at the state while the call is still open. Chips
 * come from comparing one reply with the one before it, which is why most chip tests poll twice.
 * Tests of stored settings write the preferences before they first call pet(). The ten-minute
 * expectations put the clock's start at 2025-03-14T09:30:00Z.
 */
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "app/controller/controller_fixture.h"
#include "models/pet/scheduled_job_run.h"

namespace {

// A finished Claude session as the pet stores it.
PetCompletion storedClaudeChip(const QString& id, const QString& sessionId, const QString& name,
                               const QString& workspace, const QDateTime& finishedAt) {
    // Fields not assigned here, such as seen, keep PetCompletion's own defaults.
    PetCompletion chip;
    chip.id = id;
    chip.sessionId = sessionId;
    chip.name = name;
    chip.provider = QStringLiteral("claude");
    chip.workspace = workspace;
    chip.finishedAt = finishedAt;
    return chip;
}

// The defaults let a test name only what matters to it. The default updatedAt is half an hour
// before the clock's start, so such a row is already past the ten minutes a dismissal needs.
struct PetRowFields {
    const char* id;
    const char* state;
    const char* name = "Work";
    const char* updatedAt = "2025-03-14T09:00:00Z";
};

// The helper names a row by the agent's own id; the row's id adds the provider ("claude:s1").
QJsonObject petRowJSON(const PetRowFields& fields) {
    // section() from index 1 keeps everything after the first colon, so "claude:s1" is sent as
    // "s1". An id without a colon would be sent empty.
    return {{"id", QString::fromUtf8(fields.id).section(QLatin1Char(':'), 1)},           {"provider", "claude"},
            {"state", QString::fromUtf8(fields.state)},     {"name", QString::fromUtf8(fields.name)},
            {"updatedAt", QString::fromUtf8(fields.updatedAt)}, {"workspace", "kiv"}};
}

// With no rows this is still a well-formed reply holding an empty array, which says that all
// sessions ended. A reply without "sessions" is a different case and changes nothing.
HelperResult petLiveReply(std::initializer_list<PetRowFields> rows) {
    QJsonArray array;
    for (const PetRowFields& row : rows) array.append(petRowJSON(row));
    return ScriptedHelperRunner::success(*JSONValue::fromJson(QJsonObject{{"sessions", array}}).objectValue());
}

// Decodes the same JSON the helper replies carry, so a row built here gets the provider-prefixed
// id a polled row has and can stand for it in dismissals and in the cached list.
ClaudeSession petRow(const PetRowFields& fields) {
    return ClaudeSession::decode(JSONValue::fromJson(petRowJSON(fields))).value();
}

QStringList petIDs(const QList<ClaudeSession>& rows) {
    QStringList ids;
    for (const ClaudeSession& row : rows) ids << row.id;
    return ids;
}

class PetStateTest : public ControllerFixture {
protected:
    PetState& pet() { return model().pet(); }
    // One poll answered with these rows.
    void poll(std::initializer_list<PetRowFields> rows) {
        // The request has to go out before answer() can supply its result.
        pet().poll.loadPetSessions();
        answer("session-pet-live", petLiveReply(rows));
    }
};

// With nothing stored, the scale generation still reads 2 although no setter ran, so setting up
// the model writes it.
TEST_F(PetStateTest, StartsEnabledWithDefaultsAndMigratesTheCharacterPercent) {
    EXPECT_TRUE(pet().petEnabled.get());
    EXPECT_EQ(pet().petCharacterPercent.get(), 300);
    EXPECT_EQ(pet().petAnimationSpeedPercent.get(), 100);
    EXPECT_EQ(pet().petSize.get(), (PetSize{PetSizePreset::medium, 64}));
    EXPECT_EQ(preferences.storedInteger(PetState::petCharacterScaleGenerationKey), 2);
    EXPECT_EQ(pet().petMotion(), PetMotion::full);
}

TEST_F(PetStateTest, ReadsStoredSettingsAndIgnoresPixelsOfTheWrongType) {
    preferences.setBool(PetState::petEnabledKey, false);
    preferences.setString(PetState::petSizeKey, "custom");
    // The pixels are text where a number is expected. They are not converted: the size becomes
    // custom with the default 64, not 100.
    preferences.setString(PetState::petSizePixelsKey, "100");
    preferences.setBool(PetState::petNoMotionKey, true);
    EXPECT_FALSE(pet().petEnabled.get());
    EXPECT_EQ(pet().petSize.get(), (PetSize{PetSizePreset::custom, 64}));
    EXPECT_EQ(pet().petMotion(), PetMotion::still);
}

TEST_F(PetStateTest, StoredCollectionsLoadOnlyWithBackgroundWork) {
    const PetCompletion chip = storedClaudeChip("claude:s1", "s1", "Work", "kiv", clock.now());
    preferences.setData(PetState::petCompletionsKey, PetCompletion::encodeList({chip}));
    preferences.setDictionary(PetState::petDismissedKey, {{"claude:s2", "2025-03-14T09:00:00Z"}});
    // A model without background work shows neither collection, yet it must leave the stored
    // entries in place, because the model built after destroyModel() has to find one of each.
    EXPECT_TRUE(model(false).pet().petCompletions->isEmpty());
    EXPECT_TRUE(model(false).pet().petDismissals->isEmpty());
    destroyModel();
    EXPECT_EQ(model(true).pet().petCompletions->size(), 1);
    EXPECT_EQ(model(true).pet().petDismissals->stamps().size(), 1);
}

TEST_F(PetStateTest, OffPollOnlyEmptiesTheListAndRunsNoHelper) {
    poll({{"claude:s1", "running"}});
    // Sets the property directly, where setPetEnabled would also store the setting.
    pet().petEnabled.set(false);
    // The opening poll has already called the helper, so the check compares with this count and
    // not with zero.
    const qsizetype runs = callsOf("session-pet-live");
    pet().poll.loadPetSessions();
    EXPECT_TRUE(pet().petSessions->isEmpty());
    EXPECT_EQ(callsOf("session-pet-live"), runs);
}

TEST_F(PetStateTest, SeedsFromTheCachedListAndSkipsWhileTheListLoads) {
    // The idle row is there to be filtered out: only the running session may reach the pet.
    model().sessionList().claudeSessions.set({petRow({"claude:s1", "running"}), petRow({"claude:idle", "idle"})});
    // While the session list loads, the cached rows are enough for the pet, so no helper call is
    // made and nothing is left in flight.
    model().sessionList().claudeSessionsLoading.set(true);
    pet().poll.loadPetSessions();
    EXPECT_EQ(petIDs(pet().petSessions.get()), QStringList{"claude:s1"});
    EXPECT_EQ(callsOf("session-pet-live"), 0);
    EXPECT_FALSE(pet().poll.petPollInFlight());
}

TEST_F(PetStateTest, EmptyPetPollsEvenWhileTheListLoadsAndSkipsWhileInFlight) {
    model().sessionList().claudeSessionsLoading.set(true);
    pet().poll.loadPetSessions();
    // The first call is still unanswered, so this one must not start another; the count stays at
    // 1.
    pet().poll.loadPetSessions();
    EXPECT_EQ(callsOf("session-pet-live"), 1);
    answer("session-pet-live", petLiveReply({{"claude:s1", "running"}}));
    EXPECT_FALSE(pet().poll.petPollInFlight());
    EXPECT_EQ(petIDs(pet().petSessions.get()), QStringList{"claude:s1"});
}

TEST_F(PetStateTest, FailedAndMalformedRepliesChangeNothing) {
    poll({{"claude:s1", "running"}});
    // A refusal, a success without "sessions", and a "sessions" that is text. If one of them were
    // read as an empty list, s1 would count as finished, leave the list and turn into a chip.
    const HelperResult replies[] = {
        refusal("server down"),
        ScriptedHelperRunner::success({}),
        ScriptedHelperRunner::success(*JSONValue::fromJson(QJsonObject{{"sessions", "none"}}).objectValue()),
    };
    for (const HelperResult& reply : replies) {
        pet().poll.loadPetSessions();
        answer("session-pet-live", reply);
        EXPECT_EQ(petIDs(pet().petSessions.get()), QStringList{"claude:s1"});
        EXPECT_TRUE(pet().petCompletions->isEmpty());
        // A failed poll must clear the flag too, or later polls would be skipped as if one were
        // still open.
        EXPECT_FALSE(pet().poll.petPollInFlight());
    }
}

TEST_F(PetStateTest, AFinishedSessionBecomesAChipAndPlaysTheCompletionForTwoSeconds) {
    poll({{"claude:s1", "running"}});
    poll({});
    // Stops the test here if there is no chip, since first() needs a list that is not empty.
    ASSERT_EQ(pet().petCompletions->size(), 1);
    EXPECT_EQ(pet().petCompletions->first().id, "claude:s1");
    EXPECT_TRUE(pet().petCompleting.get());
    EXPECT_TRUE(preferences.dataValue(PetState::petCompletionsKey).has_value());
    // The two steps fall on either side of the two seconds: 1.9 is still playing, 1.9 + 0.2 = 2.1
    // is over.
    clock.advance(1.9);
    EXPECT_TRUE(pet().petCompleting.get());
    clock.advance(0.2);
    EXPECT_FALSE(pet().petCompleting.get());
}

TEST_F(PetStateTest, AChipWhileAnotherSessionRunsDoesNotAnimate) {
    poll({{"claude:s1", "running"}, {"claude:s2", "running"}});
    // s1 ends and gets its chip, but s2 is still running, and that alone keeps the completion
    // animation from starting.
    poll({{"claude:s2", "running"}});
    EXPECT_EQ(pet().petCompletions->size(), 1);
    EXPECT_FALSE(pet().petCompleting.get());
}

TEST_F(PetStateTest, KeepWarmAndDroppedSessionsMakeNoChip) {
    clock.advance(3600);
    poll({{"claude:s1", "running"}, {"claude:s2", "idle", "Work", "2025-03-14T09:00:00Z"}});
    // Both ids are in both replies: s1 keeps running and only its name changes, and s2 is idle
    // each time. Neither goes from running to ended, so there is nothing to make a chip from.
    poll({{"claude:s1", "running", "ready"}, {"claude:s2", "idle", "Work", "2025-03-14T09:00:00Z"}});
    EXPECT_TRUE(pet().petCompletions->isEmpty());
}

TEST_F(PetStateTest, FirstPollAfterSwitchingOnMakesNoChipsAndDropsLiveOnes) {
    poll({{"claude:s1", "running"}});
    poll({});
    ASSERT_EQ(pet().petCompletions->size(), 1);
    pet().setPetEnabled(false);
    EXPECT_EQ(preferences.storedBool(PetState::petEnabledKey), false);
    // Switching off keeps the chip; it is the next reply that decides about it.
    EXPECT_EQ(pet().petCompletions->size(), 1);
    pet().setPetEnabled(true);
    // Switching on schedules a poll instead of sending it at once. Advancing by zero lets it go
    // out, so that there is a call to answer.
    clock.advance(0);
    // s1 is listed again, as waiting, so it is live and its old chip has to go.
    answer("session-pet-live", petLiveReply({{"claude:s1", "waiting"}}));
    EXPECT_TRUE(pet().petCompletions->isEmpty());
}

TEST_F(PetStateTest, APollAnsweringAfterTheSwitchOffIsDropped) {
    poll({{"claude:s1", "running"}});
    pet().poll.loadPetSessions();
    pet().setPetEnabled(false);
    // Taken at face value, this empty reply would mean that s1 finished. Because the pet went off
    // while the call was open, it must make no chip and leave no list to compare with, but it
    // still has to clear the in-flight flag.
    answer("session-pet-live", petLiveReply({}));
    EXPECT_TRUE(pet().petSessions->isEmpty());
    EXPECT_FALSE(pet().poll.lastAuthoritativeRaw());
    EXPECT_TRUE(pet().petCompletions->isEmpty());
    EXPECT_FALSE(pet().poll.petPollInFlight());

    // The first poll after switching back on only takes stock: the session that ended meanwhile
    // makes no chip.
    pet().setPetEnabled(true);
    clock.advance(0);
    answer("session-pet-live", petLiveReply({}));
    EXPECT_TRUE(pet().petCompletions->isEmpty());
}

TEST_F(PetStateTest, FocusStaysWhileTheSessionHasAChip) {
    poll({{"claude:s1", "running"}, {"claude:s2", "waiting"}});
    pet().petFocusID.set("claude:s1");
    // s1 ends from running and leaves a chip, which is enough to hold the focus although the
    // session is no longer live.
    poll({{"claude:s2", "waiting"}});
    EXPECT_EQ(pet().petFocusID.get(), "claude:s1");
    pet().petFocusID.set("claude:s2");
    // s2 ends from waiting, so no chip takes its place and the focus is cleared.
    poll({});
    EXPECT_EQ(pet().petFocusID.get(), std::nullopt);
}

TEST_F(PetStateTest, DroppingNeedsTenIdleMinutesAndEndsWhenTheSessionChanges) {
    poll({{"claude:s1", "idle", "Work", "2025-03-14T09:21:00Z"}, {"claude:s2", "running"}});
    // Idle rows are not shown by the poll; drop against the last list applied.
    const ClaudeSession nineMinutes = petRow({"claude:s1", "waiting", "Work", "2025-03-14T09:21:00Z"});
    // At 09:30 this row has been unchanged for exactly ten minutes, and the limit is inclusive;
    // the 09:21 row is one minute short.
    const ClaudeSession tenMinutes = petRow({"claude:s1", "waiting", "Work", "2025-03-14T09:20:00Z"});
    EXPECT_FALSE(pet().dismissals.canDismissPetSession(nineMinutes));
    EXPECT_TRUE(pet().dismissals.canDismissPetSession(tenMinutes));
    // Brings the waiting row into the pet's list first, so that the dismissal has something to
    // remove.
    poll({{"claude:s1", "waiting", "Work", "2025-03-14T09:20:00Z"}});
    pet().dismissals.dismissPetSession(tenMinutes);
    EXPECT_TRUE(pet().petSessions->isEmpty());
    EXPECT_EQ(preferences.dictionaryValue(PetState::petDismissedKey)->size(), 1);
    // The time moved from 09:20 to 09:29, so the session has changed since it was dropped and the
    // dismissal no longer hides it.
    poll({{"claude:s1", "waiting", "Work", "2025-03-14T09:29:00Z"}});
    EXPECT_EQ(petIDs(pet().petSessions.get()), QStringList{"claude:s1"});
}

TEST_F(PetStateTest, RestoreBringsDroppedSessionsBackAndWithoutStampsWritesNothing) {
    // With no dismissals to undo, the key must not even be created with an empty dictionary.
    pet().dismissals.restorePetDismissals();
    EXPECT_FALSE(preferences.contains(PetState::petDismissedKey));
    poll({{"claude:s1", "waiting", "Work", "2025-03-14T09:00:00Z"}});
    pet().dismissals.dismissPetSession(pet().petSessions->first());
    // No poll follows, so the row has to come back from the list the pet already holds.
    pet().dismissals.restorePetDismissals();
    EXPECT_EQ(petIDs(pet().petSessions.get()), QStringList{"claude:s1"});
}

TEST_F(PetStateTest, StoredDismissalsWithOneNonTextValueLoadEmpty) {
    // A single value that is not text rejects the whole dictionary, so the valid s1 entry is not
    // loaded either.
    preferences.setDictionary(PetState::petDismissedKey, {{"claude:s1", "2025"}, {"claude:s2", 3}});
    pet().dismissals.loadPetDismissals();
    EXPECT_TRUE(pet().petDismissals->isEmpty());
}

TEST_F(PetStateTest, StoredChipsLoadCappedFreshAndWithoutPlaceholders) {
    QList<PetCompletion> stored;
    // Ten chips one minute apart, newest first. The cap of eight keeps s0 to s7 and cuts s8 and
    // s9.
    for (int i = 0; i < 10; ++i)
        stored << storedClaudeChip(QStringLiteral("claude:s%1").arg(i), QStringLiteral("s%1").arg(i), "W", "kiv",
                                   clock.now().addSecs(-i * 60));
    // This chip has neither name nor workspace, and the last one below has no session id. Both
    // finished just now, so age is not what keeps them out.
    stored << storedClaudeChip("claude:a", "a", "", "", clock.now());
    stored << storedClaudeChip("claude:old", "old", "", "", clock.now().addSecs(-14401));
    stored << storedClaudeChip("claude:empty", "", "", "", clock.now());
    preferences.setData(PetState::petCompletionsKey, PetCompletion::encodeList(stored));
    pet().completions.loadPetCompletions();
    ASSERT_EQ(pet().petCompletions->size(), 8);
    EXPECT_EQ(pet().petCompletions->first().id, "claude:s0");
    EXPECT_EQ(pet().petCompletions->last().id, "claude:s7");
}

TEST_F(PetStateTest, ClearingTheLastChipClosesTheFinishedList) {
    poll({{"claude:s1", "running"}, {"claude:s2", "running"}});
    poll({});
    pet().petCompletionsExpanded.set(true);
    // Two chips exist, so the first clearing leaves the list open and only the second closes it.
    // first() is read again each time because the list has shrunk.
    pet().completions.clearPetCompletion(pet().petCompletions->first());
    EXPECT_TRUE(pet().petCompletionsExpanded.get());
    pet().completions.clearPetCompletion(pet().petCompletions->first());
    EXPECT_FALSE(pet().petCompletionsExpanded.get());
}

TEST_F(PetStateTest, OpeningASessionFocusesMarksSeenAndRoutesTheActivityWindow) {
    poll({{"claude:s1", "running"}});
    poll({});
    // The live list is empty by now, so petSession() has to find the finished session through its
    // chip.
    pet().openPetSessionInControl(*pet().petSession("claude:s1"));
    EXPECT_TRUE(pet().petCompletions->first().seen);
    EXPECT_EQ(pet().petFocusID.get(), "claude:s1");
    EXPECT_EQ(model().core().activityOpenSessionID.get(), "claude:s1");
    EXPECT_EQ(model().core().activityOpenSection.get(), ActivitySection::sessions);
}

}  // namespace
