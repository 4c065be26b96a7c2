// The pet character's art: loading it from the support folder with the once-only seeding and the
// upgrades of older built-in art, the built-in characters, the user's own images and packs, a
// pose's frame count, and the reset to the drawn figure.
#include <QDir>
#include <QFile>
#include <QUuid>

#include "controller/pet/pet_art.h"

#include "controller/pet/pet_state.h"
#include "pet_sprites/pet_art_upgrades.h"
#include "pet_sprites/pet_character_files.h"
#include "pet_sprites/pet_sprite_pack.h"
#include "pet_sprites/pet_sprite_strip.h"
#include "pet_sprites/pet_state_board.h"

namespace {

// A new character is assembled in a folder only this user can read, and the folder goes when the
// install ends, whether it succeeded or not.
class PetArtStaging {
public:
    PetArtStaging()
        : path_(QDir(QDir::tempPath())
                    .filePath(QStringLiteral("kiv-pet-pack-") + QUuid::createUuid().toString(QUuid::WithoutBraces))) {
        if (!QDir().mkdir(path_, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner)) {
            path_.clear();
            throw PetFileError(QStringLiteral(
                "Could not make a temporary folder for the new art. Check that the disk has free space, then try again."));
        }
    }
    ~PetArtStaging() {
        if (!path_.isEmpty()) QDir(path_).removeRecursively();
    }
    PetArtStaging(const PetArtStaging&) = delete;
    PetArtStaging& operator=(const PetArtStaging&) = delete;

    const QString& path() const { return path_; }

private:
    QString path_;
};

// A cinematic strip without its frame count file holds square frames, at least two.
int petArtCinematicFrames(QSize strip, const std::optional<int>& recorded) {
    if (recorded) return PetSpriteStrip::clampFrames(*recorded);
    return PetSpriteStrip::clampFrames(std::max(2, strip.width() / std::max(strip.height(), 1)));
}

}  // namespace

PetArt::PetArt(PetState& pet, const ControllerServices& services, CoreState& core)
    : pet_(pet), services_(services), core_(core) {}

QString PetArt::petSupportFolder() const {
    return PetSpriteStore::supportDirectory(services_.installation.homeFolder);
}

void PetArt::loadPetSprite() {
    PetFileManager& files = *pet_.petArtFiles;
    SystemLog& log = services_.desktop.log;
    const QString folder = petSupportFolder();

    // Offered once per user: art deleted by hand afterwards is the user's choice.
    if (!services_.preferences.boolValue(PetState::petDefaultSeededKey)) {
        services_.preferences.setBool(PetState::petDefaultSeededKey, true);
        PetSpriteStore::installBundledDefault(folder, pet_.petArtBundle, log, files);
    }
    if (services_.preferences.integerValue(PetState::petDefaultArtGenerationKey) < PetState::petDefaultArtGeneration) {
        upgradeBundledPetArt(folder);
    }

    pet_.petStateMap = PetSpriteStore::loadStateMap(folder, files);
    pet_.petFrameIntervals.set(PetSpriteStore::loadFrameIntervals(folder, files));
    pet_.petRenderScales.set(PetSpriteStore::loadRenderScales(folder, files));
    // The images are decoded when something first shows them: a pet switched off needs none.
    pet_.petSpriteKit.setWhenRead([this, folder] { return decodePetArt(folder); });
    pet_.petCustomSprite.setWhenRead([this] { return pet_.petSpriteKit->fallback(); });
}

PetSpriteKit PetArt::decodePetArt(const QString& folder) const {
    PetFileManager& files = *pet_.petArtFiles;
    const std::optional<QString> still = PetSpriteStore::existingSpriteURL(folder, files);
    const std::optional<QImage> fallback = still ? PetSpriteStore::decodeImageFile(*still, files) : std::nullopt;
    QMap<PetSpritePose, PetSpriteFrames> poses;
    for (auto entry = pet_.petStateMap.cbegin(); entry != pet_.petStateMap.cend(); ++entry) {
        const int frames = entry->frames;
        if (std::optional<PetSpriteFrames> strip = petArtStrip(petFilePath(folder, entry->file),
                                                               [frames](QSize) { return frames; }))
            poses.insert(entry.key(), *strip);
    }
    const std::optional<int> recorded = PetSpriteStore::cinematicFrameCount(folder, files);
    const std::optional<PetSpriteFrames> cinematic =
        petArtStrip(petFilePath(folder, PetSpriteStore::cinematicFileName),
                    [recorded](QSize strip) { return petArtCinematicFrames(strip, recorded); });
    return PetSpriteKit::withFrames(fallback, poses, cinematic.value_or(PetSpriteFrames()));
}

