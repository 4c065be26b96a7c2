// The month-and-day pattern cut from each locale's long date format keeps the locale's order and
// punctuation and drops the weekday and the year with their separators.
#include <gtest/gtest.h>

#include "models/locale_date_patterns.h"
#include "support-app/printers.h"

namespace {

// The locale name and the pattern expected for it, both as UTF-8.
struct PatternCase {
    const char* locale;
    const char* monthDay;
};

void PrintTo(const PatternCase& c, std::ostream* out) {
    *out << c.locale;
}

class MonthDayPatterns : public testing::TestWithParam<PatternCase> {};

TEST_P(MonthDayPatterns, keepsTheLocalesOrderAndPunctuation) {
    // Decoding as UTF-8 matters for patterns such as "M月d日", which hold characters outside ASCII.
    EXPECT_EQ(locale_date_patterns::monthDay(QLocale(QString::fromUtf8(GetParam().locale))),
              QString::fromUtf8(GetParam().monthDay));
}

// Text that belongs to the day or links it to the month survives: the dot in "d. MMM", the quoted
// 'de' in Spanish and the unit characters in Japanese and Korean. The quotes keep the letters of
// "de" from being read as pattern fields.
INSTANTIATE_TEST_SUITE_P(Cases, MonthDayPatterns,
                         testing::Values(PatternCase{"en_US", "MMM d"}, PatternCase{"en_GB", "d MMM"},
                                         PatternCase{"de_DE", "d. MMM"}, PatternCase{"es_ES", "d 'de' MMM"},
                                         PatternCase{"fr_FR", "d MMM"}, PatternCase{"ru_RU", "d MMM"},
                                         PatternCase{"ja_JP", "M月d日"}, PatternCase{"ko_KR", "M월 d일"},
                                         PatternCase{"ar_EG", "d MMM"}));

// With the year kept, its separator stays as well: English has the comma before yyyy that the
// month-and-day pattern drops.
TEST(LocaleDatePatterns, monthDayYearKeepsTheYearInTheLocalesPlace) {
    EXPECT_EQ(locale_date_patterns::monthDayYear(QLocale(QStringLiteral("en_US"))), QStringLiteral("MMM d, yyyy"));
    EXPECT_EQ(locale_date_patterns::monthDayYear(QLocale(QStringLiteral("de_DE"))), QStringLiteral("d. MMM yyyy"));
}

// The AP marker makes h a twelve-hour field, while HH is a zero-padded twenty-four-hour field.
TEST(LocaleDatePatterns, hourMinuteFollowsTheLocalesClock) {
    EXPECT_EQ(locale_date_patterns::hourMinute(QLocale(QStringLiteral("en_US"))), QStringLiteral("h:mm AP"));
    EXPECT_EQ(locale_date_patterns::hourMinute(QLocale(QStringLiteral("de_DE"))), QStringLiteral("HH:mm"));
}

}  // namespace
