/*
 * Builds a temporary LeakSanitizer suppressions file and points a child's LSAN_OPTIONS at it. The
 * constructor copies the list that this process's own options name and appends the fixed entries;
 * written() turns true only once the whole text is flushed. applyTo() then rewrites the option
 * string, using the same expression that finds the inherited file. The file goes with the object,
 * so the object must outlive the process that reads it.
 */
#include "support-app/qt_leak_suppressions.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

const QByteArray qtsOwnSuppressions = "leak:QGenericUnixServices::QGenericUnixServices\nleak:_dbus_read\n";
// A suppressions file larger than this is no list a person wrote; it is not copied.
constexpr qint64 largestInheritedFile = 1024 * 1024;

// One option of a sanitizer's option string: its name and its value, bare or quoted, as the
// runtime separates them (by spaces, commas or colons).
const QRegularExpression& option() {
    // The quoted forms are tried first, so a separator inside quotes does not end the value:
    // a="x:y",b=2 gives the two options a="x:y" and b=2.
    static const QRegularExpression expression(QStringLiteral(R"((\w+)=("[^"]*"|'[^']*'|[^\s,:]*))"));
    return expression;
}

QString unquoted(const QString& value) {
    // The size check matters for a lone quote mark, which is its own first and last character.
    const bool quoted = value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') && value.back() == value.front();
    return quoted ? value.mid(1, value.size() - 2) : value;
}

}  // namespace

QtLeakSuppressions::QtLeakSuppressions() : file_(QStringLiteral("/tmp/kiv-qt-lsan-XXXXXX")) {
    if (!file_.open()) return;
    QByteArray suppressions;
    const QString inherited = suppressionsFile(qEnvironmentVariable("LSAN_OPTIONS"));
    if (!inherited.isEmpty()) {
        QFile file(inherited);
        // An inherited list that cannot be copied leaves written_ false instead of being dropped
        // silently, since the child would then report leaks that list covers.
        if (!QFileInfo(inherited).isFile() || QFileInfo(inherited).size() > largestInheritedFile ||
            !file.open(QIODevice::ReadOnly))
            return;
        suppressions = file.readAll();
        // Without the newline the last inherited entry would run into the first one appended.
        if (!suppressions.isEmpty() && !suppressions.endsWith('\n')) suppressions += '\n';
    }
    suppressions += qtsOwnSuppressions;
    // The child opens the file by name, so the text must leave the buffer before this counts as
    // written.
    written_ = file_.write(suppressions) == suppressions.size() && file_.flush();
}

void QtLeakSuppressions::applyTo(QProcessEnvironment& environment) const {
    // Old values are removed first so that each of the two options appears once:
    // verbosity=1,suppressions=a becomes verbosity=1:fast_unwind_on_malloc=0:suppressions= and the
    // new file's name.
    QString options = withoutOption(withoutOption(environment.value(QStringLiteral("LSAN_OPTIONS")),
                                                  QStringLiteral("suppressions")),
                                    QStringLiteral("fast_unwind_on_malloc"));
    if (!options.isEmpty()) options += u':';
    options += QStringLiteral("fast_unwind_on_malloc=0:suppressions=") + file_.fileName();
    environment.insert(QStringLiteral("LSAN_OPTIONS"), options);
}

QString QtLeakSuppressions::withoutOption(const QString& options, const QString& name) {
    QStringList kept;
    for (QRegularExpressionMatchIterator it = option().globalMatch(options); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        if (match.captured(1) != name) kept.append(match.captured(0));
    }
    return kept.join(u':');
}

QString QtLeakSuppressions::suppressionsFile(const QString& options) {
    QString named;
    for (QRegularExpressionMatchIterator it = option().globalMatch(options); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        // The loop does not stop at the first match, so the last of several suppressions options
        // counts.
        if (match.captured(1) == QLatin1String("suppressions")) named = unquoted(match.captured(2));
    }
    return named;
}
