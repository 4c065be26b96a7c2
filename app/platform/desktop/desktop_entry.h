#pragma once
// What the application's two desktop entries share, the applications folder's and the autostart
// folder's: one file name, the Exec line quoted so that no character of the path changes the
// command, the icon's picture written where the entry names it, and each file written whole.

#include <QImage>
#include <QString>
#include <functional>
#include <optional>

// The name of the application's desktop entries without ".desktop" ("kiv-control"): also the
// application's desktop file name (its Wayland app id) and its X11 windows' instance name, by
// which a task list finds the entry of a window.
QString applicationDesktopId();

// Where an entry goes, what it starts and the icon it names.
struct DesktopEntryPlace {
    QString folder;
    QString executable;
    // Empty, or `drawIcon` empty, for an entry with no icon.
    QString iconFile;
    std::function<QImage()> drawIcon;
};

// "<folder>/kiv-control.desktop".
QString desktopEntryPath(const QString& folder);
// The user's icon theme folder's file for the application's icon
// ($XDG_DATA_HOME/icons/hicolor/256x256/apps/kiv-control.png): one the application writes, which
// needs no rights beyond the home's.
QString thisUsersIconFile();

// An entry's text: the common keys (type, name, `comment`, `exec` as the Exec value) with `named`
// (its Icon and StartupWMClass lines, which earlier builds left out) before the Terminal line,
// followed by `moreLines`.
QString desktopEntryText(const QString& comment, const QString& exec, const QString& named, const QString& moreLines);

// Writes the icon, drawn anew so that one of an earlier build is replaced, then the entry: its
// text with the place's executable quoted as its Exec value (or `exec` as it stands, for an entry
// that keeps what it started), the Icon where the picture was written and the windows' class.
// An entry whose bytes are already these is left as it is. Nothing on success, else the sentence
// that says why it could not be written; an icon that cannot be written only leaves the entry
// without one.
std::optional<QString> writeDesktopEntry(const DesktopEntryPlace& place, const QString& comment, const QString& moreLines,
                                         const std::optional<QString>& exec = std::nullopt);