std::optional<PetSpriteFrames> PetArt::petArtStrip(const QString& path,
                                                     const std::function<int(QSize)>& framesOf) const {
    if (!pet_.petArtFiles->isRegularFile(path)) return std::nullopt;
    // A PNG's size is in its header: its frames are decoded when something first shows them.
    if (const std::optional<QSize> size = PetSpriteStore::declaredPngSize(path, *pet_.petArtFiles)) {
        const int frames = framesOf(*size);
        return PetSpriteFrames::slicedStrip(*size, frames, [this, path, frames] {
            const std::optional<QImage> strip = PetSpriteStore::decodeImageFile(path, *pet_.petArtFiles);
            return strip && !strip->isNull() ? PetSpriteStrip::slice(*strip, frames) : QList<QImage>();
        });
    }
    // Other formats may declare no size before decoding: they are decoded now.
    const std::optional<QImage> strip = PetSpriteStore::decodeImageFile(path, *pet_.petArtFiles);
    if (!strip || strip->isNull()) return std::nullopt;
    return PetSpriteFrames(PetSpriteStrip::slice(*strip, framesOf(strip->size())));
}

void PetArt::upgradeBundledPetArt(const QString& folder) {
    PetFileManager& files = *pet_.petArtFiles;
    SystemLog& log = services_.desktop.log;
    // Both run whatever the first answered: each recognises a different older character.
    const auto defaultResult =
        PetSpriteStore::refreshRecognizedBundledDefault(folder, std::nullopt, pet_.petArtBundle, log, files);
    const auto characterResult =
        PetSpriteStore::refreshRecognizedBundledCharacter(folder, std::nullopt, pet_.petArtBundle, log, files);
    using CharacterKind = PetSpriteStore::BundledCharacterRefreshResult::Kind;
    if (characterResult.kind == CharacterKind::refreshed) {
        log.write(QStringLiteral("landed complete story art on"), characterResult.id);
    }
    // A failed upgrade is tried again at the next load.
    if (defaultResult != PetSpriteStore::BundledDefaultRefreshResult::failed &&
        characterResult.kind != CharacterKind::failed) {
        services_.preferences.setInteger(PetState::petDefaultArtGenerationKey, PetState::petDefaultArtGeneration);
    }
}

void PetArt::useBundledCharacter(const BundledPetCharacter& character) {
    PetFileManager& files = *pet_.petArtFiles;
    SystemLog& log = services_.desktop.log;
    if (!PetSpriteStore::bundledCharacterURL(character, pet_.petArtBundle, files)) {
        pet_.notices.setPetNotice(QStringLiteral("This build does not carry ") + character.displayName + QStringLiteral("."));
        log.write(QStringLiteral("bundled-character install failed: missing"), character.folderName);
        return;
    }
    const QString folder = petSupportFolder();
    bool installed = false;
    try {
        PetArtStaging staging;
        installed = PetSpriteStore::installBundledCharacter(character.id, staging.path(), pet_.petArtBundle, log, files);
        if (installed) PetSpriteStore::replaceContents(folder, staging.path(), log, files);
    } catch (const PetFileError&) {
        installed = false;
    }
    if (installed) {
        // Fresh built-in art needs no upgrade.
        services_.preferences.setInteger(PetState::petDefaultArtGenerationKey, PetState::petDefaultArtGeneration);
        pet_.notices.setPetNotice(std::nullopt);
    } else {
        pet_.notices.setPetNotice(QStringLiteral("Could not use ") + character.displayName + QStringLiteral("."));
        log.write(QStringLiteral("bundled-character install failed, previous art kept in"), folder);
    }
    loadPetSprite();
}

std::optional<QImage> PetArt::bundledCharacterThumb(const BundledPetCharacter& character) {
    const auto cached = bundledCharacterThumbCache_.constFind(character.id);
    if (cached != bundledCharacterThumbCache_.cend()) return *cached;
    const std::optional<QString> source = PetSpriteStore::bundledCharacterURL(character, pet_.petArtBundle, *pet_.petArtFiles);
    if (!source) return std::nullopt;
    // A missing thumbnail is looked for again next time, in case the bundle was being replaced.
    const std::optional<QImage> thumb = PetSpriteStore::galleryThumbnail(*source);
    if (thumb) bundledCharacterThumbCache_.insert(character.id, *thumb);
    return thumb;
}

