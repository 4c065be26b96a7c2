#include "pet_art_drawing.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace {

using P = PetSpritePose;

// Frames are drawn on a grid of this many cells per side and scaled up without smoothing.
constexpr int kGrid = 32;
constexpr int kCell = 2;
constexpr int kWideGrid = 84;  // cinematic frames: about 2.6 times as wide as tall

struct PetArtLook {
    QColor skin, hair, armour, trim, cape, blade, boots;
    bool braid = false;
    bool twoHanded = false;
};

struct FigureState {
    int x = 0;          // left of the 16-cell figure box
    int bob = 0;        // rows the body sinks
    int stride = 0;     // -1, 0 or 1: legs apart
    int blade = 0;      // 0 off, 1 held forward, 2 raised, 3 slashing down
    bool seated = false;
    bool facingLeft = false;
};

void cell(QPainter& p, int x, int y, int w, int h, const QColor& colour) {
    p.fillRect(QRect(x, y, w, h), colour);
}

void drawFigure(QPainter& p, const PetArtLook& look, const FigureState& s, int phase) {
    const int x = s.x;
    const int top = 8 + s.bob + (s.seated ? 5 : 0);
    const QColor outline(24, 20, 34);
    // Cape behind the body, fluttering with the phase.
    cell(p, x + 4 - (phase % 2), top + 7, 2, 9 - (s.seated ? 3 : 0), look.cape);
    // Head: outline, hair, face, eye.
    cell(p, x + 5, top, 7, 7, outline);
    cell(p, x + 6, top + 1, 5, 5, look.skin);
    cell(p, x + 6, top + 1, 5, 2, look.hair);
    cell(p, s.facingLeft ? x + 7 : x + 9, top + 3, 1, 1, outline);
    if (look.braid) {
        cell(p, x + 4, top + 2, 2, 2, look.hair);
        cell(p, x + 3, top + 4 + phase % 2, 2, 4, look.hair);
        cell(p, x + 3, top + 8 + phase % 2, 2, 1, look.trim);
    }
    // Body: armour with a trim belt.
    cell(p, x + 5, top + 7, 7, 7 - (s.seated ? 2 : 0), outline);
    cell(p, x + 6, top + 8, 5, 5 - (s.seated ? 2 : 0), look.armour);
    cell(p, x + 6, top + 11 - (s.seated ? 2 : 0), 5, 1, look.trim);
    // Legs.
    const int legTop = top + 14 - (s.seated ? 2 : 0);
    if (s.seated) {
        cell(p, x + 3, legTop, 11, 2, look.boots);
    } else {
        const int spread = s.stride;
        cell(p, x + 6 - spread, legTop, 2, 6 - s.bob, look.boots);
        cell(p, x + 9 + spread, legTop, 2, 6 - s.bob, look.boots);
    }
    // Arm and blade.
    const int handX = s.facingLeft ? x + 3 : x + 12;
    const int handY = top + 9;
    cell(p, handX, handY, 2, 2, look.skin);
    if (look.twoHanded) {
        cell(p, handX + (s.facingLeft ? 2 : -2), handY + 1, 2, 2, look.skin);
    }
    const int dir = s.facingLeft ? -1 : 1;
    const QColor core = look.blade.lighter(160);
    switch (s.blade) {
    case 0:  // hilt only
        cell(p, handX, handY + 2, 2, 1, look.trim);
        break;
    case 1:  // held forward
        for (int i = 0; i < 9; ++i) {
            cell(p, handX + dir * (2 + i), handY, 1, 1, i % 3 == 0 ? core : look.blade);
        }
        break;
    case 2:  // raised
        for (int i = 0; i < 10; ++i) {
            cell(p, handX, handY - 1 - i, 2, 1, i % 3 == 0 ? core : look.blade);
        }
        break;
    default:  // slashing down and forward
        for (int i = 0; i < 8; ++i) {
            cell(p, handX + dir * (1 + i), handY - 4 + i, 1, 1, i % 2 == 0 ? core : look.blade);
        }
        break;
    }
}

