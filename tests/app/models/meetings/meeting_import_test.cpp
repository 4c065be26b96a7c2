// The import reply models: lenient route and mode readings, window and plan lists that always
// hold the current choice, and the headline, guidance, budget, plan and key texts.
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

#include "models/meetings/meeting_import.h"
#include "support-app/printers.h"

namespace {

// Turns JSON text into the detail objects that the import reply types are built from, then checks
// the readings and the sentences made from them. Route state, engine mode, import state, key state
// and recorder are tested in turn, mostly through tables of replies. Unusable values fall back to
// defaults in most of these types, whereas a recorder without a proper id is refused.
// MeetingImportState holds the most rules, since its window and plan lists are adjusted to contain
// the current choice before any text is made.
JSONObject importDetails(const char* json) {
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray(json));
    EXPECT_TRUE(document.isObject()) << json;
    return *JSONValue::fromJson(document.object()).objectValue();
}

TEST(MergeRouteStateReading, countsAnythingButTheFourRawValuesAsReady) {
    using merge_route_state::lenient;
    // No value, a null string, a wrong-case name and, further down, a number are treated alike:
    // the route counts as ready, so a malformed field does not block the import.
    EXPECT_EQ(lenient(std::nullopt), MergeRouteState::ready);
    EXPECT_EQ(lenient(QString()), MergeRouteState::ready);
    EXPECT_EQ(lenient(QStringLiteral("ROUTE_ABSENT")), MergeRouteState::ready);
    EXPECT_EQ(lenient(QStringLiteral("route_absent")), MergeRouteState::routeAbsent);
    EXPECT_EQ(lenient(QStringLiteral("preview")), MergeRouteState::preview);
    EXPECT_EQ(lenient(QStringLiteral("refused")), MergeRouteState::refused);
    EXPECT_EQ(merge_route_state::ofDetails(importDetails(R"({"routeState":7})")), MergeRouteState::ready);
}

TEST(MeetingEngineModeReading, acceptsExactlyTheThreeRawValues) {
    EXPECT_EQ(meeting_engine_mode::fromRawValue(QStringLiteral("advise")), MeetingEngineMode::advise);
    EXPECT_FALSE(meeting_engine_mode::fromRawValue(QStringLiteral("APPLY")));
    // The imports mode has no switch title, so a caller has to handle the empty optional for it.
    EXPECT_FALSE(meeting_engine_mode::switchTitle(MeetingEngineMode::imports));
    EXPECT_EQ(meeting_engine_mode::switchTitle(MeetingEngineMode::apply), "Merging into your meetings");
    EXPECT_EQ(meeting_engine_mode::switchTitle(MeetingEngineMode::advise), "Suggesting only");
}

TEST(MeetingImportStateReading, aRouteAbsentReplyIsIdleWithTheFallbackListsAndTheUpdateHeadline) {
    // The reply claims to be running, but an absent route overrides that and the state reads idle.
    // The version in "needs" is the one that the headline names.
    const MeetingImportState state(importDetails(
        R"({"routeState":"route_absent","needs":"6.47.0","what":"import meetings","state":"running"})"));
    EXPECT_TRUE(state.routeAbsent);
    EXPECT_EQ(state.state, "idle");
    EXPECT_EQ(state.windowOptions, (QList<qint64>{7, 30, 90}));
    EXPECT_EQ(state.planCaps, MeetingImportState::fallbackPlanCaps);
    EXPECT_EQ(state.headline(), "Update the Kiv server to 6.47.0");
    EXPECT_EQ(state.guidance(), "This computer's Kiv server does not have the import routes yet.");
    // Building from an empty object and default construction must agree, which ties the reader's
    // fallbacks to the initial values of the type.
    EXPECT_EQ(MeetingImportState(importDetails("{}")), MeetingImportState());
}

TEST(MeetingImportStateReading, takesTheModeStrictly) {
    // "Advise" fails the exact-case match and leaves the default mode, imports. importsHere() is
    // true in that default mode and false under advise.
    EXPECT_EQ(MeetingImportState(importDetails(R"({"mode":"Advise"})")).mode, MeetingEngineMode::imports);
    const MeetingImportState advise(importDetails(R"({"mode":"advise"})"));
    EXPECT_EQ(advise.mode, MeetingEngineMode::advise);
    EXPECT_FALSE(advise.importsHere());
    EXPECT_TRUE(MeetingImportState().importsHere());
}

