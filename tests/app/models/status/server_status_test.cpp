// The status decoder: a default for every missing or mistyped key, no coercion between JSON types,
// the two dependent defaults, and the golden status reply that the helper's tests share.
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <functional>
#include <gtest/gtest.h>

#include "models/json/helper_response.h"
#include "models/status/server_status.h"
#include "support-app/printers.h"
#include "support/build_tree.h"

namespace {

// The text must be a valid JSON object. Anything else turns into an empty object and so into a
// status of defaults, which a case that expects defaults would not notice.
ServerStatus decodeText(const char* detailsText) {
    const QJsonObject details = QJsonDocument::fromJson(detailsText).object();
    return ServerStatus::decode(*JSONValue::fromJson(details).objectValue());
}

// Takes a ready object, so the golden test can change one key and decode again without going
// through text.
ServerStatus decodeObject(const QJsonObject& details) {
    return ServerStatus::decode(*JSONValue::fromJson(details).objectValue());
}

QJsonObject goldenDetails() {
    QFile file(QString::fromUtf8(kiv_build::fixturesFolder) + QStringLiteral("/status-golden.json"));
    // The ASSERT macros need a function that returns nothing, so this records the failure and
    // carries on. The object returned is then empty, and the size check in the calling test ends
    // it.
    if (!file.open(QIODevice::ReadOnly)) ADD_FAILURE() << "the golden status reply is missing";
    return QJsonDocument::fromJson(file.readAll()).object().value(QStringLiteral("details")).toObject();
}

TEST(ServerStatusDefaults, emptyDetailsGiveTheAllDefaultStatus) {
    const ServerStatus status = ServerStatus::decode({});
    // The decoder and the member initialisers must agree on the defaults, so a default changed in
    // one place only fails here.
    EXPECT_EQ(status, ServerStatus());
    EXPECT_EQ(status.runtimeState, QStringLiteral("unknown"));
    EXPECT_EQ(status.launchAgentKind, QStringLiteral("absent"));
    EXPECT_EQ(status.desiredState, QStringLiteral("running"));
    EXPECT_EQ(status.meetingLibraryLayout, QStringLiteral("standalone"));
    EXPECT_EQ(status.apiURL, QStringLiteral("http://127.0.0.1:3141"));
    EXPECT_EQ(status.cursorState, QStringLiteral("unavailable"));
    EXPECT_EQ(status.meetingSyncLabel, QStringLiteral("Idle"));
    EXPECT_FALSE(status.meetingSyncBlocksRestart);
    EXPECT_FALSE(status.version);
    EXPECT_TRUE(status.contextCandidateRoots.isEmpty());
}

// The check is a function because the cases look at different fields, some at more than one.
struct DecodingCase {
    const char* name;
    const char* details;
    std::function<void(const ServerStatus&)> check;
};

void PrintTo(const DecodingCase& c, std::ostream* out) {
    *out << c.name;
}

class ServerStatusDecoding : public testing::TestWithParam<DecodingCase> {};

TEST_P(ServerStatusDecoding, readsEachKeyWithItsOwnTypeOnly) {
    GetParam().check(decodeText(GetParam().details));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ServerStatusDecoding,
    testing::Values(
        DecodingCase{"syncActiveAloneGivesSyncingLabelAndBlocks", R"({"meetingSyncActive": true})",
                     [](const ServerStatus& s) {
                         // The label and the blocking flag fall back on the value of
                         // meetingSyncActive: "Idle" and false without a sync, these two values
                         // with one. The active flag must therefore be known before either
                         // fallback is chosen.
                         EXPECT_EQ(s.meetingSyncLabel, QStringLiteral("Syncing\u2026"));
                         EXPECT_TRUE(s.meetingSyncBlocksRestart);
                     }},
        DecodingCase{"presentLabelAndFlagWinOverTheFallbacks",
                     R"({"meetingSyncActive": true, "meetingSyncLabel": "", "meetingSyncBlocksRestart": false})",
                     [](const ServerStatus& s) {
                         // An empty label was still sent, so it is kept. The fallback is for a
                         // missing or mistyped key, not for empty text or false.
                         EXPECT_EQ(s.meetingSyncLabel, QString(""));
                         EXPECT_FALSE(s.meetingSyncBlocksRestart);
                     }},
        DecodingCase{"mistypedLabelFallsBackLikeAMissingOne", R"({"meetingSyncActive": true, "meetingSyncLabel": 5})",
                     [](const ServerStatus& s) { EXPECT_EQ(s.meetingSyncLabel, QStringLiteral("Syncing\u2026")); }},
        DecodingCase{"boolFromStringOrNumberIsRefused", R"({"running": "true", "contextAvailable": 1})",
                     [](const ServerStatus& s) {
                         EXPECT_FALSE(s.running);
                         EXPECT_FALSE(s.contextAvailable);
                     }},
        DecodingCase{"boolFromNumberOneIsRefused", R"({"running": 1})",
                     [](const ServerStatus& s) { EXPECT_FALSE(s.running); }},
        DecodingCase{"integersTruncateTowardZero", R"({"meetingLibraryCount": 12.9, "memoryCount": -12.9})",
                     [](const ServerStatus& s) {
                         // Both values lose their fraction towards zero. Rounding down would turn
                         // -12.9 into -13.
                         EXPECT_EQ(s.meetingLibraryCount, 12);
                         EXPECT_EQ(s.memoryCount, -12);
                     }},
        DecodingCase{"outOfRangeIntegersCountAsMissing", R"({"meetingLibraryCount": 1e300, "learningCount": 1e300})",
                     [](const ServerStatus& s) {
                         // 1e300 does not fit in 64 bits, and converting such a double to an
                         // integer is undefined in C++, so the range has to be checked before the
                         // cast. The plain count then takes 0 and the optional one stays absent.
                         EXPECT_EQ(s.meetingLibraryCount, 0);
                         EXPECT_FALSE(s.learningCount);
                     }},
        DecodingCase{"integerFromDigitsStringIsRefused", R"({"meetingLibraryCount": "12", "activeJobs": true})",
                     [](const ServerStatus& s) {
                         // Neither the digits in a string nor true standing for 1 is converted.
                         EXPECT_EQ(s.meetingLibraryCount, 0);
                         EXPECT_FALSE(s.activeJobs);
                     }},
        DecodingCase{"nullTextGivesItsDefault", R"({"runtimeState": null})",
                     [](const ServerStatus& s) { EXPECT_EQ(s.runtimeState, QStringLiteral("unknown")); }},
        DecodingCase{"emptyTextIsAValue", R"({"runtimeState": "", "version": ""})",
                     [](const ServerStatus& s) {
                         // Empty text is kept as a value, unlike null in the case above, which
                         // gives "unknown".
                         EXPECT_EQ(s.runtimeState, QString(""));
                         EXPECT_EQ(s.version, QString(""));
                     }},
        DecodingCase{"textFromNumberIsRefused", R"({"apiURL": 3141, "version": 6.2})",
                     [](const ServerStatus& s) {
                         EXPECT_EQ(s.apiURL, QStringLiteral("http://127.0.0.1:3141"));
                         EXPECT_FALSE(s.version);
                     }},
        DecodingCase{"textListsKeepOnlyStringsInOrder",
                     R"({"contextCandidateRoots": ["/a", 3, null, "/b"], "threadAttachProviders": "claude"})",
                     [](const ServerStatus& s) {
                         // The number and the null are left out and the strings close up in their
                         // order. A single string in place of a list, as in the next check, is not
                         // taken as a list of one.
                         EXPECT_EQ(s.contextCandidateRoots, (QStringList{"/a", "/b"}));
                         EXPECT_TRUE(s.threadAttachProviders.isEmpty());
                     }},
        DecodingCase{"keysAreCaseSensitive", R"({"Running": true})",
                     [](const ServerStatus& s) { EXPECT_FALSE(s.running); }},
        DecodingCase{"anyCursorStateIsKept", R"({"cursorState": "signInRequired"})",
                     [](const ServerStatus& s) { EXPECT_EQ(s.cursorState, QStringLiteral("signInRequired")); }},
        DecodingCase{"undecodableRowsAreDroppedAndTheCountStaysAsReported",
                     R"({"meetingSyncMeetings": [1, {"meetingId": ""}, {"phase": "x"}], "meetingSyncCount": 3})",
                     [](const ServerStatus& s) {
                         // The three entries fail in different ways: one is not an object, one has
                         // an empty id and one has no id. The count is a separate key and is not
                         // worked out from the rows that remain.
                         EXPECT_TRUE(s.meetingSyncMeetings.isEmpty());
                         EXPECT_EQ(s.meetingSyncCount, 3);
                     }},
        DecodingCase{"rowsAreStoredInDisplayOrder",
                     R"({"meetingSyncMeetings": [{"meetingId": "meeting_1741944600000_aaaaaa"},
                                                  {"meetingId": "meeting_1741948200000_bbbbbb", "percent": 5}]})",
                     [](const ServerStatus& s) {
                         // Stops the case before at(0) could reach past the end of a shorter list.
                         ASSERT_EQ(s.meetingSyncMeetings.size(), 2);
                         // The second row sent comes first because it has a percent, although its
                         // id puts its start an hour after the other: 1741948200000 -
                         // 1741944600000 is 3600000 milliseconds.
                         EXPECT_EQ(s.meetingSyncMeetings.at(0).meetingId, QStringLiteral("meeting_1741948200000_bbbbbb"));
                     }},
        DecodingCase{"rowsGivenAsAnObjectGiveNone", R"({"meetingSyncMeetings": {"meetingId": "m"}})",
                     [](const ServerStatus& s) { EXPECT_TRUE(s.meetingSyncMeetings.isEmpty()); }},
        DecodingCase{"oneWrongTypeAffectsOnlyItsField", R"({"installed": "yes", "running": true})",
                     [](const ServerStatus& s) {
                         EXPECT_FALSE(s.installed);
                         EXPECT_TRUE(s.running);
                     }}));