// A small hovering robot: the error gizmos of the group scenes.
void drawGizmo(QPainter& p, int x, int y, int phase, bool hit) {
    const QColor body = hit ? QColor(255, 230, 120) : QColor(110, 120, 140);
    cell(p, x, y + phase % 2, 6, 5, QColor(24, 20, 34));
    cell(p, x + 1, y + 1 + phase % 2, 4, 3, body);
    cell(p, x + 2, y + 2 + phase % 2, 2, 1, QColor(230, 50, 50));
    cell(p, x + 2, y - 1 + phase % 2, 2, 1, QColor(24, 20, 34));
}

void drawBolt(QPainter& p, int x, int y) {
    const QColor red(235, 45, 45);
    cell(p, x, y, 3, 1, red);
    cell(p, x + 1, y + 1, 3, 1, red);
    cell(p, x, y + 2, 3, 1, red);
}

QImage frameCanvas(int gridWidth) {
    QImage image(gridWidth, kGrid, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    return image;
}

QImage scaledUp(const QImage& grid) {
    return grid.scaled(grid.width() * kCell, grid.height() * kCell, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

QImage drawFrame(const PetArtLook& look, P pose, int i, int frames) {
    const bool wide = PetSpritePoses::cinematic(pose);
    QImage grid = frameCanvas(wide ? kWideGrid : kGrid);
    QPainter p(&grid);
    p.setRenderHint(QPainter::Antialiasing, false);
    FigureState s;
    s.x = wide ? 34 : 8;
    switch (pose) {
    case P::idle:
        s.bob = (i / 2) % 2;
        drawFigure(p, look, s, i);
        break;
    case P::waiting: {
        s.seated = true;
        drawFigure(p, look, s, i);
        const int glow = 120 + 15 * (i % 4);
        cell(p, s.x + 7, 3 - (i % 4 == 3 ? 1 : 0), 3, 3, QColor(glow, glow, 255));
        break;
    }
    case P::working: {
        s.stride = i % 2 == 0 ? 1 : -1;
        s.bob = i % 2;
        s.blade = i >= frames / 2 ? 3 : 1;
        s.x = 4;
        drawFigure(p, look, s, i);
        if (i < frames - 2) {
            drawBolt(p, 28 - i * 2, 14);
        }
        break;
    }
    case P::done:
        s.blade = i < frames / 2 ? 2 : 1;
        s.bob = i == frames / 2 ? 1 : 0;
        drawFigure(p, look, s, i);
        if (i % 2 == 0) cell(p, s.x + 16, 4 + i, 1, 1, QColor(255, 240, 150));
        break;
    case P::error:
        s.blade = 3;
        drawFigure(p, look, s, i);
        drawBolt(p, 26 - i * 2, 8 + i);
        break;
    case P::attention:
        s.blade = 2;
        drawFigure(p, look, s, i);
        if (i % 2 == 0) {
            cell(p, s.x + 8, 0, 2, 4, QColor(255, 210, 60));
            cell(p, s.x + 8, 5, 2, 1, QColor(255, 210, 60));
        }
        break;
    case P::patrol:
        s.x = 4 + i * 8;
        s.stride = i % 2 == 0 ? 1 : -1;
        drawFigure(p, look, s, i);
        break;
    case P::duel:
    case P::trio:
    case P::swarm: {
        const int count = pose == P::duel ? 2 : pose == P::trio ? 3 : 5;
        s.blade = i % 2 == 0 ? 1 : 3;
        s.stride = i % 2;
        drawFigure(p, look, s, i);
        for (int g = 0; g < count; ++g) {
            const bool right = g % 2 == 0;
            const int distance = 20 - (i * 3 + g * 5) % 16;
            const int gx = right ? s.x + 16 + distance : s.x - 6 - distance;
            drawGizmo(p, std::clamp(gx, 0, kWideGrid - 6), 4 + (g * 7) % 20, i + g, distance < 8);
        }
        break;
    }
    default:
        drawFigure(p, look, s, i);
        break;
    }
    p.end();
    return scaledUp(grid);
}

QImage drawStrip(const PetArtLook& look, P pose, int frames) {
    const QImage first = drawFrame(look, pose, 0, frames);
    QImage strip(first.width() * frames, first.height(), QImage::Format_ARGB32);
    strip.fill(Qt::transparent);
    QPainter p(&strip);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    for (int i = 0; i < frames; ++i) {
        p.drawImage(i * first.width(), 0, i == 0 ? first : drawFrame(look, pose, i, frames));
    }
    p.end();
    return strip;
}

int framesFor(P pose) {
    switch (pose) {
    case P::done: return 6;
    case P::error:
    case P::attention: return 4;
    default: return 8;
    }
}

PetArtCharacter drawCharacter(const QString& id, const QString& folder, const PetArtLook& look, bool isDefault) {
    PetArtCharacter character{id, folder, {}, {}, !isDefault};
    QJsonObject poses;
    for (P pose : PetSpritePoses::liveCases()) {
        const int frames = framesFor(pose);
        QString name = QStringLiteral("session-pet-") + PetSpritePoses::rawValue(pose) + QStringLiteral(".png");
        if (isDefault && (pose == P::working || pose == P::duel || pose == P::trio || pose == P::swarm)) {
            // The default's group scenes and run carry names of their own, so an upgrade can tell
            // them from the standard strips an older version installed.
            name = QStringLiteral("session-pet-") + PetSpritePoses::rawValue(pose) + QStringLiteral("-glowblade-v19.png");
        }
        const double interval = std::round(PetSpritePoses::frameInterval(pose, frames) * 1000) / 1000;
        character.strips.append({pose, name, frames, interval, drawStrip(look, pose, frames)});
        poses.insert(PetSpritePoses::rawValue(pose),
                     QJsonObject{{"file", name}, {"frames", frames}, {"interval", interval}});
    }
    character.stateMap = QJsonDocument(QJsonObject{{"poses", poses}}).toJson(QJsonDocument::Indented);
    return character;
}

}  // namespace

QList<PetArtCharacter> drawPetCharacters() {
    const QColor skin(240, 196, 160);
    const PetArtLook warden{skin, QColor(70, 50, 40), QColor(150, 150, 170), QColor(200, 170, 60),
                            QColor(90, 40, 130), QColor(170, 80, 255), QColor(60, 50, 70)};
    PetArtLook braid{skin, QColor(230, 200, 110), QColor(170, 160, 190), QColor(200, 170, 60),
                     QColor(110, 50, 150), QColor(190, 90, 255), QColor(70, 50, 80)};
    braid.braid = true;
    PetArtLook auburn{QColor(235, 190, 150), QColor(160, 70, 40), QColor(120, 140, 110), QColor(210, 180, 90),
                      QColor(50, 90, 60), QColor(70, 230, 110), QColor(70, 60, 40)};
    auburn.braid = true;
    PetArtLook guard{QColor(200, 150, 110), QColor(40, 40, 50), QColor(110, 120, 150), QColor(190, 190, 210),
                     QColor(40, 60, 120), QColor(70, 160, 255), QColor(50, 50, 70)};
    guard.twoHanded = true;
    return {
        drawCharacter(QStringLiteral("bundled-character-1"), QStringLiteral("DefaultPet"), warden, true),
        drawCharacter(QStringLiteral("bundled-character-2"), QStringLiteral("BundledCharacters/bundled-character-2"),
                      braid, false),
        drawCharacter(QStringLiteral("bundled-character-3"), QStringLiteral("BundledCharacters/bundled-character-3"),
                      auburn, false),
        drawCharacter(QStringLiteral("bundled-character-4"), QStringLiteral("BundledCharacters/bundled-character-4"),
                      guard, false),
    };
}

QByteArray petArtEmptyHistory() {
    return QJsonDocument(QJsonObject{{"maps", QJsonArray{}}}).toJson(QJsonDocument::Indented);
}
