/*
 * Turns a pack folder into install items by trying two sources in turn. load() settles the folder,
 * reads the manifest's boards or poses, and falls back to the art's file names when the manifest
 * yields no items. Manifest paths pass through packFile(), which keeps them inside the folder, and
 * entries that do not resolve are skipped one by one. Only when both sources come up empty does
 * load() throw.
 */
#include "pet_sprites/pet_sprite_pack.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonObject>

#include "models/json/json_value.h"
#include "pet_sprites/pet_sprite_store.h"
#include "pet_sprites/pet_sprite_strip.h"

namespace PetSpritePack {
namespace {

constexpr qint64 kMaxManifestBytes = 1024 * 1024;

// The manifest's relative path inside the pack folder; an absolute path or one that leaves the
// folder once resolved counts as missing, so a pack cannot install art from elsewhere.
std::optional<QString> packFile(const QString& folder, const QString& relative, PetFileManager& files) {
    if (relative.isEmpty() || relative.startsWith(QLatin1Char('/')) || relative.contains(QChar(0))) {
        return std::nullopt;
    }
    const QString root = QDir::cleanPath(QDir(folder).absolutePath());
    const QString path = QDir::cleanPath(root + QLatin1Char('/') + relative);
    // cleanPath has already collapsed the dot segments: in /p/pack, "art/../../x.png" becomes
    // /p/x.png and is refused. The slash in the prefix keeps a sibling such as /p/pack2 from
    // matching.
    if (!path.startsWith(root + QLatin1Char('/'))) {
        return std::nullopt;
    }
    // The test above sees only the text of the path. Canonical paths follow symbolic links, so a
    // link in the folder that points outside is refused here; a missing file gives an empty
    // canonical path and is refused too.
    const QString resolvedRoot = QFileInfo(root).canonicalFilePath();
    const QString resolved = QFileInfo(path).canonicalFilePath();
    if (resolvedRoot.isEmpty() || resolved.isEmpty() || !resolved.startsWith(resolvedRoot + QLatin1Char('/'))) {
        return std::nullopt;
    }
    if (!files.exists(path)) {
        return std::nullopt;
    }
    return path;
}

// The pointer refers into the object, so it is good only while the object lives unchanged.
const JSONValue* member(const JSONObject& object, const QString& key) {
    const auto found = object.constFind(key);
    return found == object.constEnd() ? nullptr : &found.value();
}

// An array whose elements are all objects, or nothing.
const JSONArray* objectArray(const JSONValue* value) {
    // One element of another type rejects the whole array. Callers rely on this when they
    // dereference objectValue() without a check. An empty array is accepted.
    const JSONArray* array = value != nullptr ? value->arrayValue() : nullptr;
    if (array == nullptr) {
        return nullptr;
    }
    for (const JSONValue& element : *array) {
        if (element.objectValue() == nullptr) {
            return nullptr;
        }
    }
    return array;
}

std::optional<Item> boardItem(const QString& folder, const JSONObject& board, PetFileManager& files) {
    const JSONValue* fileValue = member(board, QStringLiteral("file"));
    const auto file = fileValue != nullptr ? fileValue->stringValue() : std::nullopt;
    if (!file || file->isEmpty()) {
        return std::nullopt;
    }
    const auto path = packFile(folder, *file, files);
    if (!path) {
        return std::nullopt;
    }
    // An array of objects under "cells" makes the board a grid. From then on there is no way back
    // to the single-pose form below: if no cell names a known pose, the board is dropped.
    if (const JSONArray* cells = objectArray(member(board, QStringLiteral("cells")))) {
        QList<PetSpriteCell> parsed;
        for (const JSONValue& cell : *cells) {
            const JSONValue* poseValue = member(*cell.objectValue(), QStringLiteral("pose"));
            const auto raw = poseValue != nullptr ? poseValue->stringValue() : std::nullopt;
            const auto pose = raw ? PetSpritePoses::fromRawValue(*raw) : std::nullopt;
            if (!pose) {
                // A cell with an unknown pose is left out without losing the others.
                continue;
            }
            parsed.append({*pose, petSpriteJSONInt(member(*cell.objectValue(), QStringLiteral("index")), 0)});
        }
        if (parsed.isEmpty()) {
            return std::nullopt;
        }
        // A grid has no pose of its own; its cells carry the poses, and they are what makes
        // isGrid() true.
        return Item{std::nullopt,
                    *path,
                    1,
                    petSpriteJSONInt(member(board, QStringLiteral("columns")), 1),
                    petSpriteJSONInt(member(board, QStringLiteral("rows")), 1),
                    parsed};
    }
    const JSONValue* poseValue = member(board, QStringLiteral("pose"));
    const auto raw = poseValue != nullptr ? poseValue->stringValue() : std::nullopt;
    const auto pose = raw ? PetSpritePoses::fromRawValue(*raw) : std::nullopt;
    if (!pose) {
        return std::nullopt;
    }
    return Item{*pose, *path,
                petSpriteJSONInt(member(board, QStringLiteral("frames")), PetSpritePoses::defaultFrameCount(*pose)), 0, 0, {}};
}

}  // namespace

QList<Item> load(const QString& location, PetFileManager& files) {
    const QString folder = resolvedDirectory(location);
    // A missing manifest and one that gives an empty list are treated alike: both lead to the file
    // scan.
    if (const auto items = loadManifest(folder, files); items && !items->isEmpty()) {
        return *items;
    }
    const QList<Item> items = scanFiles(folder, files);
    if (items.isEmpty()) {
        throw LoadFailure();
    }
    return items;
}

QString resolvedDirectory(const QString& location) {
    const QFileInfo info(location);
    // Decided by name alone, in any letter case and before the disk is consulted, so a manifest
    // path gives its parent folder even if the file is absent.
    if (info.fileName().toLower() == QLatin1String("manifest.json")) {
        return info.path();
    }
    PetFileManager& shared = PetFileManager::shared();
    // A location that does not exist is returned unchanged, and the later steps then find nothing
    // in it.
    if (!shared.exists(location) || shared.isDirectory(location)) {
        return location;
    }
    return info.path();
}

std::optional<QList<Item>> loadManifest(const QString& folder, PetFileManager& files) {
    const QString path = petFilePath(folder, QStringLiteral("manifest.json"));
    if (!files.exists(path)) {
        return std::nullopt;
    }
    const auto manifest = readJSONObjectFile(files, path, kMaxManifestBytes);
    if (!manifest) {
        return std::nullopt;
    }
    // rootValue must outlive the loops below, since root and the pointers taken from it refer into
    // its data.
    const JSONValue rootValue = JSONValue::fromJson(*manifest);
    const JSONObject& root = *rootValue.objectValue();
    // A non-empty "boards" array takes precedence. If none of its boards is usable the result is
    // nothing, and "poses" is not consulted.
    if (const JSONArray* boards = objectArray(member(root, QStringLiteral("boards"))); boards && !boards->isEmpty()) {
        QList<Item> items;
        for (const JSONValue& board : *boards) {
            if (auto item = boardItem(folder, *board.objectValue(), files)) {
                items.append(*item);
            }
        }
        if (items.isEmpty()) {
            return std::nullopt;
        }
        return items;
    }
    const JSONValue* posesValue = member(root, QStringLiteral("poses"));
    // Without a "poses" object, the pose names are looked up at the top level of the manifest.
    const JSONObject& poses =
        posesValue != nullptr && posesValue->objectValue() != nullptr ? *posesValue->objectValue() : root;
    QList<Item> items;
    // Walking the poses rather than the manifest's keys gives items in pose order and ignores
    // unknown keys.
    for (PetSpritePose pose : PetSpritePoses::allCases()) {
        const JSONValue* entryValue = member(poses, PetSpritePoses::rawValue(pose));
        const JSONObject* entry = entryValue != nullptr ? entryValue->objectValue() : nullptr;
        if (entry == nullptr) {
            continue;
        }
        const JSONValue* fileValue = member(*entry, QStringLiteral("file"));
        const auto file = fileValue != nullptr ? fileValue->stringValue() : std::nullopt;
        if (!file || file->isEmpty()) {
            continue;
        }
        const auto filePath = packFile(folder, *file, files);
        if (!filePath) {
            continue;
        }
        const int frames = PetSpriteStrip::clampFrames(
            petSpriteJSONInt(member(*entry, QStringLiteral("frames")), PetSpritePoses::defaultFrameCount(pose)));
        items.append(Item{pose, *filePath, frames, 0, 0, {}});
    }
    return items;
}

QList<Item> scanFiles(const QString& folder, PetFileManager& files) {
    QStringList entries;
    // A folder that cannot be listed counts as empty, so load() reports it as LoadFailure.
    try {
        entries = files.contentsOfDirectory(folder);
    } catch (const PetFileError&) {
    }
    QList<Item> boards;
    QMap<PetSpritePose, std::pair<QString, int>> best;
    for (const QString& name : entries) {
        const QString path = petFilePath(folder, name);
        if (!PetSpriteStore::isAllowedImage(path)) {
            continue;
        }
        // Boards are taken first because matching() gives no pose for their names.
        if (auto board = recognizedBoard(path)) {
            boards.append(*board);
            continue;
        }
        const auto pose = PetSpritePoses::matching(name);
        if (!pose) {
            continue;
        }
        // A name containing "alpha" beats one without, and on a tie the first listed stays. For
        // idle-strip.png and idle-strip-alpha.png the second wins in either order.
        const int score = name.toLower().contains(QLatin1String("alpha")) ? 2 : 1;
        if (best.contains(*pose) && best.value(*pose).second >= score) {
            continue;
        }
        best.insert(*pose, {path, score});
    }
    QList<Item> items = boards;
    for (PetSpritePose pose : PetSpritePoses::allCases()) {
        if (best.contains(pose)) {
            items.append(Item{pose, best.value(pose).first, PetSpritePoses::defaultFrameCount(pose), 0, 0, {}});
        }
    }
    return items;
}

// These boards have fixed layouts that go with the cell lists: 6 by 2 for twelve cells and 4 by 1
// for four.
std::optional<Item> recognizedBoard(const QString& path) {
    const QString name = QFileInfo(path).fileName().toLower();
    if (name.contains(QLatin1String("core-agent-states"))) {
        return Item{std::nullopt, path, 1, 6, 2, PetSpritePoses::coreStateCells()};
    }
    if (name.contains(QLatin1String("multi-session-escalation"))) {
        return Item{std::nullopt, path, 1, 4, 1, PetSpritePoses::escalationCells()};
    }
    return std::nullopt;
}

}  // namespace PetSpritePack
