// The leak suppressions an application process started on an X server is given join what the
// environment already sets: its other options stay, and the suppressions of a file it names are
// kept beside Qt's.
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <optional>

#include "support-app/qt_leak_suppressions.h"

namespace {

// LSAN_OPTIONS of this process set to `value` (unset for none) while it lives, then put back.
class InheritedOptions {
public:
    // The old value is read before the variable is overwritten, and it belongs to the whole
    // process, so nested instances must end in reverse order, as locals of a scope do.
    explicit InheritedOptions(const std::optional<QByteArray>& value) {
        if (qEnvironmentVariableIsSet("LSAN_OPTIONS")) before_ = qgetenv("LSAN_OPTIONS");
        if (value) qputenv("LSAN_OPTIONS", *value);
        else qunsetenv("LSAN_OPTIONS");
    }
    ~InheritedOptions() {
        if (before_) qputenv("LSAN_OPTIONS", *before_);
        else qunsetenv("LSAN_OPTIONS");
    }

private:
    // Empty when the variable was unset, which differs from set to an empty string: the destructor
    // unsets in the first case and puts the empty string back in the second.
    std::optional<QByteArray> before_;
};

// Reads back the file that the options name; one that cannot be opened gives no bytes, so a
// comparison with the expected lines fails.
QByteArray suppressionsGiven(const QProcessEnvironment& environment) {
    QFile file(QtLeakSuppressions::suppressionsFile(environment.value(QStringLiteral("LSAN_OPTIONS"))));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(QtLeakSuppressions, TheProcessGetsQtsSuppressionsAndTheSlowUnwinderBesideTheOptionsAlreadySet) {
    // Set before the suppressions are built, since they are given no environment and take the
    // inherited options from this process.
    const InheritedOptions inherited(std::nullopt);
    const QtLeakSuppressions suppressions;
    ASSERT_TRUE(suppressions.written());
    const struct {
        const char* name;
        std::optional<QString> options;
        QString kept;  // what stays of them, before the options added
    } cases[] = {
        {"none set", std::nullopt, QString()},
        {"others set", QStringLiteral("verbosity=1:report_objects=1"), QStringLiteral("verbosity=1:report_objects=1:")},
        {"commas and spaces", QStringLiteral("verbosity=1, log_threads=1 exitcode=23"),
         QStringLiteral("verbosity=1:log_threads=1:exitcode=23:")},
        {"a file and the fast unwinder replaced", QStringLiteral("suppressions='/tmp/a b':fast_unwind_on_malloc=1:verbosity=1"),
         QStringLiteral("verbosity=1:")},
    };
    // In the last case the quoted path holds a space yet goes as one value, and both replaced
    // options vanish, leaving "verbosity=1:" before the added ones.
    for (const auto& c : cases) {
        QProcessEnvironment environment;
        if (c.options) environment.insert(QStringLiteral("LSAN_OPTIONS"), *c.options);
        suppressions.applyTo(environment);
        const QString options = environment.value(QStringLiteral("LSAN_OPTIONS"));
        EXPECT_TRUE(options.startsWith(c.kept + QStringLiteral("fast_unwind_on_malloc=0:suppressions=")))
            << c.name << ": " << options.toStdString();
        // The file named in the last case adds no lines here: only one named by this process's own
        // LSAN_OPTIONS is joined in.
        EXPECT_EQ(suppressionsGiven(environment), "leak:QGenericUnixServices::QGenericUnixServices\nleak:_dbus_read\n")
            << c.name;
    }
}

TEST(QtLeakSuppressions, AFileTheProcessAlreadyNamesIsKeptBeforeQtsSuppressions) {
    QTemporaryDir folder;
    QFile own(folder.filePath(QStringLiteral("own suppressions.txt")));
    ASSERT_TRUE(own.open(QIODevice::WriteOnly));
    // No newline ends this text, so joining has to add one, or the first of Qt's lines would run
    // into it.
    own.write("leak:libfontconfig.so");
    own.close();
    // The quotes keep the space in the file's name from ending the value.
    const InheritedOptions inherited("verbosity=0:suppressions=\"" + own.fileName().toUtf8() + "\"");
    const QtLeakSuppressions suppressions;
    ASSERT_TRUE(suppressions.written());
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("LSAN_OPTIONS"), qEnvironmentVariable("LSAN_OPTIONS"));
    suppressions.applyTo(environment);
    EXPECT_EQ(suppressionsGiven(environment),
              "leak:libfontconfig.so\nleak:QGenericUnixServices::QGenericUnixServices\nleak:_dbus_read\n");
    EXPECT_TRUE(environment.value(QStringLiteral("LSAN_OPTIONS")).startsWith(QStringLiteral("verbosity=0:")));
}

TEST(QtLeakSuppressions, AnUnreadableInheritedFileIsToldRatherThanDropped) {
    const InheritedOptions inherited("suppressions=/nonexistent/kiv-suppressions.txt");
    EXPECT_FALSE(QtLeakSuppressions().written());
}

}  // namespace
