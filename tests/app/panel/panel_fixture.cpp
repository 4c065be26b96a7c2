// The panel tests' fixture.
#include "panel_fixture.h"

#include <gtest/gtest.h>

#include "support-app/event_loop.h"

PanelFixture::PanelFixture() {
    answerFollowUpsAutomatically();
    helper.replyAutomatically(QStringLiteral("fences"), ScriptedHelperRunner::success());
}

PanelFixture::~PanelFixture() = default;

ControlPanel& PanelFixture::panel() {
    // The build waits for the first call, so a test can prepare the model and the helper's replies
    // beforehand. state() and confirmation() come through here too, so either of them also shows
    // the panel.
    if (!panel_) {
        panel_ = std::make_unique<ControlPanel>(model());
        panel_->show();
        processPendingEvents();
    }
    return *panel_;
}

QStringList PanelFixture::buttonLabels(PanelDialog dialog) {
    QStringList labels;
    for (QAbstractButton* button : confirmation(dialog)->buttons()) labels << button->text();
    return labels;
}

void PanelFixture::press(PanelDialog dialog, const QString& label) {
    for (QAbstractButton* button : confirmation(dialog)->buttons()) {
        if (button->text() == label) {
            // Only the first exact match is clicked, so a repeated label still gives one press.
            button->click();
            return;
        }
    }
    ADD_FAILURE() << "no button " << label.toStdString() << " in " << buttonLabels(dialog).join(", ").toStdString();
}

FenceRecord PanelFixture::fenceOf(const QString& target) {
    FenceRecord fence;
    fence.target = target;
    // The provider is the text before the first colon: "a:b:c" gives "a", and a target without a
    // colon is its own provider.
    fence.provider = target.section(QLatin1Char(':'), 0, 0);
    return fence;
}

void PanelFixture::publishStatus(const JSONObject& details) {
    // Decoded from these details alone, so a key left out does not keep its value from an earlier
    // call.
    model().core().status.set(ServerStatus::decode(details));
}
