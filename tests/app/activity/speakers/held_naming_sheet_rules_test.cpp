// The held-naming sheets' decisions as tables: a meeting card's counts, note and match scores, the
// review sheet's counts, placeholder and expiry line, the result's title, counts and per-sample
// lines, and the history cards' tags and buttons by batch status.
#include <gtest/gtest.h>

#include "activity/speakers/held/held_naming_sheet_rules.h"
#include "support-app/printers.h"

using namespace held_naming;

namespace {

// The result of decode() is dereferenced unchecked, so the given fields must make a meeting that
// decodes once the sessionId is added.
HeldNamingMeeting sheetRulesMeeting(JSONObject fields) {
    fields.insert(QStringLiteral("sessionId"), QStringLiteral("m1"));
    return *HeldNamingMeeting::decode(JSONValue(fields));
}

// A status of nullopt leaves the key out altogether, which is how the history table gets a batch
// of unknown status. The handle is likewise present or absent, never empty.
HeldNamingBatch sheetRulesBatch(std::optional<const char*> status, bool handle) {
    JSONObject fields{{"batchId", "b1"}};
    if (status) fields.insert(QStringLiteral("status"), QString::fromUtf8(*status));
    if (handle) fields.insert(QStringLiteral("undoHandle"), QStringLiteral("u-1"));
    return *HeldNamingBatch::decode(JSONValue(fields));
}

}  // namespace

TEST(HeldNamingSheetRules, AMeetingCardCountsWithoutSingularsAndNotesAMissingWiderMatchOnlyInAPreview) {
    // Two entries in namedChunks give "2 named", labelled gives the 2 transcript positions, and
    // the absent wider matches count as 0. That 0 is also what calls for the note.
    const HeldNamingMeeting ready = sheetRulesMeeting(
        {{"status", "ready"}, {"namedChunks", JSONArray{JSONValue(1), JSONValue(2)}}, {"labelled", JSONValue(2)}});
    EXPECT_EQ(meetingCounts(ready), QStringLiteral("2 named · 0 wider matches · 2 transcript positions"));
    EXPECT_TRUE(noWiderNote(ready, true));
    EXPECT_FALSE(noWiderNote(ready, false));
    // The status is compared exactly, so "Ready" with a capital does not count as ready.
    EXPECT_FALSE(noWiderNote(sheetRulesMeeting({{"status", "Ready"}}), true));
    EXPECT_FALSE(noWiderNote(sheetRulesMeeting({{"status", "applied"}}), true));
    // An id without the "meeting_" form and its number is shown as it stands.
    EXPECT_EQ(meetingLabel(QStringLiteral("abc")), QStringLiteral("abc"));
    // The digits are milliseconds since 1970: 1712345678901 is 19:34:38 UTC on 5 April 2024.
    // Locale and zone are passed in so that the machine's own settings do not change the text.
    EXPECT_EQ(meetingLabel(QStringLiteral("meeting_1712345678901"), QLocale(QLocale::English, QLocale::UnitedStates),
                           QTimeZone::utc()),
              QStringLiteral("Apr 5, 7:34 PM"));
}

TEST(HeldNamingSheetRules, AMatchReadsTheFirstScoreOfItsChunk) {
    // Without a similarity the key is left out, which differs from a score of zero.
    const auto score = [](JSONValue chunk, std::optional<double> similarity) {
        JSONObject entry{{"chunkIndex", std::move(chunk)}};
        if (similarity) entry.insert(QStringLiteral("similarity"), JSONValue(*similarity));
        return JSONValue(entry);
    };
    // The entries cover one rule each: 12.7 is found as chunk 12, the first entry for chunk 4 has
    // no score and hides the later 0.9, and the text "7" is not taken as a chunk number. The
    // percentages round half up, 84.5 to 85 and 12.5 to 13.
    const HeldNamingMeeting meeting = sheetRulesMeeting(
        {{"widerScores", JSONArray{score(JSONValue(12.7), 0.845), score(JSONValue(4), std::nullopt),
                                   score(JSONValue(4), 0.9), score(JSONValue("7"), 0.5), score(JSONValue(9), 0.125)}}});
    EXPECT_EQ(matchSimilarity(meeting, 12), QStringLiteral("Sounds like · 85%"));
    EXPECT_EQ(matchSimilarity(meeting, 4), QStringLiteral("Named sample"));
    EXPECT_EQ(matchSimilarity(meeting, 7), QStringLiteral("Named sample"));
    EXPECT_EQ(matchSimilarity(meeting, 9), QStringLiteral("Sounds like · 13%"));
    // A widerScores value that is not a list reads as no scores at all.
    EXPECT_EQ(matchSimilarity(sheetRulesMeeting({{"widerScores", "none"}}), 9), QStringLiteral("Named sample"));
    EXPECT_EQ(matchButtonTitle(false, 4), QStringLiteral("Listen · chunk 4"));
    EXPECT_EQ(matchButtonTitle(true, 4), QStringLiteral("Stop"));
    EXPECT_EQ(listenAllTitle(6), QStringLiteral("Listen to all 6 segments"));
}

