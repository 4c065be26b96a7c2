// Refusing every hot key, with the reason in the log.
#include "platform/hot_key/hot_key_center_unavailable.h"

// Turns each combination it is handed into one refusal in the log that quotes the platform name;
// it keeps no combination, and clearing the hot key logs nothing.
UnavailableHotKeyCenter::UnavailableHotKeyCenter(QString platformName, SystemLog& log)
    : platformName_(std::move(platformName)), log_(log) {}

void UnavailableHotKeyCenter::registerCombo(const std::optional<HotKeyCombo>& combo) {
    if (!combo) return;
    logHotKeyRefusal(log_, *combo,
                     QStringLiteral("this desktop passes no global keys to applications; its display platform is \"%1\"")
                         .arg(platformName_));
}
