#pragma once
// Opening places and programs on the desktop: a folder or web page with the user's default
// application, or a named program with an argument list (never a shell command line).

#include <QString>
#include <QStringList>
#include <QUrl>
#include <memory>
#include <optional>

class DesktopOpener {
public:
    virtual ~DesktopOpener() = default;
    // Hands the location to the default application; false when the desktop refused it.
    virtual bool openUrl(const QUrl& location) = 0;
    // Starts the program detached with these arguments; nothing on success, else the sentence
    // that says what went wrong.
    virtual std::optional<QString> launchProgram(const QString& program, const QStringList& arguments) = 0;
};

// QDesktopServices for locations (xdg-open underneath) and detached processes for programs.
std::unique_ptr<DesktopOpener> makeDesktopOpener();