TEST(HeldNamingSheetRules, TheReviewSheetSaysWhatItWaitsForAndWhenThePreviewExpires) {
    // While a preview is being prepared, an earlier refusal is not shown, even though its text is
    // still passed in.
    EXPECT_EQ(reviewPlaceholder(true, QStringLiteral("Naming refused (409)")), QStringLiteral("Preparing a fresh preview…"));
    EXPECT_EQ(reviewPlaceholder(false, std::nullopt), QStringLiteral("Preview unavailable. Close and try again."));
    EXPECT_EQ(reviewPlaceholder(false, QStringLiteral("Naming refused (409)")), QStringLiteral("Naming refused (409)"));
    // Each of the three counts picks its own singular or plural, and zero takes the plural.
    EXPECT_EQ(reviewCounts(1, 1, 1), QStringLiteral("1 held sample eligible · 1 transcript segment in 1 meeting"));
    EXPECT_EQ(reviewCounts(0, 0, 0), QStringLiteral("0 held samples eligible · 0 transcript segments in 0 meetings"));
    EXPECT_EQ(reviewCounts(3, 12, 2), QStringLiteral("3 held samples eligible · 12 transcript segments in 2 meetings"));
    // With nothing to report there is no line at all, rather than one that counts zero.
    EXPECT_EQ(noTranscriptLine(0), std::nullopt);
    EXPECT_EQ(noTranscriptLine(1), QStringLiteral("1 samples have no transcript position. They can help the voice profile "
                                                  "without adding transcript labels."));
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    // Thirty seconds after 15:42 is still 15:42 in a short time style, so the expected text can
    // name 3:42.
    const QDateTime now(QDate(2026, 5, 2), QTime(15, 42), QTimeZone::utc());
    EXPECT_EQ(expiryLine(std::nullopt, now, english, QTimeZone::utc()),
              QStringLiteral("Preview expiration unavailable. Preview again."));
    // The locale's short time style, whatever space it puts before the day half.
    const QString expires = expiryLine(now.addSecs(30), now, english, QTimeZone::utc());
    EXPECT_TRUE(expires.startsWith(QStringLiteral("Preview expires at 3:42"))) << expires.toStdString();
    EXPECT_TRUE(expires.endsWith(QStringLiteral("PM. If a meeting changes, preview again."))) << expires.toStdString();
    // An expiry equal to the present moment already counts as expired.
    EXPECT_EQ(expiryLine(now, now, english, QTimeZone::utc()),
              QStringLiteral("This preview expired. Choose Preview name to refresh it."));
    // The name is measured after trimming and needs two characters: " a " is three long but leaves
    // one, while "ab" passes. The first argument, when true, turns the button off whatever the
    // name is.
    EXPECT_FALSE(previewNameEnabled(false, QStringLiteral(" a ")));
    EXPECT_TRUE(previewNameEnabled(false, QStringLiteral("ab")));
    EXPECT_FALSE(previewNameEnabled(true, QStringLiteral("Ada")));
}

