// The typed JSON tree: one case per JSON type, accessors that never coerce, the integer range
// rules and the untyped form handed to JSON writers.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>
#include <iomanip>
#include <gtest/gtest.h>
#include <limits>

#include "models/json/json_value.h"
#include "support-app/printers.h"

namespace {

// One member read from a JSON object text, as the reply models read details.
JSONValue memberOf(const char* objectText, const char* key = "v") {
    // Malformed text gives a null document whose object is empty, so a typo in a case's JSON
    // arrives at fromJson as an undefined value instead of failing here.
    const QJsonDocument document = QJsonDocument::fromJson(objectText);
    return JSONValue::fromJson(document.object().value(QLatin1String(key)));
}

// One row of the kind table. The four flags say which scalar accessors must hold a value. The
// object and array accessors have no flag because the test derives their expectation from the
// kind.
struct KindCase {
    const char* name;
    const char* json;
    JSONValue::Kind kind;
    bool hasString;
    bool hasBool;
    bool hasInt;
    bool hasDouble;
};

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of KindCase. Without it a failing row is shown as raw bytes.
void PrintTo(const KindCase& c, std::ostream* out) {
    *out << c.name;
}

class JSONValueKinds : public testing::TestWithParam<KindCase> {};

TEST_P(JSONValueKinds, eachJsonTypeReadsAsItsOwnCaseAndOnlyItsAccessorsYield) {
    const KindCase& expected = GetParam();
    const JSONValue value = memberOf(expected.json);
    EXPECT_EQ(value.kind(), expected.kind);
    EXPECT_EQ(value.stringValue().has_value(), expected.hasString);
    EXPECT_EQ(value.boolValue().has_value(), expected.hasBool);
    EXPECT_EQ(value.intValue().has_value(), expected.hasInt);
    EXPECT_EQ(value.doubleValue().has_value(), expected.hasDouble);
    // These two accessors return pointers, so "no value" is null here and not an empty optional.
    EXPECT_EQ(value.objectValue() != nullptr, expected.kind == JSONValue::Kind::object);
    EXPECT_EQ(value.arrayValue() != nullptr, expected.kind == JSONValue::Kind::array);
}

// Numbers are the only kind that answers two accessors, integer and double. The rows 1 and 0 must
// not read as booleans, and "12" and "true" in quotes must stay plain strings. An empty string
// still counts as a value.
INSTANTIATE_TEST_SUITE_P(
    Cases, JSONValueKinds,
    testing::Values(KindCase{"true", R"({"v": true})", JSONValue::Kind::boolean, false, true, false, false},
                    KindCase{"false", R"({"v": false})", JSONValue::Kind::boolean, false, true, false, false},
                    KindCase{"one", R"({"v": 1})", JSONValue::Kind::number, false, false, true, true},
                    KindCase{"zero", R"({"v": 0})", JSONValue::Kind::number, false, false, true, true},
                    KindCase{"digits", R"({"v": "12"})", JSONValue::Kind::string, true, false, false, false},
                    KindCase{"wordTrue", R"({"v": "true"})", JSONValue::Kind::string, true, false, false, false},
                    KindCase{"emptyString", R"({"v": ""})", JSONValue::Kind::string, true, false, false, false},
                    KindCase{"object", R"({"v": {"a": 1}})", JSONValue::Kind::object, false, false, false, false},
                    KindCase{"array", R"({"v": [1, "a"]})", JSONValue::Kind::array, false, false, false, false},
                    KindCase{"null", R"({"v": null})", JSONValue::Kind::null, false, false, false, false}));

// In the raw literal \n is a JSON escape that the parser turns into a newline, while in the
// expected literal the C++ compiler does so. Both sides therefore end in a real newline.
TEST(JSONValue, stringsKeepTheirTextUntrimmed) {
    EXPECT_EQ(memberOf(R"({"v": "  a b \n"})").stringValue(), QStringLiteral("  a b \n"));
}

// An empty expected value means the number has to be refused, as opposed to being clamped to the
// nearest limit.
struct IntCase {
    double number;
    std::optional<qint64> expected;
};

// Seventeen significant digits tell any two doubles apart. At the default six, 2^63 and the double
// just below it would both print as 9.22337e+18.
void PrintTo(const IntCase& c, std::ostream* out) {
    *out << std::setprecision(17) << c.number;
}

class JSONValueInt : public testing::TestWithParam<IntCase> {};

TEST_P(JSONValueInt, truncatesTowardZeroAndRefusesWhatDoesNotFitSixtyFourBits) {
    // The value is built straight from the double because NaN and the infinities cannot be written
    // in JSON.
    EXPECT_EQ(JSONValue(GetParam().number).intValue(), GetParam().expected);
}

// Exactly representable as a double, unlike the largest qint64, 2^63 - 1, which rounds up to this
// value. An upper bound check in doubles must therefore exclude it.
constexpr double twoToThe63 = 9223372036854775808.0;

// The range is lopsided: -2^63 is the smallest qint64 and is accepted, while +2^63 is one too
// large and is refused. Truncation drops the fraction, so -2.7 gives -2 and not -3, and -0.5 gives
// 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, JSONValueInt,
    testing::Values(IntCase{3.0, 3}, IntCase{2.7, 2}, IntCase{-2.7, -2}, IntCase{-0.5, 0}, IntCase{9.9e18, std::nullopt},
                    IntCase{-twoToThe63, std::numeric_limits<qint64>::min()}, IntCase{twoToThe63, std::nullopt},
                    IntCase{-twoToThe63 * 2, std::nullopt}, IntCase{std::nan(""), std::nullopt},
                    IntCase{std::numeric_limits<double>::infinity(), std::nullopt},
                    IntCase{-std::numeric_limits<double>::infinity(), std::nullopt},
                    // The largest double below 2^63 still fits.
                    IntCase{9223372036854774784.0, 9223372036854774784LL}));