TEST(ServerStatusGolden, decodesTheHelpersStatusReply) {
    QFile file(QString::fromUtf8(kiv_build::fixturesFolder) + QStringLiteral("/status-golden.json"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Goes through the reply decoder as well, so the step from the whole reply to its details is
    // covered along with the status itself.
    const std::optional<HelperResponse> reply = HelperResponse::decode(file.readAll());
    ASSERT_TRUE(reply);
    EXPECT_TRUE(reply->ok);
    const ServerStatus status = ServerStatus::decode(reply->details);

    EXPECT_TRUE(status.running);
    EXPECT_EQ(status.runtimeState, QStringLiteral("managedHealthy"));
    EXPECT_EQ(status.launchAgentKind, QStringLiteral("kivControl"));
    EXPECT_EQ(status.version, QStringLiteral("6.28.1"));
    EXPECT_EQ(status.meetingLibraryCount, 128);
    EXPECT_EQ(status.contextCandidateRoots, (QStringList{"/Users/mara/Kiv/context", "/Users/mara/Documents/Kiv"}));
    EXPECT_FALSE(status.contextSuggestedRoot);
    EXPECT_EQ(status.memoryCount, 1843);
    EXPECT_EQ(status.learningToReview, 4);
    EXPECT_EQ(status.graphIsOwner, true);
    // An absent optional does not equal 0, so this also checks that the zero was reported.
    EXPECT_EQ(status.activeTranscriptionSessions, 0);
    EXPECT_EQ(status.morningBriefTimezone, QStringLiteral("Europe/Berlin"));
    EXPECT_EQ(status.threadAttachProviders, (QStringList{"claude", "codex"}));
    EXPECT_FALSE(status.whisperError);
    EXPECT_EQ(status.transcriptionVocabularyTerms, 42);
    EXPECT_EQ(status.cursorState, QStringLiteral("signInRequired"));
    // The status keeps the warning at the end of the label; it is the stage text of a meeting row
    // that drops it.
    EXPECT_EQ(status.meetingSyncLabel, QStringLiteral("Syncing 2 meetings \u00B7 do not update/restart"));
    EXPECT_EQ(status.meetingSyncCount, 2);
    EXPECT_EQ(status.progressiveHqValue(), QStringLiteral("3/10 sealed \u00B7 Max \u00B7 6t"));
    ASSERT_EQ(status.meetingSyncMeetings.size(), 2);
    // The row with a percent is sorted ahead of the waiting one, so the positions used here rely
    // on the display order and not on the order in the reply.
    const MeetingSyncRow& inProgress = status.meetingSyncMeetings.at(0);
    EXPECT_EQ(inProgress.meetingId, QStringLiteral("meeting_1741944600000_a1b2c3"));
    EXPECT_EQ(inProgress.percent, 64);
    EXPECT_EQ(inProgress.stage(), QStringLiteral("Transcribing 16/25"));
    // At ten chunks to the minute, 3 minutes stands for a count from 30 to 39.
    EXPECT_EQ(status.meetingSyncMeetings.at(1).stage(), QStringLiteral("Waiting \u00B7 3 min of audio"));
}

// Values of the same JSON type that differ from the given one; for null, one of every type.
QList<QJsonValue> otherValuesLike(const QJsonValue& value) {
    // The type has to stay the same, because a value of another type would be read as missing and
    // could fall back to a default equal to the golden value, hiding the field.
    switch (value.type()) {
    case QJsonValue::Bool:
        return {!value.toBool()};
    case QJsonValue::Double:
        // A whole step of 1 survives the cut to an integer; a smaller one could vanish and leave
        // the field as it was.
        return {value.toDouble() + 1};
    case QJsonValue::String:
        return {value.toString() + QStringLiteral("x")};
    // An empty array does not show what it should hold, so both kinds are tried. A list of texts
    // ignores the added row, and the list of meetings ignores the added string, so one variant has
    // to get through.
    case QJsonValue::Array: {
        QJsonArray withString = value.toArray();
        withString.append(QStringLiteral("added"));
        QJsonArray withRow = value.toArray();
        withRow.append(QJsonObject{{QStringLiteral("meetingId"), QStringLiteral("meeting_1741950000000_zz9999")}});
        return {withString, withRow};
    }
    default:
        // A null gives no hint of the type its field expects, so a value is offered for a flag, a
        // number, a text and a list of texts.
        return {true, 7, QStringLiteral("x"), QJsonArray{QStringLiteral("x")}};
    }
}

TEST(ServerStatusGolden, everyKeyOfTheReplyReachesAFieldExceptTheDiagnosticOnes) {
    // These keys are expected to leave the decoded status unchanged. A key that gains a field must
    // be taken out of this list, and the count at the end of the test raised.
    const QStringList keysWithoutField = {
        "maintenanceContractVersion", "managedInPlace",     "servicePID",           "listenerPIDs",
        "providerCapabilitiesReady",  "providerCapabilityError", "lastProofSummary", "learningRewardEnabled",
        "ownerName"};
    const QJsonObject golden = goldenDetails();
    // Pins the fixture, so a key added to it or removed from it has to be accounted for here. It
    // also ends the test if the file could not be read.
    ASSERT_EQ(golden.size(), 160);
    const ServerStatus decoded = decodeObject(golden);

    int keysReachingAField = 0;
    for (auto it = golden.begin(); it != golden.end(); ++it) {
        bool changed = false;
        for (const QJsonValue& other : otherValuesLike(it.value())) {
            // Each variant starts from a fresh copy, so a difference can come only from the key
            // being tested.
            QJsonObject altered = golden;
            altered.insert(it.key(), other);
            // One variant that changes the status is enough, since the others may be refused for
            // their type. This relies on the equality of ServerStatus comparing the field: one
            // left out of it would look like a key that is never read.
            changed = changed || !(decodeObject(altered) == decoded);
        }
        // Works in both directions: it fails for a key that reaches no field and is not listed,
        // and for a listed key that does reach one.
        EXPECT_EQ(changed, !keysWithoutField.contains(it.key())) << it.key().toStdString();
        keysReachingAField += changed ? 1 : 0;
    }
    // 160 keys less the 9 listed above leaves 151.
    EXPECT_EQ(keysReachingAField, 151);
}

}  // namespace