TEST(HeldNamingSheetRules, TheResultTellsWhatAnApplyOrAnUndoDid) {
    // A counts value of nullopt means that resultCounts() must give no line, as for a receipt that
    // is only a preview.
    struct Case {
        JSONObject details;
        const char* title;
        std::optional<const char*> counts;
    };
    // In an undo, the labelled numbers are summed by meeting status: the reverted meeting gives 3
    // restored and the one still applied gives 1 remaining.
    const JSONArray restored{JSONObject{{"sessionId", "m1"}, {"status", "reverted"}, {"labelled", JSONValue(3)}},
                             JSONObject{{"sessionId", "m2"}, {"status", "applied"}, {"labelled", JSONValue(1)}}};
    // The cases with only a kind show the defaults: every count falls to 0 and a missing speaker
    // reads "Voice". The partial flag alone changes the title of an undo.
    const Case cases[] = {
        {{{"kind", "undone"}, {"partial", JSONValue(true)}, {"meetings", restored}},
         "Some labels still need review",
         "3 segments restored · 1 remains labelled by this naming"},
        {{{"kind", "undone"}}, "Labels restored", "0 segments restored · 0 remain labelled by this naming"},
        {{{"kind", "applied"}}, "Naming Voice", "0 samples enrolled · 0 segments labelled · 0 audio samples deleted"},
        {{{"kind", "applied"},
          {"speaker", "Ada"},
          {"enrolled", JSONValue(1)},
          {"deleted", JSONValue(1)},
          {"meetings", JSONArray{JSONObject{{"sessionId", "m1"}, {"status", "applied"}, {"labelled", JSONValue(1)}}}}},
         "Naming Ada",
         "1 sample enrolled · 1 segment labelled · 1 audio sample deleted"},
        {{{"kind", "preview"}, {"speaker", "Bo"}}, "Naming Bo", std::nullopt},
    };
    for (const Case& entry : cases) {
        const HeldNamingReceipt receipt(entry.details);
        EXPECT_EQ(resultTitle(receipt), QString::fromUtf8(entry.title));
        // The expected text becomes an optional QString, so a missing line and an empty one stay
        // different in the comparison.
        EXPECT_EQ(resultCounts(receipt), entry.counts ? std::optional<QString>(QString::fromUtf8(*entry.counts)) : std::nullopt);
    }
    EXPECT_EQ(profileLine(HeldNamingReceipt({{"profileEmbeddings", JSONValue(1)}})),
              QStringLiteral("1 voice samples retained in the profile"));
    // A receipt without profileEmbeddings gives no profile line.
    EXPECT_EQ(profileLine(HeldNamingReceipt(JSONObject{})), std::nullopt);
    EXPECT_TRUE(standaloneLock(HeldNamingReceipt({{"lockMode", "standalone"}})));
    EXPECT_FALSE(standaloneLock(HeldNamingReceipt({{"lockMode", "Standalone"}})));
    EXPECT_EQ(outcomesTitle(12), QStringLiteral("Sample outcomes (12)"));
}

TEST(HeldNamingSheetRules, AnOutcomeWithoutATranscriptPositionLeavesOutItsLabels) {
    // Adds the session and chunk that identify a sample, so each case names only the statuses it
    // is about.
    const auto outcome = [](JSONObject fields) {
        fields.insert(QStringLiteral("sessionId"), QStringLiteral("m1"));
        fields.insert(QStringLiteral("chunkIndex"), JSONValue(2));
        return *HeldNamingMemberOutcome::decode(JSONValue(fields));
    };
    // Each of the three parts falls back to "unknown" on its own when its field is missing.
    EXPECT_EQ(outcomeStatus(outcome({})), QStringLiteral("Voice unknown · labels unknown · audio unknown"));
    // The missing position takes the place of the label part, so "skipped" does not appear in the
    // line.
    EXPECT_EQ(outcomeStatus(outcome({{"status", "no_transcript_position"}, {"labelStatus", "skipped"},
                                     {"enrollmentStatus", "enrolled"}, {"audioStatus", "deleted"}})),
              QStringLiteral("enrolled · no transcript position · audio deleted"));
}

TEST(HeldNamingSheetRules, AHistoryCardOffersResumeAndRevertByStatus) {
    struct Case {
        std::optional<const char*> status;
        bool handle;
        const char* tag;
        bool resume;
        std::optional<const char*> revert;
    };
    // Only "interrupted" and "partial" offer Resume, with or without a handle. A revert button
    // needs the handle and is withheld once the status is "reverted". Other statuses are shown in
    // capitals with "Undo labels", so "Interrupted" becomes a plain "INTERRUPTED" without Resume.
    const Case cases[] = {
        {"interrupted", true, "INTERRUPTED NAMING", true, "Revert labels"},
        {"partial", true, "INTERRUPTED NAMING", true, "Revert labels"},
        {"interrupted", false, "INTERRUPTED NAMING", true, std::nullopt},
        {"applied", true, "APPLIED", false, "Undo labels"},
        {"reverted", true, "REVERTED", false, std::nullopt},
        {"undone", true, "UNDONE", false, "Undo labels"},
        {std::nullopt, true, "UNKNOWN", false, "Undo labels"},
        {"Interrupted", true, "INTERRUPTED", false, "Undo labels"},
    };
    for (const Case& entry : cases) {
        const HeldNamingBatch batch = sheetRulesBatch(entry.status, entry.handle);
        EXPECT_EQ(historyTag(batch), QString::fromUtf8(entry.tag));
        EXPECT_EQ(historyResumeShown(batch), entry.resume);
        EXPECT_EQ(historyRevertTitle(batch),
                  entry.revert ? std::optional<QString>(QString::fromUtf8(*entry.revert)) : std::nullopt);
    }
}