int PetArt::petSpriteFrameCount(PetSpritePose pose) const {
    // The file, not the loaded map: the pose rows show what is installed now.
    const PetStateMap map = PetSpriteStore::loadStateMap(petSupportFolder(), *pet_.petArtFiles);
    const auto entry = map.constFind(pose);
    return entry != map.cend() ? entry->frames : PetSpritePoses::defaultFrameCount(pose);
}

namespace {

const QStringList& petArtImageFilters() {
    static const QStringList filters{
        QStringLiteral("Images (*.png *.gif *.jpg *.jpeg *.tiff *.tif *.webp)"),
    };
    return filters;
}

}  // namespace

void PetArt::choosePetSprite() {
    const std::optional<QString> chosen = services_.desktop.fileDialog.chooseFile(
        {QStringLiteral("Session pet sprite"),
         QStringLiteral("One PNG for every state that has no strip. Pixel art stays sharp."),
         QStringLiteral("Use sprite"), petArtImageFilters()});
    if (chosen) installPetSprite(*chosen);
}

void PetArt::choosePetSprite(PetSpritePose pose) {
    const QString title = PetSpritePoses::title(pose);
    const std::optional<QString> chosen = services_.desktop.fileDialog.chooseFile(
        {title + QStringLiteral(" sprite"),
         QStringLiteral("PNG strip for ") + title.toLower() + QStringLiteral(". Horizontal frames play as a loop."),
         QStringLiteral("Use sprite"), petArtImageFilters()});
    if (chosen) installPetSprite(*chosen, pose);
}

void PetArt::choosePetSpritePack() {
    // A pack is a folder: its manifest, or the art's file names, say what each file holds.
    const std::optional<QString> chosen = services_.desktop.folderDialog.chooseFolder(
        {QStringLiteral("Sprite pack"),
         QStringLiteral("Choose a folder with a manifest.json, with state boards laid out like the Kiv figure's, or "
                        "with separate idle, search and combat strips."),
         QStringLiteral("Install pack")});
    if (chosen) installPetSpritePack(*chosen);
}

void PetArt::installPetSprite(const QString& location, std::optional<PetSpritePose> pose) {
    PetFileManager& files = *pet_.petArtFiles;
    const QString folder = petSupportFolder();
    try {
        if (pose) {
            // One pose joins the installed character; the other strips and the still image stay.
            PetSpriteStore::installPose(*pose, location, PetSpritePoses::defaultFrameCount(*pose), folder, true, files);
        } else {
            // A still image becomes the whole character.
            PetSpriteStore::assertInstallable(location, files);
            PetArtStaging staging;
            PetSpriteStore::install(location, staging.path(), files);
            PetSpriteStore::replaceContents(folder, staging.path(), services_.desktop.log, files);
        }
    } catch (const PetFileError& failure) {
        reportPetArtFailure(failure.description());
        return;
    }
    loadPetSprite();
}

void PetArt::installPetSpritePack(const QString& location) {
    PetFileManager& files = *pet_.petArtFiles;
    try {
        const QList<PetSpritePack::Item> items = PetSpritePack::load(location, files);
        const QString folder = petSupportFolder();
        PetArtStaging staging;
        for (const PetSpritePack::Item& item : items) {
            if (item.isGrid()) {
                PetSpriteStore::installGrid(item.url, item.columns, item.rows, item.cells, staging.path(), files);
            } else if (item.pose) {
                PetSpriteStore::installPose(*item.pose, item.url, item.frames, staging.path(), false, files);
            }
        }
        PetSpriteStore::replaceContents(folder, staging.path(), services_.desktop.log, files);
    } catch (const PetFileError& failure) {
        reportPetArtFailure(failure.description());
        return;
    }
    loadPetSprite();
}

void PetArt::setPetSpriteFrames(PetSpritePose pose, int frames) {
    PetSpriteStore::setFrames(pose, frames, petSupportFolder(), *pet_.petArtFiles);
    loadPetSprite();
}

void PetArt::reportPetArtFailure(const QString& description) {
    core_.error.set(description);
    pet_.notices.setPetNotice(description);
}

void PetArt::resetPetSprite() {
    PetSpriteStore::removeAll(petSupportFolder(), *pet_.petArtFiles);
    pet_.petDismissals.set(PetDismissals());
    pet_.dismissals.savePetDismissals();
    // The next authoritative poll is taken like the first one after start.
    pet_.poll.forgetAuthoritativeSessions();
    pet_.petCompletionsExpanded.set(false);
    pet_.petCustomSprite.set(std::nullopt);
    pet_.petSpriteKit.set(PetSpriteKit());
    pet_.completions.stopPetCompletion();
}
