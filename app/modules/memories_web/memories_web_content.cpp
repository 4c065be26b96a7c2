// The web module's Memories page in a web view.
#include "modules/memories_web/memories_web_content.h"

#include <QJsonValue>
#include <QVBoxLayout>
#include <QWebChannel>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineView>
#include <QtWebEngineQuick/qtwebenginequickglobal.h>

namespace {

bool memoriesWebSameDocument(const QUrl& a, const QUrl& b) {
    return a.adjusted(QUrl::RemoveFragment) == b.adjusted(QUrl::RemoveFragment);
}

}  // namespace

MemoriesPageChannel::MemoriesPageChannel(MemoriesPageMessages messages, QWebEnginePage& page, QObject* parent)
    : QObject(parent), messages_(std::move(messages)), page_(page) {}

void MemoriesPageChannel::setColorScheme(const QString& scheme) {
    if (scheme == colorScheme_) return;
    colorScheme_ = scheme;
    emit colorSchemeChanged();
}

void MemoriesPageChannel::postMessage(const QJsonValue& message) { messages_(message, page_.url()); }

MemoriesWebPage::MemoriesWebPage(QUrl home, QObject* parent) : QWebEnginePage(parent), home_(std::move(home)) {
    // A page of the resources reads nothing beyond them.
    QWebEngineSettings* options = settings();
    options->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    options->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
    options->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    options->setAttribute(QWebEngineSettings::PluginsEnabled, false);
    options->setAttribute(QWebEngineSettings::LocalStorageEnabled, false);
}

bool MemoriesWebPage::acceptNavigationRequest(const QUrl& url, NavigationType, bool) {
    if (memoriesWebSameDocument(url, home_)) return true;
    ++refusedNavigations_;
    return false;
}

QWebEnginePage* MemoriesWebPage::createWindow(WebWindowType) {
    ++refusedWindows_;
    return nullptr;
}

MemoriesWebEngineContent::MemoriesWebEngineContent(const QUrl& home, MemoriesPageMessages messages, QWidget* parent)
    : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    view_ = new QWebEngineView(this);
    // Off the record: the page keeps no cookies, cache or storage on disk.
    page_ = new MemoriesWebPage(home, new QWebEngineProfile(this));
    page_->setParent(view_);
    // The window's own background shows wherever the page paints none.
    page_->setBackgroundColor(Qt::transparent);
    webChannel_ = new QWebChannel(page_);
    handler_ = new MemoriesPageChannel(std::move(messages), *page_, webChannel_);
    webChannel_->registerObject(QStringLiteral("kiv"), handler_);
    page_->setWebChannel(webChannel_);
    view_->setPage(page_);
    column->addWidget(view_);
    page_->load(home);
}

void MemoriesWebEngineContent::runScript(const QString& script, std::function<void(const QVariant&)> result) {
    if (result)
        page_->runJavaScript(script, std::move(result));
    else
        page_->runJavaScript(script);
}

MemoriesWebEngineModule::MemoriesWebEngineModule() {
    // The engine composites through an OpenGL context shared with its views, which Qt makes at
    // start-up only when asked before the application object exists; an application that opens
    // the engine later has it made here, before the first view, so that the context and its
    // driver are loaded only by an application that shows a page.
    QtWebEngineQuick::initialize();
}

MemoriesWebContent* MemoriesWebEngineModule::makeContent(const QUrl& home, MemoriesPageMessages messages, QWidget* parent) {
    return new MemoriesWebEngineContent(home, std::move(messages), parent);
}
