/*
 * Asks Qt for the screens on every call and keeps no copy, then flips each available area about
 * the same primary bottom edge, so that frames of different screens share one origin.
 */
#include "pet/panel/qt_pet_screens.h"

#include <QGuiApplication>
#include <QScreen>

#include "models/pet/pet_panel_placement.h"

double QtPetScreens::primaryBottomEdge() {
    const QScreen* primary = QGuiApplication::primaryScreen();
    if (!primary) return 0;
    const QRect geometry = primary->geometry();
    // QRect::bottom() is one less than this sum: y 0 and height 1080 give 1080 here, not 1079.
    return geometry.y() + geometry.height();
}

QList<QRectF> QtPetScreens::visibleFrames() const {
    QList<QRectF> frames;
    const double bottom = primaryBottomEdge();
    for (const QScreen* screen : QGuiApplication::screens())
        frames << PetPanelPlacement::flipped(QRectF(screen->availableGeometry()), bottom);
    return frames;
}

std::optional<QRectF> QtPetScreens::mainVisibleFrame() const {
    const QScreen* primary = QGuiApplication::primaryScreen();
    if (!primary) return std::nullopt;
    return PetPanelPlacement::flipped(QRectF(primary->availableGeometry()), primaryBottomEdge());
}
