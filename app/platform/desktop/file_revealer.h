#pragma once
// Showing one file selected in the user's file manager, behind an interface so that the model's
// logic stays free of the desktop and tests can read what would have been shown.

#include <QString>
#include <memory>

#include "platform/desktop/desktop_opener.h"

class FileRevealer {
public:
    virtual ~FileRevealer() = default;
    // Shows the file at this absolute path selected in a file manager window; where no file
    // manager answers, opens the folder that holds it. Returns at once and reports nothing: what
    // the file manager shows for a file that is not there is its own affair.
    virtual void reveal(const QString& filePath) = 0;
};

// The desktop's file manager on the session bus, else the folder through `opener`.
std::unique_ptr<FileRevealer> makeFileRevealer(DesktopOpener& opener);
