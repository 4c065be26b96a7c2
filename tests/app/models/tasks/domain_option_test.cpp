// Domain options: decoding and the label and short-form rules for bare names.
#include <gtest/gtest.h>

#include "models/time/clock_style.h"
#include "models/tasks/domain_option.h"
#include "support-app/printers.h"

namespace {

// Checks how DomainOption builds a label and a short form from a name and decodes a list of
// domains, then how clock_style chooses between a 12-hour and a 24-hour clock. The domain tests
// compare literal inputs with complete results. The clock tests first pass a locale in, then
// change the process-wide default locale, which has to be put back for whatever runs next.
TEST(DomainOptionTest, labelsAndShortFormsFollowTheNamePieces) {
    struct Case {
        const char* name;
        const char* label;
        const char* abbr;
    };
    // Names split at "-" and "_" but not at spaces, and empty pieces vanish, so "a__b" gives "A
    // B". The short form takes the first letter of at most two pieces: "one-two-three" gives "OT".
    // A piece with capitals of its own, such as "iOS", keeps its spelling in the label. "ß" has
    // the capital "SS", so a single piece can give two letters.
    const Case cases[] = {
        {"personal", "Personal", "P"},       {"business", "Business", "B"},
        {"loam", "Loam", "L"},               {"side-project", "Side Project", "SP"},
        {"client_work", "Client Work", "CW"}, {"one-two-three", "One Two Three", "OT"},
        {"iOS-apps", "iOS Apps", "IA"},       {"my_ACME", "My ACME", "MA"},
        {"a__b", "A B", "AB"},               {"_x", "X", "X"},
        {"my domain", "My domain", "M"},     {"--", "--", "--"},
        {"", "", ""},                        {"straße", "Straße", "S"},
        {"ßx", "SSx", "SS"},                 {"x-_y", "X Y", "XY"},
    };
    for (const Case& entry : cases) {
        const DomainOption option = DomainOption::derived(QString::fromUtf8(entry.name));
        EXPECT_EQ(option.label, QString::fromUtf8(entry.label)) << entry.name;
        EXPECT_EQ(option.abbr, QString::fromUtf8(entry.abbr)) << entry.name;
    }
}

TEST(DomainOptionTest, decodingNeedsANonEmptyNameAndFillsTheRest) {
    const JSONArray elements{
        JSONObject{{"name", "loam"}, {"label", "Loam"}, {"abbr", "LM"}},
        JSONObject{{"name", "client"}},
        JSONObject{{"name", ""}},
        JSONObject{{"name", JSONValue(3)}},
        JSONValue("work"),
        JSONObject{{"name", "e\u0301te\u0301"}},
        JSONObject{{"name", "x"}},
    };
    // A missing label becomes the name unchanged, not the derived form, and a missing short form
    // its first two characters in capitals: "client" gives "CL". A letter with its combining
    // accent counts as one character.
    EXPECT_EQ(DomainOption::decodeList(elements),
              (QList<DomainOption>{{"loam", "Loam", "LM"}, {"client", "client", "CL"},
                                         {"e\u0301te\u0301", "e\u0301te\u0301", "E\u0301T"},
                                         {"x", "x", "X"}}));
    EXPECT_TRUE(DomainOption::decodeList(JSONObject{}).isEmpty());
}

// Matching is case-sensitive, and unknown text counts as no choice, leaving the locale to decide.
TEST(ClockStyleTest, loadsOnlyAnExactRawValue) {
    const QLocale american(QStringLiteral("en_US"));
    EXPECT_EQ(clock_style::load(std::nullopt, american), ClockStyle::twelveHour);
    EXPECT_EQ(clock_style::load(QString("24h"), american), ClockStyle::twelveHour);
    EXPECT_EQ(clock_style::load(QString("TwelveHour"), american), ClockStyle::twelveHour);
    EXPECT_EQ(clock_style::load(QString("twentyFourHour"), american), ClockStyle::twentyFourHour);
    EXPECT_EQ(clock_style::label(ClockStyle::twelveHour), "12-hour (1:02 PM)");
    EXPECT_EQ(clock_style::label(ClockStyle::twentyFourHour), "24-hour (13:02)");
    EXPECT_EQ(clock_style::allCases.front(), ClockStyle::twelveHour);
}

TEST(ClockStyleTest, withNothingChosenTheClockIsTheLocales) {
    // Copies the current default locale before the loop replaces it.
    const QLocale before;
    struct Case {
        const char* locale;
        std::optional<QString> stored;
        ClockStyle expected;
    };
    for (const Case& c : {Case{"de_DE", std::nullopt, ClockStyle::twentyFourHour},
                          Case{"de_DE", QString("nonsense"), ClockStyle::twentyFourHour},
                          Case{"de_DE", QString("twelveHour"), ClockStyle::twelveHour},
                          Case{"en_US", std::nullopt, ClockStyle::twelveHour},
                          Case{"en_GB", std::nullopt, ClockStyle::twentyFourHour}}) {
        // The app's own locale is the one it reads when it is given none.
        QLocale::setDefault(QLocale(QString::fromLatin1(c.locale)));
        EXPECT_EQ(clock_style::load(c.stored), c.expected) << c.locale;
    }
    QLocale::setDefault(before);
}

}  // namespace
