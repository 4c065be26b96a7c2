/*
 * Puts an activity window into fixed states of naming held voice samples: a group being named, a
 * discard to confirm, a review, two results and a history. Small builders assemble JSON objects,
 * which are decoded or wrapped into the types the model holds. Every public function starts from
 * the same filled card, directly or by way of the result helper, and then replaces single values.
 * That order matters, because filling the card overwrites the result, the batches and the message.
 * Identifiers such as "g1" and the session names recur across the builders and have to keep
 * matching.
 */
#include "galleries/activity/held_voice_pages.h"

#include <QCheckBox>

#include "activity/activity_window.h"
#include "activity/speakers/speakers_section_body.h"
#include "controller/voices/held_voice_state.h"

namespace {

// Session and chunk index together name one sample; the group members and the loose samples are
// both built from this pair.
JSONObject galleryHeldSample(const char* session, int chunk) {
    return JSONObject{{"sessionId", session}, {"chunkIndex", JSONValue(chunk)}};
}

// The tier is "high" whatever similarity is passed, so a caller that needs another tier has to set
// it itself.
JSONObject galleryHeldSuggested(const char* session, int chunk, const char* name, double similarity, int agreeing,
                                bool ownerCaution = false) {
    JSONObject sample = galleryHeldSample(session, chunk);
    sample.insert(QStringLiteral("suggestion"), JSONObject{{"name", name},
                                                           {"similarity", JSONValue(similarity)},
                                                           {"tier", "high"},
                                                           {"agreeing", JSONValue(agreeing)},
                                                           {"ownerCaution", JSONValue(ownerCaution)}});
    return sample;
}

// The JSON must be something HeldVoiceGroup::decode accepts, because its result is dereferenced
// directly. The same holds for the samples and batches decoded below.
HeldVoiceGroup galleryHeldGroup(const char* id, JSONArray members, JSONArray sessions, JSONObject suggestion) {
    return *HeldVoiceGroup::decode(JSONValue(JSONObject{
        {"id", id}, {"members", std::move(members)}, {"sessions", std::move(sessions)}, {"suggestion", std::move(suggestion)}}));
}

VoiceDirectoryPerson galleryHeldVoice(const char* name, qint64 embeddings) {
    VoiceDirectoryPerson person;
    person.name = QString::fromUtf8(name);
    person.embeddings = embeddings;
    return person;
}

// The Samples to review tab with two groups and two loose samples, as the loads would leave it.
void galleryHeldShowCard(ActivityWindow& window) {
    window.select(ActivitySection::speakers);
    // The section is selected first, because its body is looked up inside the window's content. If
    // no such body is found, only the choice of tab is skipped and the model is still filled.
    if (auto* body = window.contentView()->findChild<SpeakersSectionBody*>()) body->chooseSubview(SpeakerSubview::samples);
    ControllerModel& model = window.windowModel();
    // Two of the names begin with "Grace", so the text typed in galleryHeldCard() fits more than
    // one voice.
    model.voices().voiceDirectory.set({galleryHeldVoice("Ada Lovelace", 12), galleryHeldVoice("Grace Hopper", 41),
                                       galleryHeldVoice("Grace Park", 3)});
    HeldVoiceState& held = model.heldVoices();
    held.extAudioLoading.set(false);
    held.heldGroupsState.set(QStringLiteral("ready"));
    // These counts are set by hand, not derived from the lists below, which hold seven samples:
    // three and two in the groups and two loose ones.
    held.heldGroupsSamples.set(9);
    held.heldGroupsEmbedded.set(9);
    held.heldGroupsPending.set(1);
    held.heldNamingAvailable.set(true);
    // The groups differ in what their suggestion carries: the first has a tier and agreement of 3
    // of 4, the second has neither but asks for owner caution. The session list names each session
    // once, so the first group's three members give two sessions.
    held.heldGroups.set(
        {galleryHeldGroup("g1",
                          JSONArray{galleryHeldSample("meeting_1712345678901", 3), galleryHeldSample("meeting_1712345678901", 7),
                                    galleryHeldSample("meeting_1712999999999", 2)},
                          JSONArray{"meeting_1712345678901", "meeting_1712999999999"},
                          JSONObject{{"name", "Ada Lovelace"}, {"similarity", JSONValue(0.875)}, {"tier", "high"},
                                     {"agreeing", JSONValue(3)}, {"of", JSONValue(4)}}),
         galleryHeldGroup("g2", JSONArray{galleryHeldSample("meeting_1713000000000", 1), galleryHeldSample("meeting_1713000000000", 4)},
                          JSONArray{"meeting_1713000000000"},
                          JSONObject{{"name", "Grace Hopper"}, {"similarity", JSONValue(0.64)}, {"ownerCaution", JSONValue(true)}})});
    // One loose sample has a suggestion, for a name that is not in the voice directory, and the
    // other has none.
    held.heldLoose.set({*HeldSampleRef::decode(JSONValue(galleryHeldSuggested("meeting_1713100000000", 5, "Linus", 0.71, 2))),
                        *HeldSampleRef::decode(JSONValue(galleryHeldSample("voice-import-7", 0)))});
    held.heldNamingBatches.set({*HeldNamingBatch::decode(
        JSONValue(JSONObject{{"batchId", "b1"}, {"status", "interrupted"}, {"speaker", "Ada Lovelace"}}))});
    // A receipt wraps its JSON object directly, with no decoding step in between.
    held.heldNamingResult.set(HeldNamingReceipt(JSONObject{{"kind", "applied"}, {"undoHandle", "u1"}}));
    held.addVoiceResult.set(QStringLiteral("2 samples enrolled · 5 segments labelled."));
}

// Gives one meeting with many fields and one with few, both with the status passed in. The same
// list serves the review and both results.
JSONArray galleryHeldMeetings(const char* status, bool playback) {
    JSONArray rows;
    // Gives chunks 3 to 8 at positions 10 to 15. These are exactly the named chunks (3, 7) and the
    // wider ones (4, 5, 6, 8) of the first meeting, so a change to one list needs the others
    // changed too.
    for (int position = 0; position < 6; ++position)
        rows << JSONObject{{"sessionId", "meeting_1712345678901"}, {"chunkIndex", JSONValue(3 + position)},
                           {"position", JSONValue(10 + position)}};
    // Only the first copy's receipt follows `status`; the search index stays pending with an
    // error, so even an applied result shows a copy that lags behind.
    JSONObject first{{"sessionId", "meeting_1712345678901"},
                     {"status", status},
                     {"namedChunks", JSONArray{JSONValue(3), JSONValue(7)}},
                     {"widerChunks", JSONArray{JSONValue(4), JSONValue(5), JSONValue(6), JSONValue(8)}},
                     {"roomRisk", JSONValue(true)},
                     {"widerScores", JSONArray{JSONObject{{"chunkIndex", JSONValue(4)}, {"similarity", JSONValue(0.845)}}}},
                     {"receipts", JSONArray{JSONObject{{"copy", "meetings.db"}, {"status", status}},
                                            JSONObject{{"copy", "search index"}, {"status", "pending"}, {"error", "locked by a sync"}}}}};
    // The rows are added only on request: the review asks for them, the results do not.
    if (playback) first.insert(QStringLiteral("playback"), rows);
    JSONObject second{{"sessionId", "meeting_1712999999999"}, {"status", status}, {"namedChunks", JSONArray{JSONValue(2)}},
                      {"labelsNewerThanGraph", JSONValue(true)}};
    return JSONArray{first, second};
}

// The first outcome succeeded in every part. The second was enrolled and its audio deleted, but it
// has no label status and gives a reason instead.
JSONArray galleryHeldOutcomes() {
    return JSONArray{JSONObject{{"sessionId", "meeting_1712345678901"}, {"chunkIndex", JSONValue(3)}, {"status", "applied"},
                                {"enrollmentStatus", "enrolled"}, {"labelStatus", "labelled"}, {"audioStatus", "deleted"}},
                     JSONObject{{"sessionId", "meeting_1712999999999"}, {"chunkIndex", JSONValue(2)},
                                {"status", "no_transcript_position"}, {"enrollmentStatus", "enrolled"},
                                {"audioStatus", "deleted"}, {"reason", "The transcript had no segment at this time."}}};
}

// The card has to be filled first, since it sets a short result of its own that would otherwise
// replace `details`.
void galleryHeldOpenResult(ActivityWindow& window, JSONObject details) {
    galleryHeldShowCard(window);
    window.windowModel().heldVoices().heldNamingResult.set(HeldNamingReceipt(details));
    window.windowState().heldNaming.heldNamingResultOpen = true;
    window.windowStateChanged();
}

}  // namespace

