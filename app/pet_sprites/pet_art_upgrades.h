#pragma once
// Built-in art that an older version installed, recognised and brought up to the bundle's art.

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <optional>

#include "pet_sprites/pet_file_manager.h"
#include "pet_sprites/pet_sprite_pose.h"
#include "pet_sprites/pet_sprite_store.h"

class SystemLog;

namespace PetSpriteStore {

enum class BundledDefaultRefreshResult { notApplicable, refreshed, failed };
struct BundledCharacterRefreshResult {
    enum class Kind { refreshed, notApplicable, failed };
    Kind kind = Kind::notApplicable;
    QString id;  // the upgraded character, for `refreshed`
    friend bool operator==(const BundledCharacterRefreshResult& a, const BundledCharacterRefreshResult& b) {
        return a.kind == b.kind && (a.kind != Kind::refreshed || a.id == b.id);
    }
};
BundledDefaultRefreshResult refreshRecognizedBundledDefault(const QString& folder, const std::optional<QString>& from,
                                                            const PetResourceBundle& bundle, SystemLog& log,
                                                            PetFileManager& files = PetFileManager::shared());
BundledCharacterRefreshResult refreshRecognizedBundledCharacter(const QString& folder,
                                                                const std::optional<QString>& sourceRootOverride,
                                                                const PetResourceBundle& bundle, SystemLog& log,
                                                                PetFileManager& files = PetFileManager::shared());
std::optional<QByteArray> canonicalState(const QByteArray& bytes);
// The legacy pairs of file name and frame count an older installation of the default may hold.
const QMap<PetSpritePose, QList<PetStateEntry>>& legacyDefaultTable();

}  // namespace PetSpriteStore
