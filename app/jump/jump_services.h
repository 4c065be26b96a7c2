#pragma once
// What a jump route works with: the desktop's applications, processes, element trees and keys,
// the opener and the log, the pauses between its steps and the model's ways to tell the user. A
// route is a sequence of steps; each pause goes through the model's timer source with the model as
// context, so a manual clock moves a route in tests and a route whose model is gone stops at its
// next pause.

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <optional>

#include "models/time/timer_source.h"
#include "platform/other_apps/accessibility_elements.h"
#include "platform/desktop/desktop_opener.h"
#include "platform/other_apps/host_apps.h"
#include "platform/other_apps/key_sink.h"
#include "platform/other_apps/keyboard_focus.h"
#include "platform/system/process_table.h"
#include "platform/system/system_log.h"

class JumpWaits {
public:
    JumpWaits(TimerSource& timers, QObject* context) : timers_(timers), context_(context) {}
    // Runs `next` after the pause, unless the context is gone by then.
    void after(int milliseconds, std::function<void()> next) const;

private:
    TimerSource& timers_;
    QPointer<QObject> context_;
};

struct JumpServices {
    HostApps& apps;
    const ProcessTable& processes;
    // None where the desktop offers no element trees or keystrokes: the routes that need them
    // find nothing and say so.
    const AccessibilityElements* elements = nullptr;
    KeySink* keys = nullptr;
    const KeyboardFocus* keyboardFocus = nullptr;
    DesktopOpener& opener;
    SystemLog& log;
    JumpWaits waits;
    // Asks for the trust the element routes need; when it is missing the pet already says how to
    // grant it and the settings are open.
    std::function<bool()> ensureAccessibilityTrust;
    // The trust as it stands, without asking.
    std::function<bool()> accessibilityTrusted;
    std::function<void(std::optional<QString>)> setNotice;
    std::function<void(const QString&)> postTerminalHint;
    std::function<void(const QString&)> setError;

    // The application's element, or none.
    AccessibleElementPtr application(ProcessID pid) const { return elements ? elements->application(pid) : nullptr; }
};

// Stand-ins for a desktop that cannot list processes or applications: nothing runs, nothing is
// in front, and every activation is refused.
HostApps& noHostApps();
const ProcessTable& noProcessTable();
