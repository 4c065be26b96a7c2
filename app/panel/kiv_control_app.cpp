// Start-up in the order the pieces depend on one another.
#include "panel/kiv_control_app.h"

#include "design/kiv_palette.h"
#include "panel/menu_bar_extra.h"

#include <QApplication>
#include <QPalette>

KivControlApp::KivControlApp(AppIdentity identity)
    : preferences_(PreferencesStore::defaultFilePath()) {
    ControllerServices services{
        helper_,
        Clock::system(),
        TimerSource::system(),
        preferences_,
        desktop_.services([] { QCoreApplication::quit(); }),
        InstallationFacts::forThisApplication(std::move(identity))};
    model_ = std::make_unique<ControllerModel>(services);
    // The design's colours for the standard widgets too, in the desktop's light or dark appearance.
    QApplication::setPalette(kivQtPalette(kivAppearanceOf(QApplication::palette())));
    desktop_.hotKeys().registerCombo(model_->systemIntegration().activityHotKey.get());
    menuBarExtra_ = std::make_unique<MenuBarExtra>(*model_, Clock::system());
}

KivControlApp::~KivControlApp() = default;
