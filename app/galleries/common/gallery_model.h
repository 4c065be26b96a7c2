#pragma once
// A real application model for the panel gallery that talks to no helper: every helper call it
// starts stays open, so the pictures show exactly the state each page sets.

#include <QTemporaryDir>
#include <memory>

#include "controller/controller_model.h"
#include "models/time/clock.h"
#include "models/json/json_value.h"
#include "panel/desktop_facilities.h"

class GalleryModel {
public:
    // `clock` is the model's clock: pages whose text depends on today pass a fixed one.
    explicit GalleryModel(const Clock& clock = Clock::system());
    ~GalleryModel();

    ControllerModel& model() { return *model_; }
    // From now on the helper refuses this subcommand, on the next turn of the event loop, so a
    // page can show what a failed call leaves behind.
    void refuse(const QString& subcommand);

    // The details of the status fixture, for pages to change before showing them.
    static JSONObject fixtureStatus();
    // Shows `details` as the server's status on `model`, as a status reply would.
    static void setStatus(ControllerModel& model, const JSONObject& details);

private:
    class IdleHelperRunner;

    QTemporaryDir folder_;
    std::unique_ptr<IdleHelperRunner> helper_;
    std::unique_ptr<PreferencesStore> preferences_;
    DesktopFacilities desktop_;
    std::unique_ptr<ControllerModel> model_;
};
