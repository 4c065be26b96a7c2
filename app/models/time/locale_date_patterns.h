#pragma once
// Qt has no date skeletons, so the "month and day" and "hour and minute" patterns that a locale
// prefers are derived from the formats it does offer.

#include <QLocale>
#include <QString>

namespace locale_date_patterns {

// The hour in the locale's 12- or 24-hour form with two-digit minutes ("h:mm AP", "HH:mm").
QString hourMinute(const QLocale& locale);

// The abbreviated month and the day in the locale's order and punctuation ("MMM d", "d. MMM",
// "M月d日"), taken from its long date format with the weekday and the year removed.
QString monthDay(const QLocale& locale);

// The abbreviated month, the day and the year in the locale's order ("MMM d, yyyy", "d. MMM yyyy"),
// taken from its long date format with the weekday removed.
QString monthDayYear(const QLocale& locale);

// The full month name and the year in the locale's order and words ("MMMM yyyy", "yyyy年M月"),
// taken from its long date format with the weekday and the day removed.
QString monthYear(const QLocale& locale);

}  // namespace locale_date_patterns
