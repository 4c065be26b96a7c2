#pragma once
// The session pet's art as plain files in the application support folder, which it shares with the
// helper's runtime state, executable copy, update folder and caches and the session list cache:
// only the pet art entries named here are ever read, moved or deleted. Installs (a still image, a
// pose strip), the state map and the checks every install passes; whole characters, state boards and
// the upgrades of built-in art have headers of their own (pet_character_files.h, pet_state_board.h,
// pet_art_upgrades.h).

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QMap>
#include <QSize>
#include <QString>
#include <optional>

#include "pet_sprites/pet_file_manager.h"
#include "pet_sprites/pet_sprite_pose.h"

// Where the built-in characters' folders are: the resources folder beside the executable.
struct PetResourceBundle {
    std::optional<QString> resourceFolder;
    static PetResourceBundle main();
};

struct BundledPetCharacter {
    QString id;
    QString displayName;
    QString summary;
    QString searchTerms;
    QString folderName;
    bool isAdvanced = false;
    friend bool operator==(const BundledPetCharacter&, const BundledPetCharacter&) = default;
};

// One pose's entry of the state map: the strip's file in the same folder and its frame count.
struct PetStateEntry {
    QString file;
    int frames = 1;
    friend bool operator==(const PetStateEntry&, const PetStateEntry&) = default;
};
using PetStateMap = QMap<PetSpritePose, PetStateEntry>;
using PetPoseDoubles = QMap<PetSpritePose, double>;

namespace PetSpriteStore {

inline const QString fileStem = QStringLiteral("session-pet-sprite");
inline const QString stateFileName = QStringLiteral("session-pet-states.json");
inline const QString cinematicFileName = QStringLiteral("session-pet-cinematic.png");
inline const QString cinematicMetaFileName = QStringLiteral("session-pet-cinematic.json");
// The one cap on a pet art file: the loader reads nothing larger, so the store writes nothing larger.
inline constexpr qint64 maxBytes = 8 * 1048576;
// The most pixels an art file may declare (a 4096 x 4096 sheet, 64 MiB decoded): a file of a few
// hundred bytes can declare millions, and every cut and clean-up walks them all.
inline constexpr qint64 maxDecodedPixels = 4096 * 4096;
const QStringList& allowedExtensions();

enum class InstallError { notAnImage, empty, tooLarge, preparedTooLarge };
QString description(InstallError error);

// An install refused for its input; its description is the text the user sees.
class InstallFailure : public PetFileError {
public:
    explicit InstallFailure(InstallError error) : PetFileError(PetSpriteStore::description(error)), error_(error) {}
    InstallError error() const { return error_; }

private:
    InstallError error_;
};

// ---- Folder, names and the still sprite
QString supportDirectory(const std::optional<QString>& home);
QString poseFileName(PetSpritePose pose);
bool isAllowedImage(const QString& path);
// The checks an image file passes before it is read, in order: type by name, attributes, empty,
// too large; throws InstallFailure with the first that fails.
void checkTypeAndSize(const QString& source, PetFileManager& files);
std::optional<QString> existingSpriteURL(const QString& folder, PetFileManager& files = PetFileManager::shared());
std::optional<QString> existingPoseURL(PetSpritePose pose, const QString& folder,
                                       PetFileManager& files = PetFileManager::shared());
void assertInstallable(const QString& source, PetFileManager& files = PetFileManager::shared());
QString install(const QString& source, const QString& folder, PetFileManager& files = PetFileManager::shared());
void remove(const QString& folder, PetFileManager& files = PetFileManager::shared());

// ---- Pose strips and the state map
QString installPose(PetSpritePose pose, const QString& source, int frames, const QString& folder,
                    bool retireCinematic = true, PetFileManager& files = PetFileManager::shared());
PetStateMap loadStateMap(const QString& folder, PetFileManager& files = PetFileManager::shared());
void saveStateMap(const PetStateMap& map, const PetPoseDoubles& frameIntervalDefaults,
                  const PetPoseDoubles& frameIntervalOverrides, const PetPoseDoubles& renderScaleDefaults,
                  const PetPoseDoubles& renderScaleOverrides, const QString& folder,
                  PetFileManager& files = PetFileManager::shared());
PetPoseDoubles loadFrameIntervals(const QString& folder, PetFileManager& files = PetFileManager::shared());
PetPoseDoubles loadRenderScales(const QString& folder, PetFileManager& files = PetFileManager::shared());
void setFrames(PetSpritePose pose, int frames, const QString& folder, PetFileManager& files = PetFileManager::shared());
QList<PetSpritePose> restPoses(PetSpritePose pose, const PetStateMap& stateMap);
std::optional<QImage> galleryThumbnail(const QString& folder);
std::optional<int> cinematicFrameCount(const QString& folder, PetFileManager& files = PetFileManager::shared());
std::optional<QByteArray> pngData(const QImage& image);
// Throws InstallFailure when prepared art is larger than the loader reads back.
void checkStorableSize(const QByteArray& data);
// An image file's pixels, read within the size limit; nothing when it is not a decodable image.
std::optional<QImage> decodeImageFile(const QString& path, PetFileManager& files);
// The width and height a PNG file's header declares, read from its first bytes without decoding;
// nothing for another format, a damaged header or more pixels than decodeImageFile reads.
std::optional<QSize> declaredPngSize(const QString& path, PetFileManager& files);

// A plain file name: its own last path component, not "." or "..", no separator.
bool isPlainFileName(const QString& name);

}  // namespace PetSpriteStore
