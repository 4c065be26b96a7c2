// Meeting work as the status reply shows it: the sync group from the server's health block and
// from its pending-batch folder on disk, the lifecycle group's copies and defaults, the overlay
// that names finalization and recording, and the lenient integer reader the overlay uses.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "json/reply_members.h"
#include "frame/kiv_control_helper.h"
#include "status/meeting_status.h"
#include "support/manual_helper_clock.h"
#include "support/temp_home.h"

namespace {

using nlohmann::json;
namespace fs = std::filesystem;

// The middle dot that separates the parts of a label, written as an escape so that the expected
// text does not hinge on how the source is encoded.
const std::string kDot = "\u00b7";

// --- jsonInt ------------------------------------------------------------------------------------

TEST(JsonInt, ReadsNumbersAndNothingElse) {
    struct Case {
        const char* text;
        std::optional<std::int64_t> expected;
    };
    // Fractions are cut toward zero, so 3.9 gives 3 and -2.5 gives -2, not -3. The last two
    // numbers, 2^64 - 1 and 1e300, lie beyond a signed 64-bit integer and must give nothing
    // instead of a wrapped or undefined value. Digits in quotes and true are not numbers.
    const Case cases[] = {
        {"3", 3},       {"3.9", 3},      {"-2.5", -2},   {"1.0", 1},      {"\"3\"", std::nullopt},
        {"null", std::nullopt}, {"true", std::nullopt}, {"[1]", std::nullopt}, {"{}", std::nullopt},
        {"18446744073709551615", std::nullopt}, {"1e300", std::nullopt},
    };
    for (const auto& item : cases) {
        const json value = json::parse(item.text);
        EXPECT_EQ(jsonInt(&value), item.expected) << item.text;
    }
    // A null pointer is how a missing member arrives, and it reads the same as a member of the
    // wrong type.
    EXPECT_EQ(jsonInt(nullptr), std::nullopt);
}

// --- overlay ------------------------------------------------------------------------------------

TEST(IdleMeetingWorkOverlay, NamesFinalizationAndRecordingOnlyWhenSyncIsIdle) {
    // The first five values are the arguments of overlayIdleMeetingWork in order. The expected
    // summary holds active, label and blocks.
    struct Case {
        const char* name;
        bool active;
        std::string label;
        bool blocks;
        std::int64_t pending;
        std::int64_t sessions;
        MeetingWorkSummary expected;
    };
    const std::string polishing = "HQ polish 40% (2/5)";
    // Pending finalization turns active on, while a recording sets the block and leaves active
    // off. The counts matter only for an inactive "Idle" label: "Queued" with 3 sessions stays
    // "Queued" and unblocked. With no work to name, an inactive state also loses its block, so a
    // stale true becomes false, whereas an active state keeps the label and block it came with.
    const Case cases[] = {
        {"finalization wins over recording", false, "Idle", false, 1, 2, {true, "Saving to meeting library", true}},
        {"recording blocks without claiming sync", false, "Idle", false, 0, 1, {false, "Recording in progress", true}},
        {"idle drops a stale block", false, "Idle", true, 0, 0, {false, "Idle", false}},
        {"real work is never replaced", true, polishing, true, 1, 0, {true, polishing, true}},
        {"an idle label with more text stays", false, "Idle since 9:00", true, 0, 0, {false, "Idle since 9:00", false}},
        {"an inactive label that reports work stays", false, "Queued", false, 0, 3, {false, "Queued", false}},
        {"an empty idle label reads Idle", false, " \n", false, 0, 0, {false, "Idle", false}},
        {"an empty active label reads Syncing", true, "", true, 0, 0, {true, "Syncing\u2026", true}},
        {"the label is trimmed", false, "  Queued \n", false, 0, 0, {false, "Queued", false}},
        {"negative counts are no work", false, "Idle", false, -1, -4, {false, "Idle", false}},
    };
    for (const auto& item : cases) {
        EXPECT_EQ(overlayIdleMeetingWork(item.active, item.label, item.blocks, item.pending, item.sessions),
                  item.expected)
            << item.name;
    }
}

TEST(IdleMeetingWorkOverlay, ReadsTheDetailsLeniently) {
    // The overlay edits the object in place, so the checks read the same variable. A null session
    // count must count as no sessions.
    json details = {{"meetingSyncActive", false}, {"meetingSyncLabel", "Idle"}, {"meetingSyncBlocksRestart", false},
                    {"meetingFinalizationPending", 1.0}, {"activeTranscriptionSessions", nullptr}};
    applyIdleMeetingWorkOverlay(details);
    EXPECT_EQ(details["meetingSyncLabel"], "Saving to meeting library") << "1.0 counts as 1";

    // Every member but the session count has the wrong type, and the block member is absent. The
    // text "yes" does not count as active and the number 7 does not count as a label, so the state
    // is idle. The quoted "1" counts 0, which leaves the 2 sessions to choose the label and set
    // the block.
    details = {{"meetingSyncActive", "yes"}, {"meetingSyncLabel", 7}, {"meetingFinalizationPending", "1"},
               {"activeTranscriptionSessions", 2}};
    applyIdleMeetingWorkOverlay(details);
    EXPECT_EQ(details["meetingSyncActive"], false);
    EXPECT_EQ(details["meetingSyncLabel"], "Recording in progress") << "a string pending counts 0";
    EXPECT_EQ(details["meetingSyncBlocksRestart"], true);
}

// --- rows and the health block ------------------------------------------------------------------

TEST(MeetingSyncRows, KeepSevenKeysAndDropRowsWithoutAnId) {
    // The first row is complete, the second lacks three members, the next two have an empty or
    // absent id, and the last has a text count and a numeric label.
    const json meetings = json::parse(R"json([
        {"meetingId": "m1", "phase": "hq_polish", "percent": 62, "segmentsDone": 70, "segmentsTotal": 113,
         "chunkFiles": 216, "label": "HQ polish 62% (70/113)"},
        {"meetingId": "m2", "phase": "queued", "chunkFiles": 216},
        {"meetingId": ""},
        {"phase": "queued"},
        {"meetingId": "m3", "percent": 12.5, "segmentsDone": "4", "label": 3}
    ])json");
    // Missing or mistyped numbers become null, never 0, so that unknown stays distinct from none
    // done. A missing phase becomes "pending" and a label that is not text becomes empty. The
    // fractional 12.5 is kept here, unlike the group's own percent, which must be a whole number.
    EXPECT_EQ(meetingSyncRows(meetings), json::parse(R"json([
        {"meetingId": "m1", "phase": "hq_polish", "percent": 62, "segmentsDone": 70, "segmentsTotal": 113,
         "chunkFiles": 216, "label": "HQ polish 62% (70/113)"},
        {"meetingId": "m2", "phase": "queued", "percent": null, "segmentsDone": null, "segmentsTotal": null,
         "chunkFiles": 216, "label": ""},
        {"meetingId": "m3", "phase": "pending", "percent": 12.5, "segmentsDone": null, "segmentsTotal": null,
         "chunkFiles": null, "label": ""}
    ])json"));
}

