#pragma once
// The Memories page in a web view: the bundled page is the only thing it shows. Navigation to any
// other address and every new window are refused; the page reaches the application only through
// the "kiv" object on a web channel, whose messages go to the bridge while the page is the bundled
// one, and whose replies come back as scripts. The page follows the light or dark appearance
// through the object's colour scheme, without a reload. The only code that links the web engine.

#include <QObject>
#include <QUrl>
#include <QWebEnginePage>
#include <QWidget>
#include <memory>

#include "activity/memories/memories_feature.h"
#include "controller/memories_bridge.h"

class QWebChannel;
class QWebEngineView;

// The page's one way out: `kiv.postMessage({id, op, args})`, and the colour scheme it follows.
class MemoriesPageChannel final : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString colorScheme READ colorScheme NOTIFY colorSchemeChanged)
public:
    MemoriesPageChannel(MemoriesBridge& bridge, QWebEnginePage& page, QObject* parent = nullptr);

    QString colorScheme() const { return colorScheme_; }
    // "light" or "dark"; the page hears of each change.
    void setColorScheme(const QString& scheme);

    Q_INVOKABLE void postMessage(const QJsonValue& message);

signals:
    void colorSchemeChanged();

private:
    MemoriesBridge& bridge_;
    QWebEnginePage& page_;
    QString colorScheme_ = QStringLiteral("light");
};

// Stays on the bundled page and opens no windows.
class MemoriesWebPage final : public QWebEnginePage {
    Q_OBJECT
public:
    MemoriesWebPage(QUrl home, QObject* parent = nullptr);

    // How many navigations and windows the page was refused, for the window's tests.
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

class MemoriesWebView final : public QWidget {
    Q_OBJECT
public:
    MemoriesWebView(MemoriesBridgeFacilities facilities, QUrl page, QWidget* parent = nullptr);
    ~MemoriesWebView() override;

    MemoriesWebPage* page() const { return page_; }
    MemoriesPageChannel* channel() const { return handler_; }
    MemoriesBridge* bridge() const { return bridge_.get(); }

protected:
    void changeEvent(QEvent* event) override;

private:
    void followAppearance();

    std::unique_ptr<MemoriesBridge> bridge_;
    QWebEngineView* view_;
    MemoriesWebPage* page_;
    QWebChannel* webChannel_;
    MemoriesPageChannel* handler_;
};

// The Memories surface for the window's registration.
MemoriesWebSurface memoriesWebSurface();
