// Built-in art that an older version installed, recognised and brought up to the bundle's art.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <cmath>

#include "models/json/json_value.h"
#include "pet_sprites/pet_art_upgrades.h"
#include "pet_sprites/pet_character_files.h"
#include "pet_sprites/pet_sprite_store.h"
#include "pet_sprites/pet_sprite_strip.h"
#include "platform/system/system_log.h"

namespace PetSpriteStore {
namespace {

// File names come out of state files, so one that isPlainFileName refuses is never joined to the
// folder's path; it reads as absent.
std::optional<QByteArray> readPlain(const QString& folder, const QString& name, PetFileManager& files) {
    if (!isPlainFileName(name)) {
        return std::nullopt;
    }
    return files.readFile(petFilePath(folder, name), maxBytes);
}

// A file that cannot be read on either side counts as different, so two missing files are not a
// match.
bool byteEqualInBoth(const QString& folder, const QString& source, const QString& name, PetFileManager& files) {
    const auto installed = readPlain(folder, name, files);
    const auto bundled = readPlain(source, name, files);
    return installed && bundled && *installed == *bundled;
}

// JSONValue written back with sorted keys at every level (QJsonObject keeps its keys sorted).
QByteArray encodeSorted(const JSONValue& value) {
    const QJsonValue json = value.toJson();
    if (json.isObject()) {
        return QJsonDocument(json.toObject()).toJson(QJsonDocument::Compact);
    }
    if (json.isArray()) {
        return QJsonDocument(json.toArray()).toJson(QJsonDocument::Compact);
    }
    // QJsonDocument holds only an object or an array, so a bare value is wrapped: 5 is written as
    // [5].
    QJsonArray wrapper;
    wrapper.append(json);
    return QJsonDocument(wrapper).toJson(QJsonDocument::Compact);
}

}  // namespace

// Parsing and writing again drops spacing and key order, so {"b":1, "a":2} and {"a":2,"b":1} give
// the same bytes and two states can be compared with ==. Bytes that do not parse give nothing.
std::optional<QByteArray> canonicalState(const QByteArray& bytes) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || document.isNull()) {
        return std::nullopt;
    }
    const JSONValue value = document.isObject() ? JSONValue::fromJson(document.object())
                                                : JSONValue::fromJson(document.array());
    return encodeSorted(value);
}

// The strips that the default character may have installed, pose by pose, each with its frame
// count. refreshRecognizedBundledDefault takes a folder as stock art only when each pose matches
// an entry of its row. It also compares the number of poses, so adding or removing a row here
// changes which folders are recognised. The table is built once, and the reference stays valid.
const QMap<PetSpritePose, QList<PetStateEntry>>& legacyDefaultTable() {
    using P = PetSpritePose;
    static const QMap<P, QList<PetStateEntry>> table = {
        {P::idle, {{poseFileName(P::idle), 8}}},
        {P::patrol, {{poseFileName(P::patrol), 8}}},
        {P::waiting, {{poseFileName(P::waiting), 8}}},
        {P::working,
         {{poseFileName(P::working), 8},
          {QStringLiteral("session-pet-working-error-story.png"), 16},
          {QStringLiteral("session-pet-working-story-v7.png"), 16},
          {QStringLiteral("session-pet-working-one-gizmo-v15.png"), 16},
          {QStringLiteral("session-pet-working-one-gizmo-v15-1.png"), 16},
          {QStringLiteral("session-pet-working-one-gizmo-v15-2.png"), 16}}},
        {P::done, {{poseFileName(P::done), 8}}},
        {P::error, {{poseFileName(P::error), 8}}},
        {P::attention, {{poseFileName(P::attention), 6}}},
        {P::duel,
         {{poseFileName(P::duel), 8},
          {QStringLiteral("session-pet-duel-two-gizmo-v5.png"), 13},
          {QStringLiteral("session-pet-duel-story-v7.png"), 16},
          {QStringLiteral("session-pet-duel-two-gizmo-v15.png"), 13},
          {QStringLiteral("session-pet-duel-two-gizmo-v15-1.png"), 12},
          {QStringLiteral("session-pet-duel-two-gizmo-v15-2.png"), 17}}},
        {P::trio,
         {{poseFileName(P::trio), 6},
          {QStringLiteral("session-pet-trio-story-v7.png"), 12},
          {QStringLiteral("session-pet-trio-story-v15.png"), 13},
          {QStringLiteral("session-pet-trio-story-v15-1.png"), 13},
          {QStringLiteral("session-pet-trio-story-v15-2.png"), 13},
          {QStringLiteral("session-pet-trio-story-v16.png"), 26},
          {QStringLiteral("session-pet-trio-story-v17.png"), 26}}},
        {P::swarm,
         {{poseFileName(P::swarm), 6},
          {QStringLiteral("session-pet-swarm-story-v7.png"), 16},
          {QStringLiteral("session-pet-swarm-story-v15.png"), 16},
          {QStringLiteral("session-pet-swarm-story-v15-1.png"), 16},
          {QStringLiteral("session-pet-swarm-story-v15-2.png"), 23},
          {QStringLiteral("session-pet-swarm-story-v15-3.png"), 25},
          {QStringLiteral("session-pet-swarm-story-v15-4.png"), 26},
          {QStringLiteral("session-pet-swarm-story-v16.png"), 52}}},
    };
    return table;
}