TEST(JSONValue, numbersAreHeldAsDoublesSoHugeIntegersLosePrecision) {
    // This number is 2^53 + 1, which lies halfway between two doubles and rounds to the even one,
    // 2^53.
    const JSONValue value = memberOf(R"({"v": 9007199254740993})");
    EXPECT_EQ(value.doubleValue(), 9007199254740992.0);
}

struct FoundationCase {
    double number;
    bool becomesInteger;
};

// Full precision matters for these rows too, since 1e15 - 1 would otherwise print as 1e+15, the
// same as its neighbour with the opposite expectation.
void PrintTo(const FoundationCase& c, std::ostream* out) {
    *out << std::setprecision(17) << c.number;
}

class JSONValueFoundation : public testing::TestWithParam<FoundationCase> {};

TEST_P(JSONValueFoundation, integralNumbersBelowTenToTheFifteenBecomeIntegers) {
    const QVariant value = JSONValue(GetParam().number).foundationValue();
    if (GetParam().becomesInteger) {
        // The type is checked first because toLongLong also converts a variant that holds a
        // double, so the value comparison alone would not notice the wrong type.
        ASSERT_EQ(value.typeId(), QMetaType::LongLong);
        EXPECT_EQ(value.toLongLong(), static_cast<qint64>(GetParam().number));
    } else {
        ASSERT_EQ(value.typeId(), QMetaType::Double);
    }
}

// The limit is exclusive on both sides: 999999999999999 becomes an integer and 1e15 stays a
// double. Negative zero counts as integral and loses its sign. Infinity has to stay a double.
INSTANTIATE_TEST_SUITE_P(Cases, JSONValueFoundation,
                         testing::Values(FoundationCase{42.0, true}, FoundationCase{42.5, false},
                                         FoundationCase{1e15 - 1, true}, FoundationCase{-(1e15 - 1), true},
                                         FoundationCase{1e15, false}, FoundationCase{-1e15, false},
                                         FoundationCase{-0.0, true}, FoundationCase{1e300, false},
                                         FoundationCase{std::numeric_limits<double>::infinity(), false}));

