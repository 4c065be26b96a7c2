// Opening the application's modules with Qt's plugin loader.
#include "platform/system/app_module.h"

#include <QCoreApplication>
#include <QDir>
#include <QHash>
#include <QPluginLoader>

QString appModulesFolder() { return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("modules")); }

std::variant<QObject*, QString> openAppModule(const QString& name, const QString& folder) {
    // One loader per module file for the life of the process, never destroyed: the module is never
    // unloaded, since the objects it made may outlive any one caller.
    static auto* const loaders = new QHash<QString, QPluginLoader*>;
    const QString file = QDir(folder).filePath(name);
    QPluginLoader*& loader = (*loaders)[file];
    if (!loader) loader = new QPluginLoader(file);
    if (QObject* root = loader->instance()) return root;
    return QStringLiteral("the module %1 could not be opened (%2); reinstall Kiv Control.").arg(name, loader->errorString());
}
