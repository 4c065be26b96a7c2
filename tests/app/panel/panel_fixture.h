#pragma once
// A control panel on a model driven by the scripted helper, shown offscreen, with ways to reach
// its dialogs and press their buttons by label.

#include <QAbstractButton>
#include <memory>

#include "app/controller/controller_fixture.h"
#include "design/cards/kiv_confirm.h"
#include "panel/control_panel.h"
#include "panel/dialogs/panel_dialog_presenter.h"

class PanelFixture : public ControllerFixture {
protected:
    PanelFixture();
    ~PanelFixture() override;

    // Built and shown on first use.
    ControlPanel& panel();
    ControlPanelState& state() { return panel().state(); }
    KivConfirm* confirmation(PanelDialog dialog) { return panel().dialogs().confirmation(dialog); }
    QStringList buttonLabels(PanelDialog dialog);
    // Clicks the dialog's button with this label; fails the test when there is none.
    void press(PanelDialog dialog, const QString& label);

    // A fence of the given thread, as the "fences" reply lists it.
    static FenceRecord fenceOf(const QString& target);
    // Sets the status as a refresh would.
    void publishStatus(const JSONObject& details);

private:
    std::unique_ptr<ControlPanel> panel_;
};