TEST(JSONValue, nullMemberIsPresentWithTheNullCaseAndNoAccessorYields) {
    const JSONValue details = JSONValue::fromJson(QJsonDocument::fromJson(R"({"gone": null})").object());
    // The reference goes through a pointer handed out by details, which is why details is a named
    // local that lives to the end of the test.
    const JSONObject& members = *details.objectValue();
    ASSERT_TRUE(members.contains(QStringLiteral("gone")));
    const JSONValue gone = members.value(QStringLiteral("gone"));
    EXPECT_EQ(gone.kind(), JSONValue::Kind::null);
    // The optionals are tested for holding a value, not for what they hold, so a boolean false
    // stored here would still fail the check.
    EXPECT_FALSE(gone.stringValue() || gone.boolValue() || gone.doubleValue() || gone.objectValue() || gone.arrayValue());
    EXPECT_TRUE(gone.foundationValue().isNull());
    // Converting back checks what a JSON writer would receive: an explicit null, not an undefined
    // value that would make the member vanish.
    EXPECT_EQ(QJsonValue::fromVariant(gone.foundationValue()).type(), QJsonValue::Null);
}

TEST(JSONValue, nestedValuesReadAndConvertBackRecursively) {
    const QByteArray text = R"({"a":[1,2.5,"x",true,null,{"b":{"c":[[]]}}],"d":{}})";
    const QJsonObject original = QJsonDocument::fromJson(text).object();
    const JSONValue value = JSONValue::fromJson(original);

    const JSONArray& list = *value.objectValue()->value(QStringLiteral("a")).arrayValue();
    // The size is asserted before the indexed reads below, the last of which is at index 5.
    ASSERT_EQ(list.size(), 6);
    EXPECT_EQ(list.at(2).stringValue(), QStringLiteral("x"));
    const JSONValue inner = list.at(5).objectValue()->value(QStringLiteral("b"));
    // The innermost "[[]]" is an array holding one empty array, so element 0 must still report the
    // array kind although it has no content.
    EXPECT_EQ(inner.objectValue()->value(QStringLiteral("c")).arrayValue()->at(0).kind(), JSONValue::Kind::array);

    // Both ways back are compared as objects, not as text, so spacing and member order in the
    // source do not matter. The second way passes through QVariant.
    EXPECT_EQ(value.toJson().toObject(), original);
    EXPECT_EQ(QJsonValue::fromVariant(value.foundationValue()).toObject(), original);
}

TEST(JSONValue, objectMembersComeInKeyOrderAndARepeatedKeyKeepsItsLastValue) {
    const JSONValue value = JSONValue::fromJson(QJsonDocument::fromJson(R"({"b":1,"é":4,"a":2,"a":3,"B":5})").object());
    const JSONObject& members = *value.objectValue();
    // The order is by code unit and not alphabetical for a reader: "B" (0x42) precedes "a" (0x61),
    // and "é" (0xE9) follows "b". The repeated "a" is listed once.
    EXPECT_EQ(members.keys(), (QStringList{"B", "a", "b", "é"}));
    EXPECT_EQ(members.value(QStringLiteral("a")).intValue(), 3);
    EXPECT_EQ(members.value(QStringLiteral("é")).intValue(), 4);
}

TEST(JSONValue, copiesAreIndependentValues) {
    JSONValue first(JSONObject{{QStringLiteral("k"), JSONValue(1)}});
    const JSONValue copy = first;
    // Replacing the original after the copy would show through in the copy if the two shared state
    // that assignment changes.
    first = JSONValue(QStringLiteral("replaced"));
    EXPECT_EQ(copy.objectValue()->value(QStringLiteral("k")).intValue(), 1);
}

}  // namespace
