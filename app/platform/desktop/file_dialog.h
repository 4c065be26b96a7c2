#pragma once
// The modal "choose a file" dialog, behind an interface so that the model can ask for an image
// without a widget header and tests can answer in its place.

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

struct FileChoice {
    QString title;
    QString message;          // the explanation shown above the file browser
    QString prompt;           // the text of the confirm button
    QStringList nameFilters;  // the kinds of file offered, as Qt name filters ("Images (*.png *.gif)")
    // Where the browser opens; empty, or no longer a folder, opens the home folder.
    QString startFolder = {};
};

class FileDialog {
public:
    virtual ~FileDialog() = default;
    // Shows the dialog and returns once the user closed it: the chosen file's path, or nothing
    // when the user cancelled.
    virtual std::optional<QString> chooseFile(const FileChoice& choice) = 0;
};
