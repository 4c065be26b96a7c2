/*
 * Declares the operations that treat a pet's art folder as one unit: emptying it, swapping in a
 * staged character, or filling it from the bundle. The bundled installs resolve an id to a source
 * folder and hand it to installDefault, which does the copying.
 */
#pragma once
// Whole characters in the pet art folder: the clear, the pack swap and the built-in characters.

#include <QList>
#include <QString>
#include <optional>

#include "pet_sprites/pet_file_manager.h"
#include "pet_sprites/pet_sprite_store.h"

class SystemLog;

namespace PetSpriteStore {

// The character clear and the pack swap.
void removeAll(const QString& folder, PetFileManager& files = PetFileManager::shared());
// Throws InstallFailure when `staged` is empty, and PetFileError when a folder cannot be read or
// created or a copy fails.
void replaceContents(const QString& folder, const QString& staged, SystemLog& log,
                     PetFileManager& files = PetFileManager::shared());

// The built-in characters.
const QList<BundledPetCharacter>& bundledCharacters();
// Must equal the id of a row in bundledCharacters.
inline const QString defaultCharacterID = QStringLiteral("bundled-character-1");
QString defaultCharacterName();
std::optional<BundledPetCharacter> bundledCharacter(const QString& id);
std::optional<QString> bundledCharacterURL(const BundledPetCharacter& character, const PetResourceBundle& bundle,
                                           PetFileManager& files = PetFileManager::shared());
std::optional<QString> bundledDefaultURL(const PetResourceBundle& bundle);
bool installBundledDefault(const QString& folder, const PetResourceBundle& bundle, SystemLog& log,
                           PetFileManager& files = PetFileManager::shared());
bool installBundledCharacter(const QString& id, const QString& folder, const PetResourceBundle& bundle, SystemLog& log,
                             PetFileManager& files = PetFileManager::shared());
// Returns false without touching `folder` when there is no source or art is already present.
bool installDefault(const QString& folder, const std::optional<QString>& source, SystemLog& log,
                    PetFileManager& files = PetFileManager::shared());

}  // namespace PetSpriteStore
