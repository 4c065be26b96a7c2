#pragma once
// The application's icon in the desktop's tray: eyeglasses while the server runs, slashed
// eyeglasses otherwise (also before the first status is known), with a small dot while an update
// of the application is waiting.

#include <QColor>
#include <QIcon>
#include <QString>

struct MenuBarIconLook {
    QString symbol;
    bool updateDot = false;

    bool operator==(const MenuBarIconLook&) const = default;
};

MenuBarIconLook menuBarIconLook(bool serverRunning, bool appUpdateWaiting);

// The look drawn in `tint` for every size a tray asks for; the dot is a 5-point circle at the
// symbol's top-trailing corner, 2 points further right and 1 point higher.
QIcon menuBarIcon(const MenuBarIconLook& look, const QColor& tint);
