#pragma once
// The local Ollama models the utilities card offers to pin: the tags the daemon reported and the
// state of that list ("ready", "daemon_down", or empty when the reply carried none).

#include <QString>
#include <QStringList>

#include "controller/core/controller_services.h"
#include "controller/core/helper_call_group.h"
#include "controller/core/model_state.h"

class LocalModelState final : public ModelState {
public:
    explicit LocalModelState(const ControllerServices& services, QObject* parent = nullptr);

    Published<QStringList> ollamaTags{*this, {}};
    Published<QString> ollamaTagsState{*this, QString()};

    // Asks the helper for the tags (12 s); any failure reads as a daemon that is down. Not a
    // foreground operation.
    void loadOllamaTags();

private:
    const ControllerServices& services_;
    HelperCallGroup calls_;
};
