#pragma once
// The application's icon in the desktop's tray: eyeglasses while the server runs, slashed
// eyeglasses otherwise (also before the first status is known), with a small dot while an update
// of the application is waiting. Each look is a fill-only symbolic icon file compiled into the
// application, and pictures of it at the sizes trays draw, each drawn at its size from the file.

#include <QColor>
#include <QIcon>
#include <QString>
#include <array>

struct MenuBarIconLook {
    QString symbol;
    bool updateDot = false;

    bool operator==(const MenuBarIconLook&) const = default;
};

MenuBarIconLook menuBarIconLook(bool serverRunning, bool appUpdateWaiting);

// The sizes in pixels trays draw an icon at, 16 to 48 points and twice those at scale 2.
inline constexpr std::array menuBarIconPixels = {16, 20, 22, 24, 32, 40, 44, 48, 64, 96};

// The look's symbolic icon name ("kiv-control-running-symbolic", "kiv-control-stopped-update-symbolic").
QString menuBarIconName(const MenuBarIconLook& look);
// The look's file, as the application holds it ("hicolor/scalable/status/<name>.svg").
QString menuBarIconFile(const MenuBarIconLook& look);

// The look filled with `tint` (the tray's own foreground colour), at every size a tray asks for.
QIcon menuBarIcon(const MenuBarIconLook& look, const QColor& tint);
// The look for a tray whose colour is unknown: a light glyph inside a dark outline, which reads on
// a dark panel and on a light one alike.
QIcon menuBarIconOnAnyPanel(const MenuBarIconLook& look);
