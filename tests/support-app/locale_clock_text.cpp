// Takes the locale's space before its day-half marker from its own short time of noon.
#include "support-app/locale_clock_text.h"

#include <QRegularExpression>
#include <QTime>

namespace support_app {

QString spacedAsTheLocale(const QLocale& locale, QString written) {
    const QString noon = locale.toString(QTime(12, 0), QLocale::ShortFormat);
    const qsizetype minutesEnd = noon.indexOf(QLatin1String("00")) + 2;
    const qsizetype marker = noon.indexOf(locale.pmText());
    if (minutesEnd < 2 || marker < minutesEnd) return written;
    static const QRegularExpression beforeMarker(QStringLiteral("(?<=\\d) (?=[AP]M\\b)"));
    return written.replace(beforeMarker, noon.mid(minutesEnd, marker - minutesEnd));
}

}  // namespace support_app
