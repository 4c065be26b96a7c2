#pragma once
// The Memories page in a web view: the bundled page, drawn by the web module (opened the first
// time a view is made), talking to the application through the bridge while the page is the
// bundled one. The page follows the light or dark appearance, without a reload.

#include <QUrl>
#include <QWidget>
#include <memory>

#include "activity/memories/memories_feature.h"
#include "activity/memories/memories_web_module.h"
#include "controller/memories/memories_bridge.h"

class MemoriesWebView final : public QWidget {
    Q_OBJECT
public:
    // Needs the web module: see `makeMemoriesWebView`.
    MemoriesWebView(MemoriesWebModule& module, MemoriesBridgeFacilities facilities, QUrl page, QWidget* parent = nullptr);
    ~MemoriesWebView() override;

    MemoriesWebContent* content() const { return content_; }
    MemoriesBridge* bridge() const { return bridge_.get(); }

protected:
    void changeEvent(QEvent* event) override;

private:
    void followAppearance();

    std::unique_ptr<MemoriesBridge> bridge_;
    MemoriesWebContent* content_;
};

// The view on the web module, or a sentence saying why the module could not be opened.
std::variant<MemoriesWebView*, QString> makeMemoriesWebView(MemoriesBridgeFacilities facilities, QUrl page,
                                                            QWidget* parent = nullptr);

// The Memories surface for the window's registration; without the web module it falls back to the
// native pane (the surface answers no view).
MemoriesWebSurface memoriesWebSurface();