// Members are built in the order they are declared. The home and the clock have to stay above the
// helper, which is constructed from both, and pendingBatch needs the home as well.
class MeetingSyncTest : public ::testing::Test {
protected:
    TempHome home;
    ManualHelperClock clock;
    KivControlHelper helper{home.environment(), clock};
    fs::path pendingBatch = home.path() / ".kiv-glasses/data/pending-batch";

    // Wraps the block in the health answer's "meeting_sync" member, so a test spells out nothing
    // but the block itself.
    json fromHealth(const json& block) { return meetingSyncStatusFields(helper, json{{"meeting_sync", block}}); }

    fs::path batch(const std::string& name) {
        fs::create_directories(pendingBatch / name);
        return pendingBatch / name;
    }
    static void write(const fs::path& file, const std::string& text) { std::ofstream(file) << text; }
    // The files are empty and named c0.wav, c1.wav and so on. The labels expected below count
    // them, so a chunk is recognised without looking at its content.
    void chunks(const fs::path& folder, int count) {
        for (int index = 0; index < count; ++index) write(folder / ("c" + std::to_string(index) + ".wav"), "");
    }
    // A marker last changed `secondsAgo` before the helper clock's now.
    void marker(const fs::path& folder, double secondsAgo) {
        // Writing comes first because it stamps the file with the real time, which would overwrite
        // a time set earlier.
        write(folder / "_batch_pending.marker", "");
        // The age is measured from the manual clock, since the age of a marker is judged by the
        // helper's time. A negative value puts the marker in the future: -600 is ten minutes
        // ahead.
        const auto when = clock.now() - std::chrono::duration_cast<std::chrono::system_clock::duration>(
                                            std::chrono::duration<double>(secondsAgo));
        // File times may use a clock with a different epoch from the system clock, so the moment
        // is converted rather than assigned.
        fs::last_write_time(folder / "_batch_pending.marker",
                            fs::file_time_type::clock::from_sys(when));
    }
    void progress(const fs::path& folder, const std::string& text) { write(folder / "_batch_progress.json", text); }
};

