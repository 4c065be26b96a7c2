// The reply envelope is read strictly: every member must be present with its JSON type, and only
// white space may surround the one object.
#include <QJsonDocument>
#include <gtest/gtest.h>

#include "models/json/helper_response.h"
#include "support-app/printers.h"

namespace {

// Checks that a helper's reply decodes only as a complete envelope and that it survives being
// written and read again. The parameterised suite runs HelperResponse::decode on one text per case
// and compares just whether a value came back. The separate tests then look at the decoded
// members, the reason given for a refusal and the keys that toJson writes.
struct EnvelopeCase {
    const char* name;
    const char* text;
    bool decodes;
};

// GoogleTest finds this overload through the argument's type and shows the case by its name. The
// suite below has no name generator, so its tests are numbered and this name is what identifies a
// failing one.
void PrintTo(const EnvelopeCase& c, std::ostream* out) {
    *out << c.name;
}

class HelperResponseDecoding : public testing::TestWithParam<EnvelopeCase> {};

TEST_P(HelperResponseDecoding, acceptsOnlyTheCompleteEnvelope) {
    EXPECT_EQ(HelperResponse::decode(GetParam().text).has_value(), GetParam().decodes) << GetParam().text;
}

// The flag tells whether the envelope is readable, not whether the reply reports success:
// surroundingWhiteSpace carries "ok":false and still decodes. Most refused cases spoil one thing
// only, so that a failure points at one rule.
INSTANTIATE_TEST_SUITE_P(
    Cases, HelperResponseDecoding,
    testing::Values(EnvelopeCase{"minimal", R"({"details":{},"message":"","ok":true})", true},
                    EnvelopeCase{"surroundingWhiteSpace", " \n{\"details\":{},\"message\":\"m\",\"ok\":false}\n\n", true},
                    EnvelopeCase{"extraKey", R"({"details":{},"message":"","ok":true,"extra":[1]})", true},
                    EnvelopeCase{"noDetails", R"({"message":"","ok":true})", false},
                    EnvelopeCase{"nullDetails", R"({"details":null,"message":"","ok":true})", false},
                    EnvelopeCase{"nullMessage", R"({"details":{},"message":null,"ok":true})", false},
                    EnvelopeCase{"nullOk", R"({"details":{},"message":"","ok":null})", false},
                    EnvelopeCase{"okAsNumber", R"({"details":{},"message":"","ok":1})", false},
                    EnvelopeCase{"okAsString", R"({"details":{},"message":"","ok":"true"})", false},
                    EnvelopeCase{"messageAsNumber", R"({"details":{},"message":3,"ok":true})", false},
                    EnvelopeCase{"detailsAsArray", R"({"details":[],"message":"","ok":true})", false},
                    EnvelopeCase{"array", R"([{"details":{},"message":"","ok":true}])", false},
                    EnvelopeCase{"twoLines", "{\"details\":{},\"message\":\"\",\"ok\":true}\n{\"details\":{},\"message\":\"\",\"ok\":true}\n", false},
                    EnvelopeCase{"trailingText", R"({"details":{},"message":"","ok":true} done)", false},
                    EnvelopeCase{"empty", "", false},
                    EnvelopeCase{"cutShort", R"({"details":{},"message":"", "ok)", false}));

TEST(HelperResponse, readsTheMembersAndKeepsDetailsTyped) {
    const auto response =
        HelperResponse::decode(R"({"details":{"count":3,"name":"x"},"message":"Status refreshed","ok":true})");
    // Stops the test when nothing was decoded, since the lines below dereference the optional.
    ASSERT_TRUE(response);
    EXPECT_TRUE(response->ok);
    EXPECT_EQ(response->message, QStringLiteral("Status refreshed"));
    EXPECT_EQ(response->details.value(QStringLiteral("count")).intValue(), 3);
    EXPECT_EQ(response->details.value(QStringLiteral("name")).stringValue(), QStringLiteral("x"));
}

TEST(HelperResponse, reportsWhyAReplyWasRefused) {
    QString reason;
    EXPECT_FALSE(HelperResponse::decode(R"({"message":"","ok":true})", &reason));
    // Looks only for the name of the missing member, so the rest of the sentence can be reworded
    // without breaking the test.
    EXPECT_TRUE(reason.contains(QStringLiteral("details"))) << reason.toStdString();
}

TEST(HelperResponse, writesExactlyItsThreeKeys) {
    const HelperResponse response{false, QStringLiteral("No"), {{QStringLiteral("a"), JSONValue(true)}}};
    const QJsonObject written = response.toJson();
    // QJsonObject returns its keys sorted, so the expected list has to be in alphabetical order,
    // whatever order toJson inserts them in.
    EXPECT_EQ(written.keys(), (QStringList{"details", "message", "ok"}));
    // QJsonDocument writes indented text ending in a line break by default, so this second reading
    // also passes through white space between and after the members.
    const auto reread = HelperResponse::decode(QJsonDocument(written).toJson());
    ASSERT_TRUE(reread);
    EXPECT_FALSE(reread->ok);
    EXPECT_EQ(reread->details.value(QStringLiteral("a")).boolValue(), true);
}

}  // namespace