TEST(MeetingImportStateReading, windowOptionsAlwaysHoldTheCurrentWindow) {
    struct Case {
        const char* json;
        QList<qint64> options;
        qint64 windowDays;
    };
    // A missing current window is added and the list sorted: 14 joins 30, 7, 90 as 7, 14, 30, 90.
    // If the window is already there, the given order and even duplicates stay. Zero, negative and
    // text entries are dropped and fractions cut, so 30.9 becomes 30 and 29.99 becomes 29. An
    // empty or missing list starts from 7, 30, 90. The text "14" is not a number, so the window
    // stays at its default of 30.
    for (const Case& c : {
             Case{R"({"windowDays":14,"windowOptions":[30,7,90]})", {7, 14, 30, 90}, 14},
             Case{R"({"windowDays":30,"windowOptions":[90,7,30]})", {90, 7, 30}, 30},
             Case{R"({"windowDays":30,"windowOptions":[0,-7,"60",30.9]})", {30}, 30},
             Case{R"({"windowDays":60,"windowOptions":[]})", {7, 30, 60, 90}, 60},
             Case{R"({"windowDays":"14"})", {7, 30, 90}, 30},
             Case{R"({"windowDays":29.99})", {7, 29, 30, 90}, 29},
             Case{R"({"windowOptions":[7,7,30]})", {7, 7, 30}, 30},
         }) {
        const MeetingImportState state(importDetails(c.json));
        EXPECT_EQ(state.windowOptions, c.options) << c.json;
        EXPECT_EQ(state.windowDays, c.windowDays) << c.json;
    }
}

TEST(MeetingImportStateReading, planCapsAlwaysHoldTheCurrentPlan) {
    // The three fallback plans do not include enterprise, so it is appended as a fourth, with a
    // label made from its id and its number of calls taken from the budget's cap.
    const MeetingImportState enterprise(importDetails(R"({"planCap":"enterprise","budget":{"cap":2000}})"));
    ASSERT_EQ(enterprise.planCaps.size(), 4);
    EXPECT_EQ(enterprise.planCaps.last(), (FirefliesPlanCap{"enterprise", "Enterprise", 2000}));

    // Entries without a usable id and the bare string "free" are dropped. A null or text call
    // count means no known limit, not zero, and a missing label is made from the id with each word
    // capitalized. Since pro is in the list, nothing is appended.
    const MeetingImportState listed(importDetails(
        R"({"planCap":"pro","planCaps":[{"label":"No id"},{"id":"","calls":3},{"id":"pro","calls":null},
            {"id":"team plan","calls":"40"},"free"]})"));
    EXPECT_EQ(listed.planCaps, (QList<FirefliesPlanCap>{{"pro", "Pro", std::nullopt},
                                                         {"team plan", "Team Plan", std::nullopt}}));
}

TEST(MeetingImportStateTexts, headlineByState) {
    struct Case {
        const char* json;
        const char* headline;
    };
    // The count of imported meetings picks the wording for ok, with separate forms for 0, 1 and
    // more. "Running" is not a known state because of its capital, so it is treated like idle,
    // where a configured key decides between ready and connect.
    for (const Case& c : {
             Case{R"({"state":"ok","counts":{"imported":0}})", "Nothing to bring in yet"},
             Case{R"({"state":"ok","counts":{"imported":1}})", "1 meeting brought in"},
             Case{R"({"state":"ok","counts":{"imported":2}})", "2 meetings brought in"},
             Case{R"({"state":"refused_pipeline"})", "Your Kiv pipeline already brings in Fireflies meetings."},
             Case{R"({"state":"running"})", "Bringing in your Fireflies meetings"},
             Case{R"({"state":"write_unlisted"})", "A meeting was written that Fireflies then did not list"},
             Case{R"({"state":"partial"})", "Some meetings are still to come"},
             Case{R"({"state":"invalid_key"})", "Fireflies refused this key"},
             Case{R"({"state":"Running","keyConfigured":true})", "Ready to bring in your meetings"},
             Case{R"({"state":"idle"})", "Connect Fireflies to bring in meetings it recorded"},
         })
        EXPECT_EQ(MeetingImportState(importDetails(c.json)).headline(), QString::fromUtf8(c.headline)) << c.json;
}

TEST(MeetingImportStateTexts, guidanceByState) {
    struct Case {
        const char* json;
        const char* guidance;
    };
    // A partial import has two explanations: with nothing to retry the daily limit is to blame,
    // otherwise the number still processing is given. The next attempt time is inserted as
    // received, without formatting. For ok the guidance is the budget sentence, here the one for a
    // plan without a cap.
    for (const Case& c : {
             Case{R"({"state":"partial","counts":{"retryable":0}})",
                  "Kiv reached its daily call limit and resumes tomorrow."},
             Case{R"({"state":"partial","counts":{"retryable":3}})", "3 still processing at Fireflies. Kiv retries them."},
             Case{R"({"state":"rate_limited"})", "Kiv waits and tries again."},
             Case{R"({"state":"rate_limited","nextAttemptAt":"2026-03-05T10:00:00Z"})",
                  "Kiv tries again at 2026-03-05T10:00:00Z."},
             Case{R"({"state":"unreachable"})", "Kiv tries again on its own. Import now retries straight away."},
             Case{R"({"state":"ok"})", "This plan has no daily call limit."},
         })
        EXPECT_EQ(MeetingImportState(importDetails(c.json)).guidance(), QString::fromUtf8(c.guidance)) << c.json;
}

