#pragma once
// The desktop's clipboard, behind an interface so that the model's logic stays free of the GUI
// and tests can read what would have been copied.

#include <QString>
#include <memory>

class Clipboard {
public:
    virtual ~Clipboard() = default;
    // Replaces whatever the clipboard held with this plain text.
    virtual void setPlainText(const QString& text) = 0;
};

// The application's clipboard (QClipboard); needs a running QGuiApplication.
std::unique_ptr<Clipboard> makeSystemClipboard();