TEST_F(MeetingSyncTest, TheHealthBlockDecidesWhenItHasABooleanActive) {
    // With nothing but active given, the label falls back to "Syncing…" and the block follows
    // active. The meeting list is present even when empty.
    EXPECT_EQ(fromHealth({{"active", true}}), json::parse(R"json({"meetingSyncActive": true, "meetingSyncPercent": null,
        "meetingSyncLabel": "Syncing…", "meetingSyncBlocksRestart": true, "meetingSyncCount": 0,
        "meetingSyncMeetings": []})json"));

    // A label of blanks counts as missing and falls back to "Idle". The percent is kept although
    // the work is not active.
    const json idle = fromHealth({{"active", false}, {"label", "   "}, {"percent", 40.0}});
    EXPECT_EQ(idle["meetingSyncLabel"], "Idle");
    EXPECT_EQ(idle["meetingSyncBlocksRestart"], false);
    EXPECT_EQ(idle["meetingSyncPercent"], 40) << "an integer-valued percent is kept";
    // A fractional percent is dropped to null instead of being rounded.
    EXPECT_EQ(fromHealth({{"active", true}, {"percent", 40.5}})["meetingSyncPercent"], nullptr);
    // An explicit false is honoured, so the block follows active only when the server does not
    // say.
    EXPECT_EQ(fromHealth({{"active", true}, {"blocksRestart", false}})["meetingSyncBlocksRestart"], false);
    EXPECT_EQ(fromHealth({{"active", true}, {"label", " HQ polish \n"}})["meetingSyncLabel"], "HQ polish");
    // The inner braces make an array of one object and the number 3. A single foreign element
    // discards the whole list, including the valid row.
    EXPECT_EQ(fromHealth({{"active", true}, {"meetings", {{{"meetingId", "a"}}, 3}}})["meetingSyncCount"], 0)
        << "a list with a non-object counts as empty";
}

TEST_F(MeetingSyncTest, CountsEveryMeetingButListsTheFirstTwelve) {
    json meetings = json::array();
    // The count comes from the full list and the rows from its start. With 15 meetings, m0 to m11
    // are listed, so index 11 holds m11 and three meetings appear in the count alone.
    for (int index = 0; index < 15; ++index) meetings.push_back({{"meetingId", "m" + std::to_string(index)}});
    const json fields = fromHealth({{"active", true}, {"meetings", meetings}});
    EXPECT_EQ(fields["meetingSyncCount"], 15);
    ASSERT_EQ(fields["meetingSyncMeetings"].size(), 12u);
    EXPECT_EQ(fields["meetingSyncMeetings"][11]["meetingId"], "m11");
}

TEST_F(MeetingSyncTest, WithoutAUsableBlockThePendingBatchFolderDecides) {
    // The full six-key shape, with an empty list. It is expected both when there is no health
    // answer and when the block's active is not a boolean, as long as the batch folder is missing.
    const json idleWithList = json::parse(R"json({"meetingSyncActive": false, "meetingSyncPercent": null,
        "meetingSyncLabel": "Idle", "meetingSyncBlocksRestart": false, "meetingSyncCount": 0,
        "meetingSyncMeetings": []})json");
    EXPECT_EQ(meetingSyncStatusFields(helper, std::nullopt), idleWithList) << "no folder: idle with an empty list";
    EXPECT_EQ(fromHealth({{"active", 1}}), idleWithList) << "a numeric active is ignored";

    // The unusable block is the same as before; the new batch on disk is what changes the answer.
    // 2 of 5 gives 40, and now the list key is absent, not empty.
    progress(batch("a"), R"json({"segmentsDone": 2, "segmentsTotal": 5})json");
    EXPECT_EQ(fromHealth({{"active", 1}}), json::parse(R"json({"meetingSyncActive": true, "meetingSyncPercent": 40,
        "meetingSyncLabel": "HQ polish 40% (2/5)", "meetingSyncBlocksRestart": true, "meetingSyncCount": 1})json"))
        << "the folder's group has no meeting list";
}