// Recognises an installed character by its state and its art, checks the bundle's new art in full,
// and only then writes. New strips go in first, are read back, and the state file that names them
// comes last. Until a row is recognised the answer is notApplicable; after that a problem gives
// failed.
BundledCharacterRefreshResult refreshRecognizedBundledCharacter(const QString& folder,
                                                                const std::optional<QString>& sourceRootOverride,
                                                                const PetResourceBundle& bundle, SystemLog& log,
                                                                PetFileManager& files) {
    using Kind = BundledCharacterRefreshResult::Kind;
    if (existingSpriteURL(folder, files)) {
        return {Kind::notApplicable, {}};
    }
    const auto installedBytes = files.readFile(petFilePath(folder, stateFileName), kMaxPetStateFileBytes);
    const auto installedCanonical = installedBytes ? canonicalState(*installedBytes) : std::nullopt;
    // Without a readable state there is nothing to recognise the folder by.
    if (!installedCanonical) {
        return {Kind::notApplicable, {}};
    }
    std::optional<BundledPetCharacter> recognised;
    QString source;
    QSet<QString> oldFiles;
    for (const BundledPetCharacter& row : bundledCharacters()) {
        // The default character is upgraded by refreshRecognizedBundledDefault, which works from a
        // fixed table instead of a history file.
        if (row.id == defaultCharacterID) {
            continue;
        }
        // An override root holds one folder per character, named by its id.
        const std::optional<QString> rowSource =
            sourceRootOverride ? std::optional<QString>(petFilePath(*sourceRootOverride, row.id))
                               : bundledCharacterURL(row, bundle, files);
        if (!rowSource) {
            continue;
        }
        const auto historyBytes =
            files.readFile(petFilePath(*rowSource, QStringLiteral("stock-state-history.json")), kMaxPetStateFileBytes);
        // A row whose history is missing or malformed is passed over, so the rows after it still
        // get their chance.
        if (!historyBytes) {
            continue;
        }
        const QJsonDocument history = QJsonDocument::fromJson(*historyBytes);
        if (!history.isObject() || !history.object().value(QStringLiteral("maps")).isArray()) {
            continue;
        }
        const QJsonArray maps = history.object().value(QStringLiteral("maps")).toArray();
        // One entry that is not an object rules out the whole history. An empty list passes here
        // but finds no match below.
        bool allObjects = true;
        for (const QJsonValue& map : maps) {
            allObjects = allObjects && map.isObject();
        }
        if (!allObjects) {
            continue;
        }
        std::optional<QJsonObject> matching;
        for (const QJsonValue& map : maps) {
            const QJsonValue state = map.toObject().value(QStringLiteral("state"));
            if (!state.isObject()) {
                continue;
            }
            // The historic state goes through the same canonical form as the installed one, so
            // only their content decides.
            const auto canonical = canonicalState(QJsonDocument(state.toObject()).toJson(QJsonDocument::Compact));
            if (canonical && *canonical == *installedCanonical) {
                matching = state.toObject();
                break;
            }
        }
        if (!matching || !matching->value(QStringLiteral("poses")).isObject()) {
            continue;
        }
        const QJsonObject poses = matching->value(QStringLiteral("poses")).toObject();
        // A set, because several poses may share one strip and it needs comparing only once.
        QSet<QString> names;
        bool valuesAreObjects = true;
        for (const QJsonValue& entry : poses) {
            valuesAreObjects = valuesAreObjects && entry.isObject();
            // A pose without a text "file" adds no name, but a pose that is not an object rules
            // the row out.
            if (entry.isObject() && entry.toObject().value(QStringLiteral("file")).isString()) {
                names.insert(entry.toObject().value(QStringLiteral("file")).toString());
            }
        }
        if (!valuesAreObjects || names.isEmpty()) {
            continue;
        }
        bool sameFiles = true;
        // The state alone is not enough: each strip it names must be byte for byte the one still
        // in the bundle. A strip that was replaced or edited makes the folder someone's own art,
        // which is left alone. After the first difference no more files are read.
        for (const QString& name : names) {
            sameFiles = sameFiles && byteEqualInBoth(folder, *rowSource, name, files);
        }
        if (!sameFiles) {
            continue;
        }
        // The first row that passes is taken, and its old file names are kept to tell new strips
        // from installed ones.
        recognised = row;
        source = *rowSource;
        oldFiles = names;
        break;
    }
    if (!recognised) {
        return {Kind::notApplicable, {}};
    }
    const PetStateMap newMap = loadStateMap(source, files);
    const PetPoseDoubles newIntervals = loadFrameIntervals(source, files);
    // The bundle's own state must cover as many poses as there are live ones, or the upgrade would
    // leave gaps.
    if (newMap.size() != PetSpritePoses::liveCases().size()) {
        return {Kind::failed, {}};
    }
    using P = PetSpritePose;
    // These poses must move: two frames or more and an interval above zero. A missing interval
    // reads as 0 and fails. The poses done, error and attention are not held to this.
    for (P pose : {P::idle, P::patrol, P::waiting, P::working, P::duel, P::trio, P::swarm}) {
        if (!newMap.contains(pose) || newMap.value(pose).frames < 2 || !(newIntervals.value(pose, 0) > 0)) {
            return {Kind::failed, {}};
        }
    }
    // Read before anything is written, so a missing state file fails while the folder is still
    // untouched.
    const auto newStateBytes = files.readFile(petFilePath(source, stateFileName), kMaxPetStateFileBytes);
    if (!newStateBytes) {
        return {Kind::failed, {}};
    }
    // Keyed by file name, so a strip shared by two poses is stored once, though it is checked
    // against the frame count of each.
    QMap<QString, QByteArray> staged;
    for (const PetStateEntry& entry : newMap) {
        auto reject = [&] {
            log.write(QStringLiteral("Paladin upgrade rejected incomplete art"), recognised->id + QLatin1Char('/') + entry.file);
            return BundledCharacterRefreshResult{Kind::failed, {}};
        };
        const auto bytes = readPlain(source, entry.file, files);
        if (!bytes) {
            return reject();
        }
        const QImage image = QImage::fromData(*bytes);
        const auto raster = PetSpriteStrip::raster(image);
        if (!raster) {
            return reject();
        }
        // The height limit holds for strips; a single still image may be taller.
        if (entry.frames != 1 && raster->height() > PetSpriteStrip::maxHeight) {
            return reject();
        }
        // Frames must be equally wide whole columns: 26 frames in 2600 give 100 each, while 2610
        // leaves 10 over and is refused.
        if (raster->width() < entry.frames || raster->width() % entry.frames != 0) {
            return reject();
        }
        // Slicing is tried here, so a strip that does not yield its full count of frames is
        // refused before it is installed.
        if (PetSpriteStrip::slice(image, entry.frames).size() != entry.frames) {
            return reject();
        }
        // A strip the old state already names is not written again below, so the installed copy
        // has to hold the new bytes already.
        if (oldFiles.contains(entry.file)) {
            const auto installed = readPlain(folder, entry.file, files);
            if (!installed || *installed != *bytes) {
                return {Kind::failed, {}};
            }
        }
        staged.insert(entry.file, *bytes);
    }
    try {
        for (auto it = staged.cbegin(); it != staged.cend(); ++it) {
            // Only new names are written. The files the old state points to stay as they are, so a
            // failure halfway leaves the old character whole.
            if (!oldFiles.contains(it.key())) {
                files.writeAtomically(petFilePath(folder, it.key()), it.value());
            }
        }
    } catch (const PetFileError& error) {
        log.write(QStringLiteral("Paladin upgrade failed"), error.description());
        return {Kind::failed, {}};
    }
    // All strips are read back, those already installed included, before the state may point to
    // them.
    for (auto it = staged.cbegin(); it != staged.cend(); ++it) {
        const auto back = readPlain(folder, it.key(), files);
        if (!back || *back != it.value()) {
            return {Kind::failed, {}};
        }
    }
    try {
        // This write makes the switch. If it fails, the old state still names the old art, and the
        // new strips merely lie unused beside it.
        files.writeAtomically(petFilePath(folder, stateFileName), *newStateBytes);
    } catch (const PetFileError& error) {
        log.write(QStringLiteral("Paladin upgrade failed"), error.description());
        return {Kind::failed, {}};
    }
    return {Kind::refreshed, recognised->id};
}

