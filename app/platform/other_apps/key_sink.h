#pragma once
// Keystrokes for another application's window: the jump types a session's name into Cursor's
// search field and closes that search again. The keys go to whichever window holds the keyboard
// focus, so the caller checks the focus right before each use.

#include <QString>
#include <memory>

class KeySink {
public:
    virtual ~KeySink() = default;
    // Types the text as it stands, one character after another, with no modifier and no Enter;
    // false when the desktop refused the keys.
    virtual bool typeText(const QString& text) = 0;
    virtual bool pressEscape() = 0;
};

// The X11 sink on Qt's own connection; null on any other display or without XTest.
std::unique_ptr<KeySink> makeKeySink();