TEST_F(MeetingSyncTest, OneBatchIsLabelledByItsProgressChunksOrMarker) {
    // Arrange fills the single batch folder just before it is read. It is a std::function because
    // the lambdas capture the fixture, which a plain function pointer cannot hold.
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> arrange;
        json percent;
        std::string label;
    };
    // The percent is rounded and held within 0 to 100: 70/113 is 61.9 and gives 62, 1/8 is 12.5
    // and gives 13, 7/5 gives 100 and -3/5 gives 0. The label still shows the raw counts. Without
    // a numeric total above zero there is no percent, and the label falls back to the chunk count,
    // then to "pending". A stale marker does not hide a batch that has chunks.
    const Case cases[] = {
        {"rounded percent", [&](const fs::path& f) { progress(f, R"json({"segmentsDone": 70, "segmentsTotal": 113})json"); },
         62, "HQ polish 62% (70/113)"},
        {"done above total", [&](const fs::path& f) { progress(f, R"json({"segmentsDone": 7, "segmentsTotal": 5})json"); },
         100, "HQ polish 100% (7/5)"},
        {"negative done", [&](const fs::path& f) { progress(f, R"json({"segmentsDone": -3, "segmentsTotal": 5})json"); }, 0,
         "HQ polish 0% (-3/5)"},
        {"a half rounds away from zero",
         [&](const fs::path& f) { progress(f, R"json({"segmentsDone": 1, "segmentsTotal": 8})json"); }, 13,
         "HQ polish 13% (1/8)"},
        {"stale marker and chunks", [&](const fs::path& f) { marker(f, 3600), chunks(f, 216); }, nullptr,
         "HQ polish " + kDot + " 216 chunks"},
        {"one chunk", [&](const fs::path& f) { chunks(f, 1); }, nullptr, "HQ polish " + kDot + " 1 chunk"},
        {"fresh marker only", [&](const fs::path& f) { marker(f, 60); }, nullptr, "HQ polish " + kDot + " pending"},
        {"a marker from the future is fresh", [&](const fs::path& f) { marker(f, -600); }, nullptr,
         "HQ polish " + kDot + " pending"},
        {"no total gives no percent",
         [&](const fs::path& f) { progress(f, R"json({"segmentsDone": 2, "segmentsTotal": 0})json"), chunks(f, 2); },
         nullptr, "HQ polish " + kDot + " 2 chunks"},
        {"a total as text gives no percent",
         [&](const fs::path& f) { progress(f, R"json({"segmentsDone": 2, "segmentsTotal": "5"})json"), marker(f, 1); },
         nullptr, "HQ polish " + kDot + " pending"},
        {"uppercase WAV is no chunk", [&](const fs::path& f) { write(f / "x.WAV", ""), marker(f, 1); }, nullptr,
         "HQ polish " + kDot + " pending"},
    };
    for (const auto& item : cases) {
        // The batch folder of the previous row would otherwise remain and feed its progress,
        // chunks or marker into this one.
        fs::remove_all(pendingBatch);
        item.arrange(batch("one"));
        const json fields = meetingSyncStatusFromPendingBatch(helper);
        EXPECT_EQ(fields["meetingSyncActive"], true) << item.name;
        EXPECT_EQ(fields["meetingSyncPercent"], item.percent) << item.name;
        EXPECT_EQ(fields["meetingSyncLabel"], item.label) << item.name;
        EXPECT_EQ(fields["meetingSyncCount"], 1) << item.name;
        EXPECT_FALSE(fields.contains("meetingSyncMeetings")) << item.name;
    }
}

TEST_F(MeetingSyncTest, AStaleEmptyBatchAndStrayFilesAreNotCounted) {
    // A marker 60 seconds old keeps a batch listed in the table above, while this one at 901
    // seconds does not, so the age limit lies between them. The batch has no chunks or progress to
    // count it by.
    marker(batch("old"), 901);
    // This chunk lies beside the batch folders, not in one, so it belongs to no meeting.
    write(pendingBatch / "loose.wav", "");
    const json fields = meetingSyncStatusFromPendingBatch(helper);
    EXPECT_EQ(fields, json::parse(R"json({"meetingSyncActive": false, "meetingSyncPercent": null,
        "meetingSyncLabel": "Idle", "meetingSyncBlocksRestart": false, "meetingSyncCount": 0})json"));
}

TEST_F(MeetingSyncTest, SeveralBatchesShowTheCountAndTheCombinedPercentOrChunks) {
    // Only the first batch has a percent. The combined figure is 40 and not 20, so a batch without
    // one is left out of the mean instead of counting as 0, and its three chunks do not appear in
    // the label.
    progress(batch("a"), R"json({"segmentsDone": 2, "segmentsTotal": 5})json");
    chunks(batch("b"), 3);
    json fields = meetingSyncStatusFromPendingBatch(helper);
    EXPECT_EQ(fields["meetingSyncPercent"], 40);
    EXPECT_EQ(fields["meetingSyncLabel"], "2 meetings syncing " + kDot + " 40%");
    EXPECT_EQ(fields["meetingSyncCount"], 2);

    // With no percent in either batch, the label adds up the chunks: 1 and 2 give 3.
    fs::remove_all(pendingBatch);
    chunks(batch("a"), 1);
    chunks(batch("b"), 2);
    fields = meetingSyncStatusFromPendingBatch(helper);
    EXPECT_EQ(fields["meetingSyncPercent"], nullptr);
    EXPECT_EQ(fields["meetingSyncLabel"], "2 meetings syncing " + kDot + " 3 chunks");
}