// Without a remaining count, what is left is cap minus calls, held at zero: 50 - 60 gives 0 and 50
// - 12 gives 38. A count from the server is shown even if it disagrees, as with 7 left after 60 of
// 50. In the last case the difference would be about -18.4e18, beyond the lower end of a 64-bit
// integer near -9.22e18, so it cannot simply be subtracted.
TEST(MeetingImportStateTexts, budgetLineTrustsTheServersRemainingCount) {
    EXPECT_EQ(MeetingImportState(importDetails(R"({"budget":{"cap":50,"calls":60}})")).budgetLine(),
              "60 of 50 Fireflies calls used today. 0 left.");
    EXPECT_EQ(MeetingImportState(importDetails(R"({"budget":{"cap":50,"calls":60,"remaining":7}})")).budgetLine(),
              "60 of 50 Fireflies calls used today. 7 left.");
    EXPECT_EQ(MeetingImportState(importDetails(R"({"budget":{"cap":50,"calls":12}})")).budgetLine(),
              "12 of 50 Fireflies calls used today. 38 left.");
    // Numbers at the ends of the range give a sentence, not an overflow.
    EXPECT_TRUE(MeetingImportState(importDetails(R"({"budget":{"cap":-9.2e18,"calls":9.2e18}})"))
                    .budgetLine()
                    .endsWith(QStringLiteral(" Fireflies calls used today. 0 left.")));
}

TEST(MeetingImportStateTexts, planCapLineNamesEveryPlan) {
    EXPECT_EQ(MeetingImportState().planCapLine(),
              "Your plan sets how many calls a day Kiv may make. Free is 50, Pro is 500, Business has no limit.");
    // With the list emptied the second sentence disappears as a whole, instead of ending in an
    // empty enumeration.
    MeetingImportState none;
    none.planCaps.clear();
    EXPECT_EQ(none.planCapLine(), "Your plan sets how many calls a day Kiv may make.");
}

TEST(FirefliesKeyStateTexts, summaryAndNeedsNewKey) {
    struct Case {
        const char* json;
        const char* summary;
        bool needsNewKey;
    };
    // The checks have an order: an absent route comes first, then a missing key, then the last
    // result. So invalid_key on an unconfigured key reads "No key yet" and asks for no new one. A
    // lastCheck that is not an object counts as no check, and the text "true" does not count as
    // configured. The environment is mentioned as the source once the key was accepted.
    for (const Case& c : {
             Case{R"({"routeState":"route_absent","configured":true})", "Needs Kiv server 6.47.0", false},
             Case{R"({"configured":false,"lastCheck":{"state":"invalid_key"}})", "No key yet", false},
             Case{R"({"configured":true})", "Key stored, not checked yet", false},
             Case{R"({"configured":true,"lastCheck":"ok"})", "Key stored, not checked yet", false},
             Case{R"({"configured":true,"lastCheck":{"state":"invalid_key"}})", "Fireflies refused this key", true},
             Case{R"({"configured":true,"source":"env","lastCheck":{"state":"ok"}})",
                  "Key from the environment, accepted", false},
             Case{R"({"configured":true,"source":"file","lastCheck":{"state":"ok"}})", "Key accepted", false},
             Case{R"({"configured":"true","lastCheck":{"state":"ok"}})", "No key yet", false},
             Case{R"({"configured":true,"lastCheck":{"state":"vendor_down"}})", "Fireflies is down", false},
         }) {
        const FirefliesKeyState key(importDetails(c.json));
        EXPECT_EQ(key.summary(), QString::fromUtf8(c.summary)) << c.json;
        EXPECT_EQ(key.needsNewKey(), c.needsNewKey) << c.json;
    }
    // The check time is taken from inside lastCheck and the saved time from the top level. Both
    // are kept as plain text, so "t1" and "t0" pass through unparsed.
    const FirefliesKeyState checked(importDetails(R"({"lastCheck":{"state":"ok","checkedAt":"t1"},"savedAt":"t0"})"));
    EXPECT_EQ(checked.lastCheckAt, "t1");
    EXPECT_EQ(checked.savedAt, "t0");
    EXPECT_EQ(FirefliesKeyState().source, "none");
}

TEST(MeetingRecorderDecoding, needsAStringIdAndNamesTheRestByDefault) {
    const std::optional<MeetingRecorder> recorder = MeetingRecorder::decode(JSONValue(importDetails(R"({"id":"fireflies"})")));
    ASSERT_TRUE(recorder);
    // The missing name is the id with a capital letter, and the last two fields fall back to an
    // empty string and false.
    EXPECT_EQ(*recorder, (MeetingRecorder{"fireflies", "Fireflies", "", false}));
    // Here a bad id refuses the entire recorder: the number 7 is not turned into text, even though
    // a name is present, and an empty id is no better. A bare string is not taken as an id either.
    EXPECT_FALSE(MeetingRecorder::decode(JSONValue(importDetails(R"({"id":7,"name":"Seven"})"))));
    EXPECT_FALSE(MeetingRecorder::decode(JSONValue(importDetails(R"({"id":""})"))));
    EXPECT_FALSE(MeetingRecorder::decode(JSONValue(QStringLiteral("fireflies"))));
}

}  // namespace
