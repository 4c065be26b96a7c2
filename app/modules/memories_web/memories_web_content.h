#pragma once
// The web module's Memories page: the bundled page is the only thing it shows. Navigation to any
// other address and every new window are refused; the page reaches the application only through
// the "kiv" object on a web channel, and the application's replies come back as scripts. The only
// code that links the web engine.

#include <QObject>
#include <QUrl>
#include <QWebEnginePage>
#include <QWidget>

#include "activity/memories/memories_web_module.h"

class QWebChannel;
class QWebEngineView;

// The page's one way out: `kiv.postMessage({id, op, args})`, and the colour scheme it follows.
class MemoriesPageChannel final : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString colorScheme READ colorScheme NOTIFY colorSchemeChanged)
public:
    MemoriesPageChannel(MemoriesPageMessages messages, QWebEnginePage& page, QObject* parent = nullptr);

    QString colorScheme() const { return colorScheme_; }
    void setColorScheme(const QString& scheme);

    Q_INVOKABLE void postMessage(const QJsonValue& message);

signals:
    void colorSchemeChanged();

private:
    MemoriesPageMessages messages_;
    QWebEnginePage& page_;
    QString colorScheme_ = QStringLiteral("light");
};

// Stays on the bundled page and opens no windows.
class MemoriesWebPage final : public QWebEnginePage {
    Q_OBJECT
public:
    MemoriesWebPage(QUrl home, QObject* parent = nullptr);

    int refusedNavigations() const { return refusedNavigations_; }
    int refusedWindows() const { return refusedWindows_; }

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
    QWebEnginePage* createWindow(WebWindowType type) override;

private:
    QUrl home_;
    int refusedNavigations_ = 0;
    int refusedWindows_ = 0;
};

class MemoriesWebEngineContent final : public QWidget, public MemoriesWebContent {
    Q_OBJECT
public:
    MemoriesWebEngineContent(const QUrl& home, MemoriesPageMessages messages, QWidget* parent);

    QWidget* widget() override { return this; }
    void runScript(const QString& script, std::function<void(const QVariant&)> result) override;
    void setColorScheme(const QString& scheme) override { handler_->setColorScheme(scheme); }
    QUrl url() const override { return page_->url(); }
    QString title() const override { return page_->title(); }
    int refusedNavigations() const override { return page_->refusedNavigations(); }
    int refusedWindows() const override { return page_->refusedWindows(); }

private:
    QWebEngineView* view_;
    MemoriesWebPage* page_;
    QWebChannel* webChannel_;
    MemoriesPageChannel* handler_;
};

// The module's root object.
class MemoriesWebEngineModule final : public QObject, public MemoriesWebModule {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID KIV_MEMORIES_WEB_MODULE_IID)
    Q_INTERFACES(MemoriesWebModule)
public:
    // Sets up the engine's shared OpenGL context before the first view exists.
    MemoriesWebEngineModule();

    MemoriesWebContent* makeContent(const QUrl& home, MemoriesPageMessages messages, QWidget* parent) override;
};
