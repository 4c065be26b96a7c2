#pragma once
// The modal "choose a folder" dialog, behind an interface so that the model can ask for a folder
// without a widget header and tests can answer in its place.

#include <QString>
#include <memory>
#include <optional>

struct FolderChoice {
    QString title;
    QString message;  // the explanation shown above the folder browser
    QString prompt;   // the text of the confirm button
    // Where the browser opens: the folder in use for what is chosen; empty, or no longer a folder,
    // opens the home folder.
    QString startFolder = {};
};

class FolderDialog {
public:
    virtual ~FolderDialog() = default;
    // Shows the dialog and returns once the user closed it: the chosen folder's path, or nothing
    // when the user cancelled.
    virtual std::optional<QString> chooseFolder(const FolderChoice& choice) = 0;
};
