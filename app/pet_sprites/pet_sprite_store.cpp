// The pet art folder, the still sprite, pose strips and the state map.
#include "pet_sprites/pet_sprite_store.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUuid>
#include <QtEndian>
#include <algorithm>

#include "models/json/json_value.h"
#include "pet_sprites/pet_sprite_alpha.h"
#include "pet_sprites/pet_sprite_strip.h"

// Keeps the pet's art as files in one folder: a still sprite, a strip for each pose, and a JSON
// state map with every strip's file, frame count, interval and scale. Installs check name and
// size, decode the pixels, and only then put the result under its final name. Readers go through
// the state map; where it gives no poses object, loadStateMap infers entries from the strips on
// disk. A change to the map loads it, edits one entry and writes the whole file again, with the
// stored intervals and scales merged back in. Folder and file manager are passed in, so almost
// nothing is remembered between calls.
PetResourceBundle PetResourceBundle::main() {
    // Qt can only work out the executable's folder once an application object exists, so without
    // one the bundle has no resource folder.
    if (QCoreApplication::instance() == nullptr) {
        return {};
    }
    return {QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("resources"))};
}

namespace PetSpriteStore {
namespace {

// Takes the part after the last dot of the file name alone, so a dot in a folder name does not
// count. "a.b.PNG" gives "png"; a name with no dot, or with nothing after it, gives an empty
// string, which matches no allowed extension.
QString lowerExtension(const QString& path) {
    const QString name = QFileInfo(path).fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : name.mid(dot + 1).toLower();
}

}  // namespace

void checkTypeAndSize(const QString& source, PetFileManager& files) {
    if (!isAllowedImage(source)) {
        throw InstallFailure(InstallError::notAnImage);
    }
    const qint64 size = files.fileSize(source);
    if (size <= 0) {
        throw InstallFailure(InstallError::empty);
    }
    // The cap is inclusive: 8388608 bytes pass, one more is refused.
    if (size > maxBytes) {
        throw InstallFailure(InstallError::tooLarge);
    }
}

// Judges the encoded bytes rather than the source file, since a small source can grow when it is
// cut into a strip and saved again as PNG.
void checkStorableSize(const QByteArray& data) {
    if (data.size() > maxBytes) {
        throw InstallFailure(InstallError::preparedTooLarge);
    }
}

namespace {

// The state map file's "poses" object, when the file reads, parses and has one.
std::optional<JSONObject> statePoses(const QString& folder, PetFileManager& files) {
    const auto map = readJSONObjectFile(files, petFilePath(folder, stateFileName), kMaxPetStateFileBytes);
    if (!map) {
        return std::nullopt;
    }
    const JSONValue root = JSONValue::fromJson(*map);
    const JSONValue poses = root.objectValue()->value(QStringLiteral("poses"));
    if (const JSONObject* object = poses.objectValue()) {
        return *object;
    }
    return std::nullopt;
}

// A number read from JSON, true and false counting as 1 and 0.
std::optional<double> jsonNumber(const JSONValue& value) {
    if (const auto flag = value.boolValue()) {
        return *flag ? 1.0 : 0.0;
    }
    return value.doubleValue();
}

// Collects one numeric field over all poses. A pose is left out of the result, not given a
// default, when its entry or the key is absent or the value is unusable, so callers can tell "not
// set" from a number and merge by precedence.
PetPoseDoubles readPoseNumbers(const QString& folder, PetFileManager& files, const QString& key, bool scales) {
    PetPoseDoubles result;
    const auto poses = statePoses(folder, files);
    if (!poses) {
        return result;
    }
    for (PetSpritePose pose : PetSpritePoses::allCases()) {
        const JSONObject* entry = poses->value(PetSpritePoses::rawValue(pose)).objectValue();
        if (entry == nullptr || !entry->contains(key)) {
            continue;
        }
        const auto number = jsonNumber(entry->value(key));
        // Infinity and NaN must go before the range rules below, which rely on ordinary
        // comparisons.
        if (!number || !std::isfinite(*number)) {
            continue;
        }
        // Scales are pulled into 0.5 to 3.0, so 5 becomes 3.0 and 0 becomes 0.5. Intervals are not
        // clamped: zero or a negative one is dropped as if it had never been written.
        if (scales) {
            result.insert(pose, std::min(std::max(*number, 0.5), 3.0));
        } else if (*number > 0) {
            result.insert(pose, *number);
        }
    }
    return result;
}

}  // namespace

// Entries are lower case and without the dot, to match lowerExtension. Install and remove walk
// this list to clear still sprites, but existingSpriteURL has its own ordered list, so a new
// extension belongs in both.
const QStringList& allowedExtensions() {
    static const QStringList extensions = {QStringLiteral("png"),  QStringLiteral("gif"), QStringLiteral("jpg"),
                                           QStringLiteral("jpeg"), QStringLiteral("tiff"), QStringLiteral("tif"),
                                           QStringLiteral("webp")};
    return extensions;
}

// The 8 MB in two of these texts is typed out, not derived from maxBytes; a change to the cap has
// to be made here as well.
QString description(InstallError error) {
    switch (error) {
    case InstallError::notAnImage: return QStringLiteral("Choose a PNG, GIF, or JPEG of the figure.");
    case InstallError::empty: return QStringLiteral("That file is empty.");
    case InstallError::tooLarge: return QStringLiteral("Sprite must be 8 MB or smaller.");
    case InstallError::preparedTooLarge:
        return QStringLiteral("The prepared strip would be larger than 8 MB. Use fewer frames or a smaller image.");
    }
    return {};
}

// Only builds the path; the folder is created by the installs, when there is something to put in
// it.
QString supportDirectory(const std::optional<QString>& home) {
    const QString base = home.value_or(QDir::homePath());
    return QDir(base).filePath(QStringLiteral("Library/Application Support/Kiv Control"));
}

// Both the lookup on disk and state map entries without a file name rely on this name, so changing
// the pattern would lose strips already installed.
QString poseFileName(PetSpritePose pose) {
    return QStringLiteral("session-pet-") + PetSpritePoses::rawValue(pose) + QStringLiteral(".png");
}

bool isAllowedImage(const QString& path) {
    return allowedExtensions().contains(lowerExtension(path));
}

// Guards names that come out of the state map before they are joined to the folder: "../x.png" or
// "sub/x.png" would lead out of it or deeper into it, and a zero character would cut the path
// short in system calls.
bool isPlainFileName(const QString& name) {
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
           !name.contains(QLatin1Char('/')) && !name.contains(QChar(0));
}

// The order decides which file wins when several still sprites exist: a png hides a gif, and a gif
// hides a webp.
std::optional<QString> existingSpriteURL(const QString& folder, PetFileManager& files) {
    for (const char* extension : {"png", "gif", "webp", "jpg", "jpeg", "tiff", "tif"}) {
        const QString candidate = petFilePath(folder, fileStem + QLatin1Char('.') + QLatin1String(extension));
        if (files.exists(candidate)) {
            return candidate;
        }
    }
    return std::nullopt;
}

std::optional<QString> existingPoseURL(PetSpritePose pose, const QString& folder, PetFileManager& files) {
    const QString candidate = petFilePath(folder, poseFileName(pose));
    if (files.exists(candidate)) {
        return candidate;
    }
    return std::nullopt;
}

namespace {

const QByteArray& pngSignature() {
    static const QByteArray signature("\x89PNG\r\n\x1a\n", 8);
    return signature;
}

}  // namespace

std::optional<QImage> decodeImageFile(const QString& path, PetFileManager& files) {
    const auto bytes = files.readFile(path, maxBytes);
    if (!bytes || bytes->isEmpty()) {
        return std::nullopt;
    }
    // Decoding works from the bytes in memory with no file name attached, so the content decides
    // the format, not the extension. Install depends on this, as its temporary file ends in .tmp.
    QBuffer buffer;
    buffer.setData(*bytes);
    // Read as PNG when the bytes say so, as the built-in art does: a reader left to guess asks every
    // image format plugin first, and each one it asks stays loaded for the life of the process.
    const bool png = bytes->startsWith(pngSignature());
    QImageReader reader(&buffer, png ? QByteArray("png") : QByteArray());
    reader.setAutoDetectImageFormat(!png);
    const QSize declared = reader.size();
    // One factor is widened to 64 bits first; the product of two ints could overflow and slip
    // under the limit. The test comes before read() so that an oversized image is refused without
    // allocating its pixels.
    if (declared.isValid() && qint64(declared.width()) * declared.height() > maxDecodedPixels) {
        return std::nullopt;
    }
    // Some formats declare no size before decoding; their image is judged once read.
    QImage image = reader.read();
    if (image.isNull() || qint64(image.width()) * image.height() > maxDecodedPixels) {
        return std::nullopt;
    }
    return image;
}

std::optional<QSize> declaredPngSize(const QString& path, PetFileManager& files) {
    // The signature, then the header chunk's length and type, then its width and height.
    constexpr qint64 headerEnd = 24;
    const auto bytes = files.readFileStart(path, headerEnd);
    // The length test also keeps the reads at offsets 16 and 20, four bytes each, inside the
    // array.
    if (!bytes || bytes->size() < headerEnd || !bytes->startsWith(pngSignature()) ||
        bytes->mid(12, 4) != QByteArrayLiteral("IHDR")) {
        return std::nullopt;
    }
    // PNG stores its integers high byte first, so the bytes 0, 0, 1, 0 mean 256 on every platform.
    const quint32 width = qFromBigEndian<quint32>(bytes->constData() + 16);
    const quint32 height = qFromBigEndian<quint32>(bytes->constData() + 20);
    if (width == 0 || height == 0 || qint64(width) * height > maxDecodedPixels) {
        return std::nullopt;
    }
    return QSize(static_cast<int>(width), static_cast<int>(height));
}

// Runs the same checks as install but writes nothing, so a source can be tested ahead of time.
void assertInstallable(const QString& source, PetFileManager& files) {
    checkTypeAndSize(source, files);
    if (!decodeImageFile(source, files)) {
        throw InstallFailure(InstallError::notAnImage);
    }
}

QString install(const QString& source, const QString& folder, PetFileManager& files) {
    // Checked before the folder is created, so a source refused by name or size leaves no trace on
    // disk.
    checkTypeAndSize(source, files);
    files.createDirectories(folder);
    // The source's own extension is kept in lower case, so "Pet.PNG" is stored with ".png" and the
    // lookups, which use lower case, find it.
    const QString destination = petFilePath(folder, fileStem + QLatin1Char('.') + lowerExtension(source));
    // The copy lands under a temporary name and replaces the still sprite only once it decodes, so
    // a failed install leaves the previous one in place.
    const QString temporary =
        petFilePath(folder, QStringLiteral(".%1.%2.tmp").arg(fileStem, QUuid::createUuid().toString(QUuid::WithoutBraces)));
    files.copyItem(source, temporary);
    if (!decodeImageFile(temporary, files)) {
        removeQuietly(files, temporary);
        throw InstallFailure(InstallError::notAnImage);
    }
    try {
        files.replaceItem(temporary, destination);
    } catch (const PetFileError&) {
        removeQuietly(files, temporary);
        throw;
    }
    // Still sprites of other types have to go: after installing a gif over an old png,
    // existingSpriteURL would still return the png. This waits until the new file is in place, so
    // there is no point at which a failure leaves no sprite at all.
    for (const QString& extension : allowedExtensions()) {
        const QString other = petFilePath(folder, fileStem + QLatin1Char('.') + extension);
        if (other != destination) {
            removeQuietly(files, other);
        }
    }
    return destination;
}

void remove(const QString& folder, PetFileManager& files) {
    for (const QString& extension : allowedExtensions()) {
        removeQuietly(files, petFilePath(folder, fileStem + QLatin1Char('.') + extension));
    }
}

// Encodes the raster that PetSpriteStrip makes of the image, not the image itself. Gives nothing
// when there is no raster or the encoder fails, never a partly written array.
std::optional<QByteArray> pngData(const QImage& image) {
    const auto source = PetSpriteStrip::raster(image);
    if (!source) {
        return std::nullopt;
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!source->save(&buffer, "PNG")) {
        return std::nullopt;
    }
    return bytes;
}

// Prepares the strip fully in memory before the first art file is written: check, decode, clear
// the paper if needed, cut into frames, encode, check the size. Up to that point a refusal leaves
// the old strip and the map untouched.
QString installPose(PetSpritePose pose, const QString& source, int frames, const QString& folder,
                    bool retireCinematic, PetFileManager& files) {
    checkTypeAndSize(source, files);
    auto image = decodeImageFile(source, files);
    if (!image) {
        throw InstallFailure(InstallError::notAnImage);
    }
    if (PetSpriteAlpha::needsPaperKnockout(*image)) {
        image = PetSpriteAlpha::knockOutEdgePaper(*image);
    }
    const PetSpriteStrip::PreparedStrip strip = PetSpriteStrip::prepare(*image, frames);
    files.createDirectories(folder);
    const QString target = petFilePath(folder, poseFileName(pose));
    const auto data = pngData(strip.image);
    if (!data) {
        throw InstallFailure(InstallError::notAnImage);
    }
    checkStorableSize(*data);
    // The previous strip is replaced in one rename, and put back when the state map cannot follow,
    // so that the map and the strip on disk always agree.
    const std::optional<QByteArray> previous =
        files.isRegularFile(target) ? files.readFile(target, maxBytes) : std::nullopt;
    const bool hadPrevious = files.exists(target);
    files.writeAtomically(target, *data);
    // Loaded after the write. When there is no usable map, this builds one from the strips on
    // disk, so the save keeps the other installed poses instead of listing just this one.
    PetStateMap map = loadStateMap(folder, files);
    // Records the count the prepared strip reports, not the requested one, because readers slice
    // the file by this number.
    map.insert(pose, {poseFileName(pose), strip.frames});
    try {
        // The empty tables mean no defaults and no overrides, so intervals and scales already in
        // the file are carried over as they are.
        saveStateMap(map, {}, {}, {}, {}, folder, files);
    } catch (const PetFileError&) {
        try {
            if (previous) {
                files.writeAtomically(target, *previous);
            } else if (!hadPrevious) {
                // Deletes the new strip only if nothing stood there before.
                files.removeItem(target);
            }
        } catch (const PetFileError&) {
        }
        // The inner handler has finished by now, so this rethrows the state map's failure, not one
        // from the attempt to restore.
        throw;
    }
    const bool cinematicPose = pose == PetSpritePose::patrol || pose == PetSpritePose::duel ||
                               pose == PetSpritePose::trio || pose == PetSpritePose::swarm;
    // Comes last, so an install that threw leaves the shared cinematic sheet and its metadata in
    // place.
    if (retireCinematic && cinematicPose) {
        removeQuietly(files, petFilePath(folder, cinematicFileName));
        removeQuietly(files, petFilePath(folder, cinematicMetaFileName));
    }
    return target;
}

PetStateMap loadStateMap(const QString& folder, PetFileManager& files) {
    PetStateMap map;
    // Any poses object settles the result, even an empty one: a pose it does not list stays absent
    // although its strip may be on disk.
    if (const auto poses = statePoses(folder, files)) {
        for (PetSpritePose pose : PetSpritePoses::allCases()) {
            const JSONObject* entry = poses->value(PetSpritePoses::rawValue(pose)).objectValue();
            if (entry == nullptr) {
                continue;
            }
            QString file = entry->value(QStringLiteral("file")).stringValue().value_or(QString());
            if (file.isEmpty()) {
                file = poseFileName(pose);
            }
            const JSONValue framesValue = entry->value(QStringLiteral("frames"));
            // A missing count is passed as null and takes the pose's default; every count then
            // goes through clampFrames, so a hand-edited file cannot bring in one outside its
            // range.
            const int frames = PetSpriteStrip::clampFrames(petSpriteJSONInt(
                entry->contains(QStringLiteral("frames")) ? &framesValue : nullptr,
                PetSpritePoses::defaultFrameCount(pose)));
            map.insert(pose, {file, frames});
        }
        return map;
    }
    for (PetSpritePose pose : PetSpritePoses::allCases()) {
        const auto url = existingPoseURL(pose, folder, files);
        if (!url) {
            continue;
        }
        int frames = 1;
        if (const auto image = decodeImageFile(*url, files)) {
            // Without a map the shape has to tell a strip from a single picture. At 400 by 100 the
            // width passes 160, so the pose's default count is used; 150 by 100 stays one frame,
            // as does a file that cannot be decoded.
            if (image->width() >= 1.6 * image->height()) {
                frames = PetSpritePoses::defaultFrameCount(pose);
            }
        }
        map.insert(pose, {poseFileName(pose), frames});
    }
    return map;
}

PetPoseDoubles loadFrameIntervals(const QString& folder, PetFileManager& files) {
    return readPoseNumbers(folder, files, QStringLiteral("interval"), false);
}

PetPoseDoubles loadRenderScales(const QString& folder, PetFileManager& files) {
    return readPoseNumbers(folder, files, QStringLiteral("renderScale"), true);
}

// Later inserts replace earlier ones, so an override beats the value on disk, which beats a
// default: default 0.2, stored 0.3 and no override writes 0.3. The stored values must be read
// before the file is replaced. Poses missing from the map are dropped along with their interval
// and scale, and only the four keys set here are written, so a new field needs its own load and
// merge.
void saveStateMap(const PetStateMap& map, const PetPoseDoubles& frameIntervalDefaults,
                  const PetPoseDoubles& frameIntervalOverrides, const PetPoseDoubles& renderScaleDefaults,
                  const PetPoseDoubles& renderScaleOverrides, const QString& folder, PetFileManager& files) {
    PetPoseDoubles intervals = frameIntervalDefaults;
    intervals.insert(loadFrameIntervals(folder, files));
    intervals.insert(frameIntervalOverrides);
    PetPoseDoubles scales = renderScaleDefaults;
    scales.insert(loadRenderScales(folder, files));
    scales.insert(renderScaleOverrides);
    QJsonObject poses;
    for (PetSpritePose pose : PetSpritePoses::allCases()) {
        if (!map.contains(pose)) {
            continue;
        }
        const PetStateEntry& entry = map.value(pose);
        QJsonObject object;
        object.insert(QStringLiteral("file"), entry.file);
        object.insert(QStringLiteral("frames"), entry.frames);
        if (intervals.contains(pose)) {
            object.insert(QStringLiteral("interval"), intervals.value(pose));
        }
        if (scales.contains(pose)) {
            object.insert(QStringLiteral("renderScale"), scales.value(pose));
        }
        poses.insert(PetSpritePoses::rawValue(pose), object);
    }
    QJsonObject root;
    root.insert(QStringLiteral("poses"), poses);
    files.writeAtomically(petFilePath(folder, stateFileName), QJsonDocument(root).toJson(QJsonDocument::Indented));
}

// Changes only the recorded count; the strip's pixels stay as they are. Does nothing when the
// pose's file is missing or its name is not plain, and swallows a failed save, so the caller gets
// no sign of either.
void setFrames(PetSpritePose pose, int frames, const QString& folder, PetFileManager& files) {
    PetStateMap map = loadStateMap(folder, files);
    const QString file = map.contains(pose) ? map.value(pose).file : poseFileName(pose);
    if (!isPlainFileName(file) || !files.exists(petFilePath(folder, file))) {
        return;
    }
    map.insert(pose, {file, PetSpriteStrip::clampFrames(frames)});
    try {
        saveStateMap(map, {}, {}, {}, {}, folder, files);
    } catch (const PetFileError&) {
    }
}

// Picks the poses that can stand in between patrols; every other pose gets an empty list. A rest
// must be in the map, have at least two frames and differ from patrol and from the rests already
// kept.
QList<PetSpritePose> restPoses(PetSpritePose pose, const PetStateMap& stateMap) {
    if (pose != PetSpritePose::patrol) {
        return {};
    }
    // Same file and same count means the same animation. If idle and waiting both point to "a.png"
    // with 4 frames, both give "a.png#4" and only idle is kept.
    auto signature = [](const PetStateEntry& entry) { return entry.file + QLatin1Char('#') + QString::number(entry.frames); };
    QSet<QString> seen;
    if (stateMap.contains(PetSpritePose::patrol)) {
        seen.insert(signature(stateMap.value(PetSpritePose::patrol)));
    }
    QList<PetSpritePose> kept;
    for (PetSpritePose rest : {PetSpritePose::idle, PetSpritePose::waiting}) {
        if (!stateMap.contains(rest)) {
            continue;
        }
        const PetStateEntry entry = stateMap.value(rest);
        if (entry.frames < 2 || seen.contains(signature(entry))) {
            continue;
        }
        seen.insert(signature(entry));
        kept.append(rest);
    }
    return kept;
}

// Shows the first frame of the idle strip, found through the state map so that its recorded count
// sets the cut. There is no fallback to another pose or to the still sprite.
std::optional<QImage> galleryThumbnail(const QString& folder) {
    PetFileManager& files = PetFileManager::shared();
    const PetStateMap map = loadStateMap(folder, files);
    if (!map.contains(PetSpritePose::idle)) {
        return std::nullopt;
    }
    const PetStateEntry entry = map.value(PetSpritePose::idle);
    if (!isPlainFileName(entry.file)) {
        return std::nullopt;
    }
    const auto image = decodeImageFile(petFilePath(folder, entry.file), files);
    if (!image) {
        return std::nullopt;
    }
    const QList<QImage> frames = PetSpriteStrip::slice(*image, entry.frames);
    if (frames.isEmpty() || frames.first().isNull()) {
        return std::nullopt;
    }
    return frames.first();
}

std::optional<int> cinematicFrameCount(const QString& folder, PetFileManager& files) {
    const auto meta = readJSONObjectFile(files, petFilePath(folder, cinematicMetaFileName), kMaxPetStateFileBytes);
    if (!meta) {
        return std::nullopt;
    }
    const QJsonValue frames = meta->value(QStringLiteral("frames"));
    // Stricter than the state map's numbers: true and false are not accepted here, and neither is
    // a number written as text.
    if (!frames.isDouble()) {
        return std::nullopt;
    }
    const double value = frames.toDouble();
    // Accepts whole positive numbers only: 12 and 12.0 pass, 12.5, 0 and -3 give nothing.
    if (!std::isfinite(value) || std::trunc(value) != value || value <= 0) {
        return std::nullopt;
    }
    // Cut down to a million before the cast, because converting a double beyond the range of int
    // is undefined; clampFrames then sets the real limit.
    return PetSpriteStrip::clampFrames(value > 1e6 ? 1000000 : static_cast<int>(value));
}

}  // namespace PetSpriteStore