TEST_F(MeetingSyncTest, TheCombinedPercentTruncatesTheMean) {
    // The mean of 33 and 40 is 36.5, which is cut to 36. A single batch would round its half up,
    // so the two paths must not share one rounding step.
    progress(batch("a"), R"json({"segmentsDone": 33, "segmentsTotal": 100})json");
    progress(batch("b"), R"json({"segmentsDone": 40, "segmentsTotal": 100})json");
    EXPECT_EQ(meetingSyncStatusFromPendingBatch(helper)["meetingSyncPercent"], 36);
}

// --- lifecycle group ----------------------------------------------------------------------------

TEST(MeetingLifecycle, DefaultsWithoutTheBlock) {
    const json defaults = meetingLifecycleStatusFields(std::nullopt);
    // Pins the size of the group, so a key added to or removed from the defaults has to be matched
    // here as well.
    EXPECT_EQ(defaults.size(), 22u);
    for (const auto& [key, value] : defaults.items()) {
        // Keys named in neither of these two lists are expected to be null. A new count or flag
        // therefore has to be entered here, or the loop will demand null for it.
        const bool numeric = key == "earlyMeetingSyncPendingCount" || key == "progressiveHqSealedDone" ||
                             key == "progressiveHqSealedTotal" || key == "meetingFinalizationPending" ||
                             key == "meetingFinalizationFailed" || key == "meetingFinalizationMalformed";
        const bool flag = key == "earlyMeetingSyncInFlight" || key == "progressiveHqActive";
        EXPECT_EQ(value, numeric ? json(0) : flag ? json(false) : json(nullptr)) << key;
    }
    // A text where the block should be an object is treated exactly like no block.
    EXPECT_EQ(meetingLifecycleStatusFields(json{{"capabilities", {{"meetingLifecycle", "on"}}}}), defaults);
}

TEST(MeetingLifecycle, CopiesFieldsAsSentAndSumsSealedSegments) {
    // std::in_place builds the json directly inside the optional, so no conversion from json to
    // optional json has to be chosen. The finalization member is a text on purpose, to show that
    // one bad part falls back to its defaults while its neighbours are still copied.
    const std::optional<json> health(std::in_place, json::parse(R"json({"capabilities": {"meetingLifecycle": {
        "earlySyncClaim": {"enabled": null, "inFlight": "yes", "pendingCount": 2, "lastAt": "2026-05-01T09:00:00Z"},
        "progressiveHq": {"tier": "max", "threads": 6, "activeSessionId": "",
                          "sessions": [{"sealedDone": 2, "sealedTotal": 5}, {"sealedDone": "2", "sealedTotal": 3}]},
        "finalization": "not an object"}}})json"));
    const json fields = meetingLifecycleStatusFields(health);
    EXPECT_EQ(fields["earlyMeetingSyncEnabled"], nullptr) << "a null is copied, not defaulted";
    EXPECT_EQ(fields["earlyMeetingSyncInFlight"], "yes") << "copied whatever its type";
    EXPECT_EQ(fields["earlyMeetingSyncPendingCount"], 2);
    EXPECT_EQ(fields["earlyMeetingSyncLastAt"], "2026-05-01T09:00:00Z");
    EXPECT_EQ(fields["earlyMeetingSyncRequested"], nullptr);
    EXPECT_EQ(fields["progressiveHqTier"], "max");
    EXPECT_EQ(fields["progressiveHqThreads"], 6);
    // The session id is an empty text, so it is the member being there, not its content, that
    // makes the group active.
    EXPECT_EQ(fields["progressiveHqActive"], true) << "an empty session id still counts";
    // The second session's "2" is text and adds nothing, so the sum is 2. Its total is a number
    // and still counts: 5 and 3 give 8.
    EXPECT_EQ(fields["progressiveHqSealedDone"], 2);
    EXPECT_EQ(fields["progressiveHqSealedTotal"], 8);
    EXPECT_EQ(fields["meetingFinalizationPending"], 0);
    EXPECT_EQ(fields["meetingFinalizationLastError"], nullptr);
}

}  // namespace
