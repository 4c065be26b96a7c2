// Whole characters: the clear, the pack swap, the built-in characters and their upgrades.
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QSet>

#include "models/json/json_value.h"
#include "pet_sprites/pet_character_files.h"
#include "pet_sprites/pet_sprite_store.h"
#include "pet_sprites/pet_sprite_strip.h"
#include "platform/system/system_log.h"

namespace PetSpriteStore {
namespace {

// The pet art names of a folder. A name the state map gives counts only when it is a plain file
// name with an image extension naming a regular file, so a hostile or stale map can never make
// the clear or the swap reach the helper's entries ("runtime", "bin", caches) or leave the folder.
QSet<QString> petArtNames(const QString& folder, PetFileManager& files) {
    // This set holds names the folder may have, not files found there: the fixed names go in
    // unchecked. Callers must still test each one with isRegularFile before they move, copy or
    // delete it.
    QSet<QString> names;
    for (const QString& extension : allowedExtensions()) {
        names.insert(fileStem + QLatin1Char('.') + extension);
    }
    // These entries come from the state map inside the folder itself, so the result is complete
    // only while that file is still in place.
    for (const PetStateEntry& entry : loadStateMap(folder, files)) {
        if (isPlainFileName(entry.file) && isAllowedImage(entry.file) &&
            files.isRegularFile(petFilePath(folder, entry.file))) {
            names.insert(entry.file);
        }
    }
    for (PetSpritePose pose : PetSpritePoses::allCases()) {
        names.insert(poseFileName(pose));
    }
    names.insert(cinematicFileName);
    names.insert(cinematicMetaFileName);
    names.insert(stateFileName);
    return names;
}

// An unreadable folder counts as empty here. replaceContents relies on this during its rollback,
// where an exception from the listing would skip the step that puts the old files back.
QStringList listOrEmpty(const QString& folder, PetFileManager& files) {
    try {
        return files.contentsOfDirectory(folder);
    } catch (const PetFileError&) {
        return {};
    }
}


}  // namespace

// Clears the art but leaves the folder and unrelated entries in it. Deletions go through
// removeQuietly, so one file that cannot be removed does not stop the rest.
void removeAll(const QString& folder, PetFileManager& files) {
    remove(folder, files);
    QSet<QString> named;
    // The map must be read before the last loop deletes the state file, because it is the only
    // source of the names it lists. The set folds together poses that share one file.
    for (const PetStateEntry& entry : loadStateMap(folder, files)) {
        named.insert(entry.file);
    }
    for (const QString& name : named) {
        const QString path = petFilePath(folder, name);
        if (isPlainFileName(name) && isAllowedImage(name) && files.isRegularFile(path)) {
            removeQuietly(files, path);
        }
    }
    for (PetSpritePose pose : PetSpritePoses::allCases()) {
        const QString path = petFilePath(folder, poseFileName(pose));
        if (files.isRegularFile(path)) {
            removeQuietly(files, path);
        }
    }
    for (const QString& name : {cinematicFileName, cinematicMetaFileName, stateFileName}) {
        const QString path = petFilePath(folder, name);
        if (files.isRegularFile(path)) {
            removeQuietly(files, path);
        }
    }
}

// Moves the live art into a folder inside `staged`, then copies the staged art in; if a copy
// fails, the old art is moved back. `staged` must be on the same file system as `folder`, since
// moveItem renames and a rename cannot cross file systems. After success the old files remain in
// the outgoing folder, and nothing here deletes `staged`.
void replaceContents(const QString& folder, const QString& staged, SystemLog& log, PetFileManager& files) {
    // Listed before the outgoing folder is created below; otherwise an empty staged folder would
    // no longer look empty. The exception for that case leaves the live folder untouched.
    const QStringList stagedEntries = files.contentsOfDirectory(staged);
    if (stagedEntries.isEmpty()) {
        throw InstallFailure(InstallError::empty);
    }
    files.createDirectories(folder);
    const QString outgoing = petFilePath(staged, QStringLiteral("__outgoing"));
    files.createDirectories(outgoing);
    // Collected before anything moves, because petArtNames reads the live state map and that file
    // is itself moved out below.
    const QSet<QString> names = petArtNames(folder, files);
    // Only the staged folder's own pet art is copied in, never whatever else lies beside it.
    const QSet<QString> stagedNames = petArtNames(staged, files);

    struct MovedEntry {
        QString live;
        QString saved;
    };
    QList<MovedEntry> moved;
    for (const QString& name : listOrEmpty(folder, files)) {
        const QString live = petFilePath(folder, name);
        if (!names.contains(name) || !files.isRegularFile(live)) {
            continue;
        }
        const QString saved = petFilePath(outgoing, name);
        try {
            files.moveItem(live, saved);
            // Recorded only after the move succeeded, so the rollback handles just the files that
            // really lie in the outgoing folder.
            moved.append({live, saved});
        } catch (const PetFileError&) {
        }
    }
    // The new character can bring names the old one never used. If only the new map lists
    // `walk2.png`, `names` lacks it, and the rollback finds it through this set.
    QSet<QString> copyNames;
    try {
        for (const QString& name : stagedEntries) {
            const QString from = petFilePath(staged, name);
            if (name == QLatin1String("__outgoing") || !stagedNames.contains(name) || !files.isRegularFile(from)) {
                continue;
            }
            // Noted before the copy starts, so that whatever a failed copy leaves at the target is
            // removed as well.
            copyNames.insert(name);
            const QString target = petFilePath(folder, name);
            // A file whose move failed above is still here, and copyItem refuses an occupied
            // target.
            if (files.isRegularFile(target)) {
                removeQuietly(files, target);
            }
            files.copyItem(from, target);
        }
    } catch (const PetFileError& error) {
        log.write(QStringLiteral("pack swap failed, restoring previous character"), error.description());
        // The new files have to go first, since moveItem throws when something is already at the
        // destination.
        for (const QString& name : listOrEmpty(folder, files)) {
            const QString path = petFilePath(folder, name);
            if ((names.contains(name) || copyNames.contains(name)) && files.isRegularFile(path)) {
                removeQuietly(files, path);
            }
        }
        // Each file is restored in its own try, so one failure does not keep the others from
        // returning.
        for (const MovedEntry& entry : moved) {
            try {
                files.moveItem(entry.saved, entry.live);
            } catch (const PetFileError&) {
            }
        }
        // The inner handlers have finished by now, so this passes on the copy error that started
        // the rollback.
        throw;
    }
}

// Built once, on the first call, and shared by reference afterwards. One row must carry
// defaultCharacterID, because the default's name and art folder are both looked up by it. The
// folder path in a row is relative to the bundle's resource folder.
const QList<BundledPetCharacter>& bundledCharacters() {
    static const QList<BundledPetCharacter> characters = {
        {QStringLiteral("bundled-character-1"), QStringLiteral("Paladin Warden"),
         QStringLiteral("Ten animated states. Purple blade and escalating gizmo fights."),
         QStringLiteral("Warden male Paladin purple glowblade action RPG gizmos"), QStringLiteral("DefaultPet"), true},
        {QStringLiteral("bundled-character-2"), QStringLiteral("Paladin Braid"),
         QStringLiteral("Eight-frame idle and four combat loops. Purple blade, braided silhouette, and parry counters."),
         QStringLiteral("Braid female woman Paladin purple glowblade action RPG braids"),
         QStringLiteral("BundledCharacters/bundled-character-2"), true},
        {QStringLiteral("bundled-character-3"), QStringLiteral("Paladin Auburn"),
         QStringLiteral("Eight-frame idle and four combat loops. Green blade, auburn braid, and agile redirects."),
         QStringLiteral("Auburn female woman Paladin green glowblade action RPG auburn braid"),
         QStringLiteral("BundledCharacters/bundled-character-3"), true},
        {QStringLiteral("bundled-character-4"), QStringLiteral("Paladin Guard"),
         QStringLiteral("Eight-frame idle and four combat loops. Blue blade, two-handed guard, and grounded strikes."),
         QStringLiteral("Guard male man Paladin blue glowblade action RPG"),
         QStringLiteral("BundledCharacters/bundled-character-4"), true},
    };
    return characters;
}

// The literal is used only if the table has no row for defaultCharacterID.
QString defaultCharacterName() {
    if (const auto row = bundledCharacter(defaultCharacterID)) {
        return row->displayName;
    }
    return QStringLiteral("Paladin Warden");
}

std::optional<BundledPetCharacter> bundledCharacter(const QString& id) {
    for (const BundledPetCharacter& character : bundledCharacters()) {
        if (character.id == id) {
            return character;
        }
    }
    return std::nullopt;
}

// Gives nothing when the bundle has no resource folder or the art is not there, so an install can
// simply decline.
std::optional<QString> bundledCharacterURL(const BundledPetCharacter& character, const PetResourceBundle& bundle,
                                           PetFileManager& files) {
    if (!bundle.resourceFolder) {
        return std::nullopt;
    }
    QString path = *bundle.resourceFolder;
    // Joins the path part by part: `BundledCharacters/bundled-character-2` adds two levels below
    // the resource folder, while `DefaultPet` adds one. Empty parts are dropped, so a doubled
    // slash changes nothing.
    for (const QString& part : character.folderName.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        path = petFilePath(path, part);
    }
    if (!files.exists(path)) {
        return std::nullopt;
    }
    return path;
}

std::optional<QString> bundledDefaultURL(const PetResourceBundle& bundle) {
    const auto row = bundledCharacter(defaultCharacterID);
    if (!row) {
        return std::nullopt;
    }
    // The lookup goes through the shared manager; a manager given to installBundledDefault is used
    // only for the install itself.
    return bundledCharacterURL(*row, bundle, PetFileManager::shared());
}

bool installBundledDefault(const QString& folder, const PetResourceBundle& bundle, SystemLog& log,
                           PetFileManager& files) {
    return installDefault(folder, bundledDefaultURL(bundle), log, files);
}

bool installBundledCharacter(const QString& id, const QString& folder, const PetResourceBundle& bundle, SystemLog& log,
                             PetFileManager& files) {
    const auto row = bundledCharacter(id);
    if (!row) {
        return false;
    }
    return installDefault(folder, bundledCharacterURL(*row, bundle, files), log, files);
}

bool installDefault(const QString& folder, const std::optional<QString>& source, SystemLog& log,
                    PetFileManager& files) {
    if (!source) {
        return false;
    }
    // Any existing state file, sprite or pose image stops the install, so built-in art never
    // replaces a pet that is already there.
    bool occupied = files.exists(petFilePath(folder, stateFileName)) || existingSpriteURL(folder, files).has_value();
    for (PetSpritePose pose : PetSpritePoses::allCases()) {
        occupied = occupied || existingPoseURL(pose, folder, files).has_value();
    }
    if (occupied) {
        return false;
    }
    QStringList items;
    try {
        items = files.contentsOfDirectory(*source);
    } catch (const PetFileError&) {
        return false;
    }
    // A failure is passed over here because it shows up below: without the folder the copies fail
    // and the result is false.
    try {
        files.createDirectories(folder);
    } catch (const PetFileError&) {
    }
    int candidates = 0;
    int copied = 0;
    for (const QString& name : items) {
        // The suffix is lowercased for the comparison only, so `Idle.PNG` qualifies and keeps its
        // spelling when copied.
        const QString extension = QFileInfo(name).suffix().toLower();
        if (extension != QLatin1String("png") && extension != QLatin1String("json")) {
            continue;
        }
        ++candidates;
        const QString destination = petFilePath(folder, name);
        // Clears a leftover file that the occupied check did not count, as copyItem would refuse
        // it. A link or folder at this path stays and makes the copy fail.
        if (files.isRegularFile(destination)) {
            removeQuietly(files, destination);
        }
        try {
            files.copyItem(petFilePath(*source, name), destination);
            ++copied;
        } catch (const PetFileError&) {
            log.write(QStringLiteral("pet-default copy failed"), name);
        }
    }
    // Success needs a complete set: with 12 candidates and 11 copies the result is false, though
    // the 11 files stay in the folder. A source without a state file also gives false, unless one
    // is already in the folder.
    return candidates >= 1 && copied == candidates && files.exists(petFilePath(folder, stateFileName));
}

}  // namespace PetSpriteStore
