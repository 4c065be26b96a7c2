#pragma once
// The strict internet date-time form (a full date, "T", a full time with optional fraction, "Z" or
// a "+hh:mm" offset). Qt's own ISO reader also takes texts without a zone or with a space for
// "T", which must fall through to other rules here, so the form is checked character by character.

#include <QDateTime>
#include <QStringView>
#include <optional>

namespace internet_date_time {

// Milliseconds since 1970-01-01 00:00 UTC of the instant the text names, whatever its offset;
// nothing when the text is not exactly of the form (no trimming here), or when its offset moves the
// instant out of the years 0000 to 9999 in UTC, so that every instant read has a UTC text of the
// form. Fractions beyond milliseconds are cut.
std::optional<qint64> parseMilliseconds(QStringView text);

// The same instant as a UTC date-time.
std::optional<QDateTime> parse(QStringView text);

}  // namespace internet_date_time
