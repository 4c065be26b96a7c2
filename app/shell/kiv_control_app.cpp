// Start-up in the order the pieces depend on one another.
#include "shell/kiv_control_app.h"

#include "activity/activity_window_presenter.h"
#include "activity/meetings/meetings_feature.h"
#include "activity/memories/memories_feature.h"
#include "activity/messages/messages_feature.h"
#include "activity/sessions/sessions_feature.h"
#include "activity/speakers/speakers_feature.h"
#include "activity/tasks/tasks_feature.h"
#include "design/access/kiv_accessible_names.h"
#include "design/access/kiv_accessible_picker.h"
#include "design/access/kiv_accessible_rows.h"
#include "design/access/kiv_accessible_values.h"
#include "design/buttons/kiv_stock_controls.h"
#include "design/look/kiv_palette.h"
#include "design/look/kiv_style_cache.h"
#include "panel/menu_bar_extra.h"
#include "pet/panel/pet_panel.h"
#include "pet/panel/qt_pet_screens.h"
#include "pet/panel/session_pet_presenter.h"
#include "pet/panel/session_pet_root.h"
#include "pet/panel/session_pet_root_slots.h"
#include "platform/desktop/atspi_state_change.h"
#include "platform/system/freed_memory.h"
#include "platform/system/quit_without_closing.h"

#include <QApplication>
#include <QPalette>
#include <QProcessEnvironment>
#include <QTimer>

KivControlApp::KivControlApp(AppIdentity identity, MemoriesWebSurface memoriesWeb)
    : preferences_(PreferencesStore::defaultFilePath()) {
    // Before the first window: the standard controls press on Return and draw the design's ring.
    installKivStockControls(*qApp);
    // Settings that could not be read leave the defaults in use; the log says why.
    if (!preferences_.lastError().isEmpty()) desktop_.log().write(QStringLiteral("preferences"), preferences_.lastError());
    ControllerServices services{
        helper_,
        Clock::system(),
        TimerSource::system(),
        preferences_,
        desktop_.services(&quitWithoutClosingWindows),
        InstallationFacts::forThisApplication(std::move(identity))};
    model_ = std::make_unique<ControllerModel>(services);
    const QList<ActivityFeatureFactory> activityFeatures{
        SessionsFeature::factory([this] { return model_->pet().scheduledJobRuns.get(); }),
        MeetingsFeature::factory(),
        SpeakersFeature::factory(),
        ContextSectionFeature::memories({std::move(memoriesWeb)}),
        ContextSectionFeature::threads(),
        TasksFeature::factory(),
        MessagesFeature::factory(),
    };
    activityWindow_ = std::make_unique<ActivityWindowPresenter>(preferences_, activityFeatures);
    // What an opening loaded and drew is freed with its window, but the C library would keep the
    // pages for good: each opening would leave the resident size a step higher.
    QObject::connect(activityWindow_.get(), &ActivityWindowPresenter::windowGone, &returnFreedMemory);
    startSessionPet();
    // Every control gets a name for assistive technology, the panel's and the pet's included.
    installKivAccessibleNames(*QCoreApplication::instance());
    // Lists and their rows are lists and items that a screen reader can name and press.
    installKivAccessibleRows();
    // A fold's opening and closing told to a screen reader as it happens.
    setKivAccessibleStateTeller(&tellAtspiStateChange);
    // Pickers whose menus are read only while they are open.
    installKivAccessiblePickers();
    // Sliders that read in the numbers their labels show.
    installKivAccessibleValues();
    // The design's colours for the standard widgets too, in the desktop's light or dark appearance.
    QApplication::setPalette(kivQtPalette(kivAppearanceOf(QApplication::palette())));
    // The style's drawings made for the windows that closed give way to the open ones' at a small bound.
    boundStylePixmapCache();
    // The hot key opens or raises the Activity window as it is, never choosing a section.
    desktop_.hotKeys().setOnFire([this] { showActivity(std::nullopt); });
    desktop_.hotKeys().registerCombo(model_->systemIntegration().activityHotKey.get());
    menuBarExtra_ = std::make_unique<MenuBarExtra>(
        *model_, Clock::system(), [this](std::optional<ActivitySection> section) { showActivity(section); });
    // The pet, above every other window, stands below the panel while it holds the user.
    QObject::connect(menuBarExtra_.get(), &MenuBarExtra::panelHoldsUserChanged, menuBarExtra_.get(),
                     [this](bool holds) {
                         if (petPanel_) petPanel_->yieldToPanel(holds);
                     });
    if (opensMemoriesAtLaunch(QProcessEnvironment::systemEnvironment()))
        QTimer::singleShot(0, activityWindow_.get(), [this] { activityWindow_->show(*model_, ActivitySection::memories); });
}

void KivControlApp::showActivity(std::optional<ActivitySection> section) {
    // The tray's panel gives way to the window, which would otherwise open under it.
    if (menuBarExtra_) menuBarExtra_->dismissTrayPanel();
    activityWindow_->show(*model_, section);
}

void KivControlApp::showPanel() { menuBarExtra_->showPanel(); }

void KivControlApp::settleBeforeEnd() {
    activityWindow_->savePendingFrame();
    if (petPanel_) petPanel_->savePendingFrame();
    helper_.signalRunsToStop();
}

bool KivControlApp::opensMemoriesAtLaunch(const QProcessEnvironment& environment) {
    return environment.value(QStringLiteral("KIV_CONTROL_TEST_HOME")).startsWith(QLatin1String("/tmp/")) &&
           environment.value(QStringLiteral("KIV_CONTROL_TEST_OPEN_MEMORY")) == QLatin1String("1");
}

void KivControlApp::startSessionPet() {
    petScreens_ = std::make_unique<QtPetScreens>();
    const PetPanelFactory makePanel = [this](SessionPetPresenter& presenter) {
        auto shown = std::make_shared<PetRootShownItems>();
        const PetRootSlots pieces =
            sessionPetRootSlots(*model_, presenter, std::make_shared<PetRowHover>(&model_->pet()));
        const PetRootBuilder buildRoot = [this, &presenter, shown, pieces](double scale, QSizeF viewport) {
            return new SessionPetRoot(*model_, presenter, scale, viewport,
                                      PetRootServices{Clock::system(), TimerSource::system(), shown}, pieces);
        };
        auto panel = std::make_unique<PetPanel>(presenter, preferences_, buildRoot);
        petPanel_ = panel.get();
        if (menuBarExtra_) panel->yieldToPanel(menuBarExtra_->panelHoldsUser());
        return panel;
    };
    petPresenter_ = std::make_unique<SessionPetPresenter>(SessionPetPresenterServices{
        TimerSource::system(), desktop_.outsideClicks(), *petScreens_, makePanel});
    petPresenter_->bindIfNeeded(*model_, [this](std::optional<ActivitySection> section) { showActivity(section); });
}

KivControlApp::~KivControlApp() = default;
