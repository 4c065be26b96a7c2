#pragma once
// Expected clock texts spaced as the locale under test spaces them.

#include <QLocale>
#include <QString>

namespace support_app {

// `written` ("Today 9:30 AM") with each space between a time and its AM or PM marker replaced by
// what the locale puts there: a plain space in older CLDR data, a narrow no-break space (U+202F) in
// newer; the user reads the same time either way. The time itself is left exactly as written.
QString spacedAsTheLocale(const QLocale& locale, QString written);

}  // namespace support_app
