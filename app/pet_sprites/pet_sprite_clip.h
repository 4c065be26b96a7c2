#pragma once
// One animation clip the pet's sprite view can play: its frames and how long each one shows.

#include <QImage>
#include <QList>

struct PetSpriteClip {
    QList<QImage> frames;
    double frameInterval = 0;
};
