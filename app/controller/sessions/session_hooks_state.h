#pragma once
// The coding agents' hooks as the server reports them (through which running Claude Code sessions
// report their live state), refreshed with every session list load at most once a minute unless
// forced, and installed when the user asks.

#include <QDateTime>
#include <QString>
#include <functional>
#include <optional>

#include "controller/core/controller_services.h"
#include "controller/core/helper_call_group.h"
#include "controller/core/model_state.h"

class SessionHooksState final : public ModelState {
public:
    static inline const QString installedNote =
        QStringLiteral("Hooks installed. Open tabs report from their next event; Claude may show a one-time "
                       "\"hooks modified externally\" notice.");

    explicit SessionHooksState(const ControllerServices& services, QObject* parent = nullptr);

    // "installed", "missing", "drift", "script_outdated", "route_absent" or "unreachable".
    Published<QString> sessionHooksState{*this, QStringLiteral("unreachable")};
    Published<bool> sessionHooksInstalling{*this, false};
    // The outcome of the last install.
    Published<std::optional<QString>> sessionHooksNote{*this, std::nullopt};

    // Unless forced, nothing within 60 s of the previous check's start (a clock set back counts as
    // within). The check's start counts even when it fails. done runs when the check has ended or
    // was skipped.
    void refreshSessionHooksStatus(bool force = false, std::function<void()> done = {});
    // Ignored while an install runs; the install's answer sets the state, and no check follows.
    void installSessionHooks();

private:
    // Answers apply in the order of their requests: a status check that began before the last
    // applied check or install cannot bring back an older state (such as "missing" after an
    // install).
    bool isCurrent(quint64 request) const { return request >= lastApplied_; }
    void applied(quint64 request) { lastApplied_ = std::max(lastApplied_, request); }

    const ControllerServices& services_;
    std::optional<QDateTime> checkedAt_;
    quint64 nextRequest_ = 1;
    quint64 lastApplied_ = 0;
    HelperCallGroup calls_;
};