void galleryHeldCard(ActivityWindow& window) {
    galleryHeldShowCard(window);
    // Has to be the id of a group set by galleryHeldShowCard(); "g1" is the one suggested as Ada
    // Lovelace, while the typed name below says something else.
    window.windowModel().heldVoices().namingHeldGroup.set(QStringLiteral("g1"));
    window.windowState().heldNaming.heldGroupName = QStringLiteral("Grace");
    window.windowStateChanged();
}

void galleryHeldDiscard(ActivityWindow& window) {
    galleryHeldShowCard(window);
    window.windowState().heldNaming.confirmingHeldDiscard = QStringLiteral("g2");
    // Clears the message that galleryHeldShowCard() left, so that the confirmation stands without
    // it.
    window.windowModel().heldVoices().addVoiceResult.set(std::nullopt);
}

void galleryHeldReview(ActivityWindow& window) {
    galleryHeldShowCard(window);
    HeldVoiceState& held = window.windowModel().heldVoices();
    // Taken from the model's own clock, not the system's, so the preview has ten minutes left by
    // the time the window itself goes by. It is passed on in milliseconds.
    const QDateTime expires = window.windowModel().clock().now().addSecs(600);
    held.heldNamingPreview.set(HeldNamingReceipt(JSONObject{
        {"kind", "preview"},
        {"speaker", "Ada Lovelace"},
        {"previewHash", QString(64, QLatin1Char('c'))},
        {"expiresAt", JSONValue(double(expires.toMSecsSinceEpoch()))},
        {"owner", JSONValue(true)},
        {"requiresListening", JSONValue(true)},
        {"members", JSONArray{JSONObject{{"sessionId", "meeting_1712345678901"}, {"chunkIndex", JSONValue(3)}, {"status", "ready"}},
                              JSONObject{{"sessionId", "meeting_1712999999999"}, {"chunkIndex", JSONValue(2)},
                                         {"status", "no_transcript_position"}}}},
        {"meetings", galleryHeldMeetings("ready", true)}}));
    // Goes with the `owner` flag in the preview above: the acknowledgement is already given when
    // the review opens.
    held.heldNamingOwnerAck.set(true);
    held.heldNamingShowReview.set(true);
}

