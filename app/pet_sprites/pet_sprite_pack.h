#pragma once
// A sprite pack folder read into install items: single-pose strips and state boards, from its
// "manifest.json" or, without a usable one, from the art's file names. It only looks: no image is
// opened here.

#include <QList>
#include <QString>
#include <optional>

#include "pet_sprites/pet_file_manager.h"
#include "pet_sprites/pet_sprite_pose.h"

namespace PetSpritePack {

struct Item {
    std::optional<PetSpritePose> pose;
    QString url;
    int frames = 1;
    int columns = 0;
    int rows = 0;
    QList<PetSpriteCell> cells;
    bool isGrid() const { return !cells.isEmpty(); }
    friend bool operator==(const Item&, const Item&) = default;
};

class LoadFailure : public PetFileError {
public:
    LoadFailure() : PetFileError(QStringLiteral("That folder has no sprite strips or state boards.")) {}
};

// Throws LoadFailure when neither the manifest nor the file names give an item.
QList<Item> load(const QString& location, PetFileManager& files = PetFileManager::shared());
QString resolvedDirectory(const QString& location);
std::optional<QList<Item>> loadManifest(const QString& folder, PetFileManager& files);
QList<Item> scanFiles(const QString& folder, PetFileManager& files = PetFileManager::shared());
std::optional<Item> recognizedBoard(const QString& path);

}  // namespace PetSpritePack