// Does for the default character what refreshRecognizedBundledCharacter does for the others, but
// replaces only the strips of working, duel, trio and swarm. The other poses keep their installed
// entries. A given `from` folder stands in for the bundle's default art.
BundledDefaultRefreshResult refreshRecognizedBundledDefault(const QString& folder, const std::optional<QString>& from,
                                                            const PetResourceBundle& bundle, SystemLog& log,
                                                            PetFileManager& files) {
    using R = BundledDefaultRefreshResult;
    using P = PetSpritePose;
    const std::optional<QString> source = from ? from : bundledDefaultURL(bundle);
    if (!source) {
        return R::failed;
    }
    const PetStateMap installed = loadStateMap(folder, files);
    const auto& legacy = legacyDefaultTable();
    // Equal sizes here, together with the lookup of each legacy pose below, mean that both maps
    // hold exactly the same poses.
    if (installed.size() != legacy.size()) {
        return R::notApplicable;
    }
    for (auto it = legacy.cbegin(); it != legacy.cend(); ++it) {
        if (!installed.contains(it.key()) || !it.value().contains(installed.value(it.key()))) {
            return R::notApplicable;
        }
    }
    // The names can match while the art was changed, so the bytes are compared with the bundle's
    // too. One difference, or a strip the bundle no longer has, leaves the folder alone.
    for (auto it = legacy.cbegin(); it != legacy.cend(); ++it) {
        if (!byteEqualInBoth(folder, *source, installed.value(it.key()).file, files)) {
            return R::notApplicable;
        }
    }
    const PetStateMap newMap = loadStateMap(*source, files);
    struct StagedStrip {
        P pose;
        PetStateEntry entry;
        QByteArray bytes;
    };
    QList<StagedStrip> staged;
    for (P pose : {P::working, P::duel, P::trio, P::swarm}) {
        // A source that still uses the plain pose file for one of these four has no newer strip to
        // offer.
        if (!newMap.contains(pose) || newMap.value(pose).file == poseFileName(pose)) {
            return R::failed;
        }
        const PetStateEntry entry = newMap.value(pose);
        const auto bytes = readPlain(*source, entry.file, files);
        // The image only has to decode; unlike the other refresh, this one does not slice it into
        // frames.
        if (!bytes || QImage::fromData(*bytes).isNull()) {
            return R::failed;
        }
        staged.append({pose, entry, *bytes});
    }
    // Writing begins once all four strips are in memory, so an unreadable one fails before the
    // folder changes.
    try {
        files.createDirectories(folder);
        for (const StagedStrip& strip : staged) {
            // A name the installed state already uses was found equal to the source's file above,
            // so writing it again does not alter the art on show.
            files.writeAtomically(petFilePath(folder, strip.entry.file), strip.bytes);
        }
    } catch (const PetFileError& error) {
        log.write(QStringLiteral("pet-default refresh failed"), error.description());
        return R::failed;
    }
    // The strips must read back unchanged before the state map is saved, since it will point to
    // them.
    for (const StagedStrip& strip : staged) {
        const auto back = readPlain(folder, strip.entry.file, files);
        if (!back || *back != strip.bytes) {
            return R::failed;
        }
    }
    // Starting from the installed map keeps the entries of the poses that are not replaced.
    PetStateMap updated = installed;
    for (const StagedStrip& strip : staged) {
        updated.insert(strip.pose, strip.entry);
    }
    const PetPoseDoubles installedScales = loadRenderScales(folder, files);
    const PetPoseDoubles sourceScales = loadRenderScales(*source, files);
    // The idle scale counts as stock when it is absent or within 0.001 of a listed value: 1.2004
    // does, 1.5 does not. Only a stock scale gets the source's value as an override, so one that
    // was chosen for this pet is not overridden.
    bool stock = !installedScales.contains(P::idle);
    for (double value : {1.2, 1.3, 2.0, 3.0}) {
        stock = stock || std::abs(installedScales.value(P::idle) - value) <= 0.001;
    }
    PetPoseDoubles scaleOverrides;
    if (stock && sourceScales.contains(P::idle)) {
        scaleOverrides.insert(P::idle, sourceScales.value(P::idle));
    }
    const PetPoseDoubles sourceIntervals = loadFrameIntervals(*source, files);
    PetPoseDoubles intervalOverrides;
    // Intervals are overridden just for the replaced strips, whose timing belongs to their new
    // frames, and only where the source gives one.
    for (const StagedStrip& strip : staged) {
        if (sourceIntervals.contains(strip.pose)) {
            intervalOverrides.insert(strip.pose, sourceIntervals.value(strip.pose));
        }
    }
    try {
        // Saved last, after the strips are in place. If it fails, the new strips stay in the
        // folder and the call reports failed.
        saveStateMap(updated, sourceIntervals, intervalOverrides, sourceScales, scaleOverrides, folder, files);
    } catch (const PetFileError& error) {
        log.write(QStringLiteral("pet-default refresh failed"), error.description());
        return R::failed;
    }
    return R::refreshed;
}

}  // namespace PetSpriteStore
