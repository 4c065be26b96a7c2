#pragma once
// Whether the desktop lets this application drive other applications' windows, which the jump to a
// coding session needs. The Linux desktop has no such grant: its backend is never trusted and its
// request opens nothing, so the pet's Grant action only explains.

class AccessibilityTrust {
public:
    virtual ~AccessibilityTrust() = default;
    virtual bool isTrusted() const = 0;
    // Asks the desktop to prompt the user; untrusted afterwards, opens its settings where it has any.
    virtual void requestTrust() = 0;
};
