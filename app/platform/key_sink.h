#pragma once
// Key presses sent to whichever window has the keyboard focus, for the jump's search fallback in
// another application: typing a name and closing the search again.

#include <QString>

class KeySink {
public:
    virtual ~KeySink() = default;
    virtual bool typeText(const QString& text) = 0;
    virtual bool pressEscape() = 0;
};
