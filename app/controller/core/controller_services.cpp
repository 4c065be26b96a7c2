// The facts of the running installation, for the application's entry.
#include "controller/core/controller_services.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

InstallationFacts InstallationFacts::forThisApplication(AppIdentity identity) {
    InstallationFacts facts;
    facts.identity = std::move(identity);
    facts.homeFolder = QDir::homePath();
    facts.applicationFolder = QCoreApplication::applicationDirPath();
    facts.cursorProgram = QStandardPaths::findExecutable(QStringLiteral("cursor"));
    return facts;
}
