#pragma once
// The built-in characters' art, drawn here as pixel art: each character's ten live poses as strips
// of equal-width frames on a coarse grid (no smoothing, transparent ground), with the state map
// that names them. The committed PNGs under app/resources/pet are this code's output.

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>

#include "pet_sprites/pet_sprite_pose.h"

struct PetArtStrip {
    PetSpritePose pose;
    QString fileName;
    int frames = 1;
    double interval = 0;
    QImage image;
};

struct PetArtCharacter {
    QString id;
    QString folderName;  // relative to the resources folder, as the built-in character table says
    QList<PetArtStrip> strips;
    QByteArray stateMap;  // "session-pet-states.json"
    bool hasHistory = false;  // non-default characters carry "stock-state-history.json"
};

// The four characters, in the built-in table's order.
QList<PetArtCharacter> drawPetCharacters();
// {"maps": []}: no older art of these characters exists.
QByteArray petArtEmptyHistory();
