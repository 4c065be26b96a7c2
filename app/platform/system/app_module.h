#pragma once
// The application's optional modules: the parts that pull in a heavy library (the web engine for
// the Memories page, Qt Multimedia for voice clips) are Qt plugins in the "modules" folder beside
// the executable, opened the first time they are needed, so that an idle application maps none of
// those libraries. A module stays loaded once opened.

#include <QObject>
#include <QString>
#include <variant>

// The folder the modules are looked for in: "modules" beside the running executable.
QString appModulesFolder();

// Opens the module `name` (a file name without its suffix) of `folder` and returns its root object,
// or a sentence saying why it could not be opened.
std::variant<QObject*, QString> openAppModule(const QString& name, const QString& folder = appModulesFolder());

// The module's root object as `Interface`, or a sentence saying why there is none.
template <class Interface>
std::variant<Interface*, QString> openAppModuleAs(const QString& name, const QString& folder = appModulesFolder()) {
    std::variant<QObject*, QString> opened = openAppModule(name, folder);
    if (QString* failure = std::get_if<QString>(&opened)) return *failure;
    if (auto* typed = qobject_cast<Interface*>(std::get<QObject*>(opened))) return typed;
    return QStringLiteral("the module %1 is of another version than this application; reinstall Kiv Control.").arg(name);
}
