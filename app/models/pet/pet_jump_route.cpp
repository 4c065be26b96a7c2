// The jump's route choice and its process start-time gate.
#include "models/pet/pet_jump_route.h"

#include <QDateTime>
#include <QSet>
#include <QStringList>
#include <QTimeZone>
#include <cmath>

namespace {

constexpr qint64 jumpSecondsPerDay = 86400;

// The window classes of the terminals whose command-line sessions are raised in their own window:
// macOS bundle identifiers beside the Linux terminals' WM_CLASS classes.
const QSet<QString>& terminalHostBundleIds() {
    static const QSet<QString> ids = {
        QStringLiteral("com.googlecode.iterm2"), QStringLiteral("com.apple.Terminal"),
        QStringLiteral("XTerm"),                 QStringLiteral("Gnome-terminal"),
        QStringLiteral("konsole"),               QStringLiteral("Xfce4-terminal"),
        QStringLiteral("kitty"),                 QStringLiteral("Alacritty"),
        QStringLiteral("Tilix"),
    };
    return ids;
}

// The index of `name` among the English abbreviations (case ignored), or -1.
int jumpNameIndex(const QString& name, const char* const names[], int count) {
    for (int index = 0; index < count; ++index)
        if (name.compare(QLatin1StringView(names[index]), Qt::CaseInsensitive) == 0) return index;
    return -1;
}

// A run of 1 to `maxDigits` ASCII digits (exactly `maxDigits` when `exact`), else -1.
int jumpNumber(QStringView text, int maxDigits, bool exact) {
    if (text.isEmpty() || text.size() > maxDigits || (exact && text.size() != maxDigits)) return -1;
    int value = 0;
    for (QChar character : text) {
        if (character < QLatin1Char('0') || character > QLatin1Char('9')) return -1;
        value = value * 10 + (character.unicode() - u'0');
    }
    return value;
}

// The wall-clock reading "EEE MMM d HH:mm:ss yyyy" as seconds since 1970 if it were UTC. Runs of
// blanks count as one, since ctime pads a one-digit day with a second blank.
std::optional<qint64> jumpWallClockSeconds(const QString& text) {
    static const char* const weekdays[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
    static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const QStringList fields = text.simplified().split(QLatin1Char(' '));
    if (fields.size() != 5 || jumpNameIndex(fields[0], weekdays, 7) < 0) return std::nullopt;
    const int month = jumpNameIndex(fields[1], months, 12) + 1;
    const int day = jumpNumber(fields[2], 2, false);
    const int year = jumpNumber(fields[4], 4, true);
    const QStringList clock = fields[3].split(QLatin1Char(':'));
    if (month < 1 || day < 1 || year < 0 || clock.size() != 3) return std::nullopt;
    const QDate date(year, month, day);
    const QTime time(jumpNumber(clock[0], 2, true), jumpNumber(clock[1], 2, true), jumpNumber(clock[2], 2, true));
    if (!date.isValid() || !time.isValid()) return std::nullopt;
    return QDateTime(date, time, QTimeZone::utc()).toSecsSinceEpoch();
}

// The instants at which the zone's clocks showed the reading: the offsets in force a day before and
// a day after, each kept only when it is the offset at its own instant. That gives both readings of
// an hour repeated at the end of summer time and none for an hour skipped at its start.
QList<qint64> jumpLocalInstants(qint64 wallClockSeconds, const QTimeZone& zone) {
    QList<qint64> instants;
    for (qint64 probe : {wallClockSeconds - jumpSecondsPerDay, wallClockSeconds + jumpSecondsPerDay}) {
        const int offset = zone.offsetFromUtc(QDateTime::fromSecsSinceEpoch(probe, QTimeZone::utc()));
        const qint64 instant = wallClockSeconds - offset;
        if (zone.offsetFromUtc(QDateTime::fromSecsSinceEpoch(instant, QTimeZone::utc())) == offset &&
            !instants.contains(instant))
            instants.append(instant);
    }
    return instants;
}

}  // namespace

namespace pet_jump_route {

PetJumpRoute route(const std::optional<QString>& entrypoint, const std::optional<QString>& hostBundleId) {
    const QString kind = entrypoint.value_or(QString()).trimmed().toLower();
    if (kind == QLatin1String("cli") && hostBundleId && !hostBundleId->isEmpty() &&
        terminalHostBundleIds().contains(*hostBundleId))
        return PetJumpRoute::terminal;
    return PetJumpRoute::desktopSidebar;
}

std::optional<bool> procStartMatches(const std::optional<QString>& recorded, std::optional<qint64> kernelSeconds,
                                     double tolerance, const QTimeZone& zone) {
    if (!recorded || !kernelSeconds) return std::nullopt;
    const std::optional<qint64> wallClock = jumpWallClockSeconds(recorded->trimmed());
    if (!wallClock) return std::nullopt;
    QList<qint64> readings = {*wallClock};
    if (zone.isValid()) readings.append(jumpLocalInstants(*wallClock, zone));
    for (qint64 reading : readings)
        if (std::fabs(static_cast<double>(reading) - static_cast<double>(*kernelSeconds)) <= tolerance) return true;
    return false;
}

}  // namespace pet_jump_route