// The numbers agree with the other data: two outcomes are enrolled and deleted, and the 12
// embeddings Ada Lovelace has in the directory plus these 2 make 14.
void galleryHeldResultApplied(ActivityWindow& window) {
    galleryHeldOpenResult(window, JSONObject{{"kind", "applied"},
                                             {"speaker", "Ada Lovelace"},
                                             {"enrolled", JSONValue(2)},
                                             {"deleted", JSONValue(2)},
                                             {"profileEmbeddings", JSONValue(14)},
                                             {"undoHandle", "u1"},
                                             {"lockMode", "standalone"},
                                             {"meetings", galleryHeldMeetings("applied", false)},
                                             {"members", galleryHeldOutcomes()}});
}

// Carries an error and reverted meetings but no outcomes for single members, and it keeps its undo
// handle although the batch counts as undone.
void galleryHeldResultUndonePartial(ActivityWindow& window) {
    galleryHeldOpenResult(window, JSONObject{{"kind", "undone"},
                                             {"speaker", "Ada Lovelace"},
                                             {"partial", JSONValue(true)},
                                             {"undoHandle", "u1"},
                                             {"error", "One copy was locked; its labels stay until the next sync."},
                                             {"meetings", galleryHeldMeetings("reverted", false)}});
}

void galleryHeldHistory(ActivityWindow& window) {
    galleryHeldShowCard(window);
    // The status goes to the batch and to its one meeting alike, so the two cannot disagree.
    const auto batch = [](const char* id, const char* status, const char* speaker, bool handle) {
        JSONObject fields{{"batchId", id}, {"status", status}, {"speaker", speaker},
                          {"meetings", JSONArray{JSONObject{{"sessionId", "meeting_1712345678901"}, {"status", status},
                                                            {"namedChunks", JSONArray{JSONValue(3)}}}}}};
        // The handle is derived from the batch id, so it is distinct for each batch: "b1" gives
        // "u-b1".
        if (handle) fields.insert(QStringLiteral("undoHandle"), QStringLiteral("u-") + QString::fromUtf8(id));
        return *HeldNamingBatch::decode(JSONValue(fields));
    };
    HeldVoiceState& held = window.windowModel().heldVoices();
    // Replaces the single interrupted batch from galleryHeldShowCard() with one batch for each of
    // three statuses.
    held.heldNamingBatches.set({batch("b1", "interrupted", "Ada Lovelace", true), batch("b2", "applied", "Grace Hopper", true),
                                batch("b3", "reverted", "Linus", true)});
    held.addVoiceResult.set(QStringLiteral("3 segments restored. Voice samples stay enrolled; deleted audio stays deleted."));
    window.windowState().heldNaming.heldNamingHistoryOpen = true;
    window.windowStateChanged();
}
