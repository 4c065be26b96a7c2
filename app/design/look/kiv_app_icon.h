#pragma once
// The application's own icon, which its windows carry for the desktop's task lists and switchers
// and its desktop entry names: eyeglasses on a dark tile, drawn from its artwork at each size task
// lists ask for, so that none is scaled from another.

#include <QIcon>
#include <QImage>
#include <array>

// The sizes in pixels task lists, switchers and launchers draw a window's icon at.
inline constexpr std::array kivAppIconPixels = {16, 22, 24, 32, 48, 64, 128, 256};

// The artwork drawn `pixels` square.
QImage kivAppIconPicture(int pixels);
// The artwork at every size of `kivAppIconPixels`.
QIcon kivAppIcon();
