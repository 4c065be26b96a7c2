#pragma once
// The web module's interface: the web engine's part of the Memories page lives in a Qt plugin of
// its own, opened the first time a bundled page is shown (see platform/system/app_module.h), so that the
// application maps the web engine, Qt Quick, QML and an OpenGL driver only then.

#include <QJsonValue>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QVariant>
#include <functional>

class QWidget;

// The page in the engine's view: it stays on its home address and opens no windows, and it reaches
// the application only through the "kiv" object on a web channel.
class MemoriesWebContent {
public:
    virtual ~MemoriesWebContent() = default;
    // The view, a child of the parent it was made with.
    virtual QWidget* widget() = 0;
    // Runs a script in the page; `result`, when given, hears the script's value.
    virtual void runScript(const QString& script, std::function<void(const QVariant&)> result = {}) = 0;
    // "light" or "dark"; the page hears of each change through the object's colour scheme.
    virtual void setColorScheme(const QString& scheme) = 0;
    virtual QUrl url() const = 0;
    virtual QString title() const = 0;
    // How many navigations and windows the page was refused, for the window's tests.
    virtual int refusedNavigations() const = 0;
    virtual int refusedWindows() const = 0;
};

// What the page posts through `kiv.postMessage`, with the address the page is on.
using MemoriesPageMessages = std::function<void(const QJsonValue& message, const QUrl& pageAddress)>;

class MemoriesWebModule {
public:
    virtual ~MemoriesWebModule() = default;
    // Loads `home` in a new view under `parent`; the page's messages go to `messages`.
    virtual MemoriesWebContent* makeContent(const QUrl& home, MemoriesPageMessages messages, QWidget* parent) = 0;
};

#define KIV_MEMORIES_WEB_MODULE_IID "control.kiv.MemoriesWebModule/1"
Q_DECLARE_INTERFACE(MemoriesWebModule, KIV_MEMORIES_WEB_MODULE_IID)

// The module's file name in the modules folder.
inline const QString memoriesWebModuleName = QStringLiteral("kiv-memories-web");
