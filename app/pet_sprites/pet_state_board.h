#pragma once
// A state board: one image holding several poses, cut into one-frame strips of the pet art folder.

#include <QList>
#include <QString>

#include "pet_sprites/pet_file_manager.h"
#include "pet_sprites/pet_sprite_pose.h"

namespace PetSpriteStore {

void installGrid(const QString& source, int columns, int rows, const QList<PetSpriteCell>& cells, const QString& folder,
                 PetFileManager& files = PetFileManager::shared());

}  // namespace PetSpriteStore
