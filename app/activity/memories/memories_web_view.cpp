// The Memories page in a web view.
#include "activity/memories/memories_web_view.h"

#include <QEvent>
#include <QJsonValue>
#include <QVBoxLayout>
#include <QWebChannel>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineView>

#include "controller/controller_model.h"
#include "design/kiv_palette.h"

namespace {

bool memoriesWebSameDocument(const QUrl& a, const QUrl& b) {
    return a.adjusted(QUrl::RemoveFragment) == b.adjusted(QUrl::RemoveFragment);
}

}  // namespace

MemoriesPageChannel::MemoriesPageChannel(MemoriesBridge& bridge, QWebEnginePage& page, QObject* parent)
    : QObject(parent), bridge_(bridge), page_(page) {}

void MemoriesPageChannel::setColorScheme(const QString& scheme) {
    if (scheme == colorScheme_) return;
    colorScheme_ = scheme;
    emit colorSchemeChanged();
}

void MemoriesPageChannel::postMessage(const QJsonValue& message) { bridge_.receive(message, page_.url()); }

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

MemoriesWebView::MemoriesWebView(MemoriesBridgeFacilities facilities, QUrl page, QWidget* parent)
    : QWidget(parent), bridge_(std::make_unique<MemoriesBridge>(std::move(facilities), page)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    view_ = new QWebEngineView(this);
    // Off the record: the page keeps no cookies, cache or storage on disk.
    page_ = new MemoriesWebPage(page, new QWebEngineProfile(this));
    page_->setParent(view_);
    // The window's own background shows wherever the page paints none.
    page_->setBackgroundColor(Qt::transparent);
    webChannel_ = new QWebChannel(page_);
    handler_ = new MemoriesPageChannel(*bridge_, *page_, webChannel_);
    webChannel_->registerObject(QStringLiteral("kiv"), handler_);
    page_->setWebChannel(webChannel_);
    view_->setPage(page_);
    column->addWidget(view_);
    MemoriesWebPage* shown = page_;
    bridge_->attachPage([shown](const QString& script) { shown->runJavaScript(script); });
    followAppearance();
    page_->load(page);
}

MemoriesWebView::~MemoriesWebView() {
    // Requests still running finish, and their replies go nowhere.
    bridge_->detachPage();
}

void MemoriesWebView::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) followAppearance();
}

void MemoriesWebView::followAppearance() {
    handler_->setColorScheme(kivAppearanceOf(this) == KivAppearance::dark ? QStringLiteral("dark")
                                                                          : QStringLiteral("light"));
}

MemoriesWebSurface memoriesWebSurface() {
    return [](ControllerModel& model, const QUrl& page, std::function<void(ActivitySection)> openSection) -> QWidget* {
        return new MemoriesWebView(model.memoriesBridgeFacilities(std::move(openSection)), page);
    };
}
