// A state board: one image holding several poses, cut into one-frame strips.
#include <QJsonDocument>
#include <QJsonObject>

#include "pet_sprites/pet_sprite_alpha.h"
#include "pet_sprites/pet_sprite_store.h"
#include "pet_sprites/pet_sprite_strip.h"
#include "pet_sprites/pet_state_board.h"

namespace PetSpriteStore {

void installGrid(const QString& source, int columns, int rows, const QList<PetSpriteCell>& cells, const QString& folder,
                 PetFileManager& files) {
    checkTypeAndSize(source, files);
    auto board = decodeImageFile(source, files);
    if (!board) {
        throw InstallFailure(InstallError::notAnImage);
    }
    if (PetSpriteAlpha::needsPaperKnockout(*board)) {
        board = PetSpriteAlpha::knockOutEdgePaper(*board);
    }
    const QList<QImage> pieces = rows == 1 && columns > 1 ? PetSpriteStrip::sliceRowByIslands(*board, columns, true)
                                                          : PetSpriteStrip::sliceGrid(*board, columns, rows);
    // Every strip is prepared and checked before the first is written, so that a strip the loader
    // could not read back refuses the whole board instead of leaving half of it installed.
    struct PreparedCell {
        PetSpritePose pose;
        QImage strip;
        QByteArray data;
    };
    QList<PreparedCell> prepared;
    for (const PetSpriteCell& cell : cells) {
        if (cell.index < 0 || cell.index >= pieces.size()) {
            continue;
        }
        const QImage piece = PetSpriteStrip::suppressTruncatedEdgeSlivers(pieces[cell.index]);
        const QImage strip = rows == 1 ? PetSpriteStrip::fitHeight(PetSpriteStrip::cropOpaque(piece, 0.3))
                                       : PetSpriteStrip::prepare(piece).image;
        const auto data = pngData(strip);
        if (!data) {
            continue;
        }
        checkStorableSize(*data);
        prepared.append({cell.pose, strip, *data});
    }
    files.createDirectories(folder);
    PetStateMap map = loadStateMap(folder, files);
    QMap<PetSpritePose, QImage> installed;
    for (const PreparedCell& cell : prepared) {
        // Written under a temporary name and renamed over the old strip: never deleted first.
        files.writeAtomically(petFilePath(folder, poseFileName(cell.pose)), cell.data);
        map.insert(cell.pose, {poseFileName(cell.pose), 1});
        installed.insert(cell.pose, cell.strip);
    }
    for (const QString& name : {cinematicFileName, cinematicMetaFileName}) {
        removeQuietly(files, petFilePath(folder, name));
    }
    const QList<PetSpritePose> scenes = {PetSpritePose::patrol, PetSpritePose::duel, PetSpritePose::trio,
                                         PetSpritePose::swarm};
    bool allScenes = true;
    QList<QImage> sceneImages;
    for (PetSpritePose pose : scenes) {
        allScenes = allScenes && installed.contains(pose);
        sceneImages.append(installed.value(pose));
    }
    if (allScenes) {
        const auto strip = PetSpriteStrip::stitch(sceneImages);
        const auto data = strip ? pngData(*strip) : std::nullopt;
        // The scenes play one by one when their joined strip would be too large to load.
        if (data && data->size() <= maxBytes) {
            files.writeAtomically(petFilePath(folder, cinematicFileName), *data);
            QJsonObject meta;
            meta.insert(QStringLiteral("frames"), 4);
            files.writeAtomically(petFilePath(folder, cinematicMetaFileName),
                                  QJsonDocument(meta).toJson(QJsonDocument::Compact));
        }
    }
    saveStateMap(map, {}, {}, {}, {}, folder, files);
}

}  // namespace PetSpriteStore
