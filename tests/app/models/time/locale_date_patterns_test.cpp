// The month-and-day pattern cut from each locale's long date format keeps the locale's order and
// punctuation and drops the weekday and the year with their separators: each is checked by the
// text it writes, which the user reads, rather than by the pattern, whose letters a newer release
// of the locale data may spell otherwise for the same text ("M월 d일" and "MMM d일").
#include <gtest/gtest.h>

#include "models/time/locale_date_patterns.h"
#include "support-app/locale_clock_text.h"
#include "support-app/printers.h"

namespace {

// A day whose month and day differ and whose day has one digit, so that "d" and "dd", "M" and "d"
// and the month's abbreviation and full name each write a different text.
const QDate fourthOfMarch(2026, 3, 4);

struct PatternCase {
    const char* locale;
    const char* monthDay;  // the fourth of March as the locale writes it without the year
};

void PrintTo(const PatternCase& c, std::ostream* out) {
    *out << c.locale;
}

class MonthDayPatterns : public testing::TestWithParam<PatternCase> {};

TEST_P(MonthDayPatterns, keepsTheLocalesOrderAndPunctuation) {
    const QLocale locale(QString::fromUtf8(GetParam().locale));
    EXPECT_EQ(locale.toString(fourthOfMarch, locale_date_patterns::monthDay(locale)),
              QString::fromUtf8(GetParam().monthDay));
}

INSTANTIATE_TEST_SUITE_P(Cases, MonthDayPatterns,
                         testing::Values(PatternCase{"en_US", "Mar 4"}, PatternCase{"en_GB", "4 Mar"},
                                         PatternCase{"de_DE", "4. März"}, PatternCase{"es_ES", "4 de mar"},
                                         PatternCase{"fr_FR", "4 mars"}, PatternCase{"ru_RU", "4 мар."},
                                         PatternCase{"ja_JP", "3月4日"}, PatternCase{"ko_KR", "3월 4일"},
                                         PatternCase{"ar_EG", "٤ مارس"}));

TEST(LocaleDatePatterns, monthDayYearKeepsTheYearInTheLocalesPlace) {
    const QLocale american(QStringLiteral("en_US"));
    const QLocale german(QStringLiteral("de_DE"));
    EXPECT_EQ(american.toString(fourthOfMarch, locale_date_patterns::monthDayYear(american)),
              QStringLiteral("Mar 4, 2026"));
    EXPECT_EQ(german.toString(fourthOfMarch, locale_date_patterns::monthDayYear(german)),
              QStringLiteral("4. März 2026"));
}

TEST(LocaleDatePatterns, hourMinuteFollowsTheLocalesClock) {
    const QLocale american(QStringLiteral("en_US"));
    const QLocale german(QStringLiteral("de_DE"));
    const struct {
        const QLocale& locale;
        QTime time;
        QString shown;
    } cases[] = {
        {american, QTime(9, 4), support_app::spacedAsTheLocale(american, "9:04 AM")},
        {american, QTime(21, 4), support_app::spacedAsTheLocale(american, "9:04 PM")},
        {german, QTime(9, 4), QStringLiteral("09:04")},
        {german, QTime(21, 4), QStringLiteral("21:04")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.locale.toString(c.time, locale_date_patterns::hourMinute(c.locale)), c.shown)
            << c.locale.name().toStdString() << " " << c.time.toString().toStdString();
}

}  // namespace
