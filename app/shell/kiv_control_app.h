#pragma once
// The application itself: the real desktop services and helper client, the one application
// model with its background loops running, the stored hot key registered, and the tray icon with
// the control panel. Everything here lives as long as the process.

#include <QPointer>
#include <QProcessEnvironment>
#include <memory>

#include "activity/memories/memories_feature.h"
#include "controller/controller_model.h"
#include "helper_client/helper_client.h"
#include "models/storage/preferences_store.h"
#include "panel/desktop_facilities.h"

class ActivityWindowPresenter;
class MenuBarExtra;
class PetPanel;
class QtPetScreens;
class SessionPetPresenter;

class KivControlApp {
public:
    // Needs the QApplication. The identity is the version and build this copy was built as;
    // `memoriesWeb` hosts a Memories page the resources carry (none: the native pane always).
    explicit KivControlApp(AppIdentity identity, MemoriesWebSurface memoriesWeb = {});
    ~KivControlApp();

    // An alternate test home under /tmp/ with KIV_CONTROL_TEST_OPEN_MEMORY=1 opens the Activity
    // window at Memories right after launch.
    static bool opensMemoriesAtLaunch(const QProcessEnvironment& environment);

    // What a later start of the application asks of this one: the panel, as a click on the icon shows it.
    void showPanel();
    // Before the process ends at once (Quit): the frames a move has just changed are saved (the
    // preferences are written as they change) and the helpers still running are told to stop.
    void settleBeforeEnd();

    KivControlApp(const KivControlApp&) = delete;
    KivControlApp& operator=(const KivControlApp&) = delete;

private:
    // The floating pet, right after the model and the Activity window it opens sessions in.
    void startSessionPet();
    // Every way to the Activity window: the hot key, the panel's launcher and the pet.
    void showActivity(std::optional<ActivitySection> section);

    HelperClient helper_;
    PreferencesStore preferences_;
    DesktopFacilities desktop_;
    std::unique_ptr<ControllerModel> model_;
    std::unique_ptr<ActivityWindowPresenter> activityWindow_;
    std::unique_ptr<QtPetScreens> petScreens_;
    std::unique_ptr<SessionPetPresenter> petPresenter_;
    // The pet's window while the presenter holds one.
    QPointer<PetPanel> petPanel_;
    std::unique_ptr<MenuBarExtra> menuBarExtra_;
};
