// The recorder row's texts and its handling of one recorded key press.
#include "panel/settings/hot_key_recorder_row_content.h"

#include "models/settings/hot_key_keys.h"

namespace {

constexpr quint32 escapeKeyCode = 53;

// Keys that only modify another key; a press of one of them alone is part of a combination still
// being held down.
bool isModifierKey(int qtKey) {
    switch (qtKey) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Meta:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Hyper_L:
    case Qt::Key_Hyper_R:
    case Qt::Key_Mode_switch:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
    case Qt::Key_ScrollLock:
        return true;
    default:
        return false;
    }
}

}  // namespace

HotKeyRecorderRowContent hotKeyRecorderRowContent(const std::optional<HotKeyCombo>& combo, bool recording,
                                                  const HotKeyStanding& standing) {
    HotKeyRecorderRowContent content;
    if (standing.reach == HotKeyStanding::Reach::nowhere) {
        content.recordable = false;
        content.desktopNote = HotKeyRecorderRowContent::noGlobalKeysNote;
        return content;
    }
    // What the desktop said of a combination switched off no longer holds.
    if (combo) content.desktopNote = standing.desktopNote;
    const QString shown = combo ? combo->display() : QString();
    content.fieldText = recording ? QStringLiteral("Press keys…") : combo ? shown : HotKeyRecorderRowContent::offTitle;
    content.fieldAccessibleName = QStringLiteral("Activity hotkey ") + (combo ? shown : QStringLiteral("off"));
    content.fieldFillOpacity = recording ? 0.12 : 0.06;
    content.recordTitle = recording ? QStringLiteral("Cancel") : QStringLiteral("Record");
    content.offVisible = combo.has_value() && !recording;
    return content;
}

RecorderKeyPress recorderKeyPress(int qtKey, Qt::KeyboardModifiers modifiers) {
    if (isModifierKey(qtKey) || qtKey == Qt::Key_unknown) return {};
    const std::optional<quint32> keyCode = HotKeyKeys::codeForQtKey(qtKey, modifiers.testFlag(Qt::KeypadModifier));
    if (!keyCode) return {RecorderKeyPress::Outcome::refuse, std::nullopt, RecorderKeyPress::unusableKeyNote};
    if (*keyCode == escapeKeyCode) return {RecorderKeyPress::Outcome::cancel, std::nullopt, {}};
    const std::optional<HotKeyCombo> combo = HotKeyCombo::make(*keyCode, HotKeyCombo::carbonModifiers(modifiers));
    if (!combo) return {RecorderKeyPress::Outcome::refuse, std::nullopt, RecorderKeyPress::missingModifierNote};
    return {RecorderKeyPress::Outcome::record, combo, {}};
}
