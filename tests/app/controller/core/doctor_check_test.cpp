// The doctor rows: only well-formed objects become rows, in order, each with a new identity.
#include <gtest/gtest.h>

#include "controller/core/doctor_check.h"
#include "support-app/printers.h"

namespace {

// Takes JSON values instead of strings so that a test can put a wrong type, such as a number or
// null, into a single field.
JSONObject check(JSONValue name, JSONValue state, JSONValue detail) {
    return {{"name", std::move(name)}, {"state", std::move(state)}, {"detail", std::move(detail)}};
}

TEST(DoctorCheck, aChecksValueThatIsNoListGivesNoRows) {
    EXPECT_TRUE(DoctorCheck::parseChecks(std::nullopt).isEmpty());
    EXPECT_TRUE(DoctorCheck::parseChecks(JSONValue(JSONObject{})).isEmpty());
    EXPECT_TRUE(DoctorCheck::parseChecks(JSONValue("ok")).isEmpty());
}

TEST(DoctorCheck, keepsWellFormedRowsInOrderAndSkipsTheRest) {
    // Two of the six entries survive. "Token" has a number as its state, the third is no object,
    // "Half" lacks a detail and the detail of "Port" is null. A bad entry is dropped alone,
    // without ending the parse.
    const JSONArray checks{
        check("Server", "ok", "running"),  check("Token", JSONValue(3), "x"),        JSONValue("not an object"),
        check("Certs", "skipped", "none"), JSONObject{{"name", "Half"}, {"state", "ok"}}, check("Port", "error", nullptr),
    };
    const QList<DoctorCheck> rows = DoctorCheck::parseChecks(JSONValue(checks));
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].name, "Server");
    EXPECT_EQ(rows[0].detail, "running");
    EXPECT_EQ(rows[1].name, "Certs");
    EXPECT_EQ(rows[1].state, "skipped");
}

TEST(DoctorCheck, everyParseMakesNewIdentities) {
    const JSONValue checks(JSONArray{check("Server", "ok", "running")});
    const QList<DoctorCheck> first = DoctorCheck::parseChecks(checks);
    const QList<DoctorCheck> second = DoctorCheck::parseChecks(checks);
    EXPECT_EQ(first[0].name, second[0].name);
    // The ids differ although the input is the same, so an id cannot be used to match a row with
    // its counterpart from an earlier parse.
    EXPECT_NE(first[0].id, second[0].id);
}

}  // namespace
