#include "support-app/qt_leak_suppressions.h"

QtLeakSuppressions::QtLeakSuppressions() : file_(QStringLiteral("/tmp/kiv-qt-lsan-XXXXXX")) {
    if (!file_.open()) return;
    const QByteArray suppressions = "leak:libdbus-1.so\nleak:QGenericUnixServices::QGenericUnixServices\n";
    written_ = file_.write(suppressions) == suppressions.size() && file_.flush();
}

void QtLeakSuppressions::applyTo(QProcessEnvironment& environment) const {
    environment.insert(QStringLiteral("LSAN_OPTIONS"), QStringLiteral("suppressions=") + file_.fileName());
}
