// The Memories page in a web view, over the web module.
#include "activity/memories/memories_web_view.h"

#include <QEvent>
#include <QVBoxLayout>

#include "controller/controller_model.h"
#include "design/look/kiv_palette.h"
#include "platform/system/app_module.h"

// Joins a page made by the web module to a bridge in both directions: the page's messages go to
// the bridge, and the bridge's scripts run in the page. The widget owns the bridge, while the
// content stays a plain pointer made with this widget as parent. makeMemoriesWebView opens the
// module before it builds anything and answers a view or a failure sentence, which
// memoriesWebSurface turns into a warning and a null view.
MemoriesWebView::MemoriesWebView(MemoriesWebModule& module, MemoriesBridgeFacilities facilities, QUrl page,
                                 QWidget* parent)
    : QWidget(parent), bridge_(std::make_unique<MemoriesBridge>(std::move(facilities), page)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    MemoriesBridge* bridge = bridge_.get();
    // The bridge has to exist already, since the callback given here hands it each message
    // together with the address it came from.
    content_ = module.makeContent(
        page, [bridge](const QJsonValue& message, const QUrl& address) { bridge->receive(message, address); }, this);
    column->addWidget(content_->widget());
    MemoriesWebContent* shown = content_;
    // Attached only now because the script callback needs the content that makeContent has just
    // returned.
    bridge_->attachPage([shown](const QString& script) { shown->runScript(script); });
    // Before the page has loaded: the event loop has not run since the load began.
    followAppearance();
}

MemoriesWebView::~MemoriesWebView() {
    // Requests still running finish, and their replies go nowhere.
    bridge_->detachPage();
}

void MemoriesWebView::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // The scheme is worked out again from this widget's appearance and passed to the existing
    // content, so the page is kept.
    if (event->type() == QEvent::PaletteChange) followAppearance();
}

void MemoriesWebView::followAppearance() {
    content_->setColorScheme(kivAppearanceOf(this) == KivAppearance::dark ? QStringLiteral("dark")
                                                                          : QStringLiteral("light"));
}

std::variant<MemoriesWebView*, QString> makeMemoriesWebView(MemoriesBridgeFacilities facilities, QUrl page,
                                                            QWidget* parent) {
    std::variant<MemoriesWebModule*, QString> module = openAppModuleAs<MemoriesWebModule>(memoriesWebModuleName);
    if (const QString* failure = std::get_if<QString>(&module)) return *failure;
    return new MemoriesWebView(*std::get<MemoriesWebModule*>(module), std::move(facilities), std::move(page), parent);
}

MemoriesWebSurface memoriesWebSurface() {
    return [](ControllerModel& model, const QUrl& page, std::function<void(ActivitySection)> openSection) -> QWidget* {
        // Made without a parent, so whoever receives the returned widget has to place it or delete
        // it.
        std::variant<MemoriesWebView*, QString> view =
            makeMemoriesWebView(model.memoriesBridgeFacilities(std::move(openSection)), page);
        if (MemoriesWebView* const* made = std::get_if<MemoriesWebView*>(&view)) return *made;
        qWarning("The Memories page is shown natively: %s", qPrintable(std::get<QString>(view)));
        return nullptr;
    };
}
