#pragma once
// The morning brief on the model: the settings last read from the server with their load state,
// and the actions behind the panel's brief card (load, save an edited copy, run the brief now).
// Loads run beside anything else; save and run are foreground operations like any other.

#include <QString>
#include <functional>
#include <optional>

#include "controller/core/controller_services.h"
#include "controller/core/core_state.h"
#include "controller/core/helper_call_group.h"
#include "controller/core/model_state.h"
#include "controller/status/status_refresh.h"
#include "models/settings/morning_brief_settings.h"

class MorningBriefState final : public ModelState {
public:
    static inline const QString errorPrefix = QStringLiteral("error:");
    static inline const QString unexpectedShape = QStringLiteral("The server answered with an unexpected shape.");

    MorningBriefState(const ControllerServices& services, CoreState& core, StatusRefresh& statusRefresh,
                      QObject* parent = nullptr);

    // The last settings read; absent until a load succeeds and again when the server has no brief.
    Published<std::optional<MorningBriefSettings>> morningBrief{*this, std::nullopt};
    // "", "loading", "ready", "unsupported", or "error:" and the sentence to show.
    Published<QString> morningBriefState{*this, QString()};

    // Reads the settings (30 s) unless the status says the server has no brief; a quiet load does
    // not pass through "loading". Neither checks nor touches busy. done runs at the end.
    void loadMorningBrief(bool quiet = false, std::function<void()> done = {});
    // Sends the settings' patch on stdin (30 s) as a foreground operation, then refreshes quietly.
    void saveMorningBrief(const MorningBriefSettings& settings);
    // Runs the brief at once (40 s) as a foreground operation, then reloads quietly and refreshes.
    void runMorningBriefNow();

private:
    bool beginOperation(const QString& progress);
    void endOperation();

    const ControllerServices& services_;
    CoreState& core_;
    StatusRefresh& statusRefresh_;
    HelperCallGroup calls_;
};
