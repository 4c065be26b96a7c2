// A sprite pack folder (a "manifest.json" and the art beside it) read into install items, and each
// item's art decoded and cut as an install does: the items name only files inside the pack, their
// frame counts and grids stay within the strip's bounds, and decoding and cutting stay within
// bounded memory (libFuzzer's limits fail an input that takes more).

#include <QImage>

#include "fuzz_scratch.h"
#include "fuzz_target.h"
#include "pet_sprites/pet_sprite_pack.h"
#include "pet_sprites/pet_sprite_store.h"
#include "pet_sprites/pet_sprite_strip.h"

KIV_FUZZ_TARGET(pet_sprite_pack) {
    const auto [manifest, art] = kiv_fuzz::splitInput(bytes);
    const auto folder = kiv_fuzz::freshScratchFolder();
    kiv_fuzz::writeScratchFile(folder, "manifest.json", manifest);
    kiv_fuzz::writeScratchFile(folder, "idle.png", art);
    kiv_fuzz::writeScratchFile(folder, "board-4x2.png", art);
    const QString root = QString::fromStdString(folder.string());

    QList<PetSpritePack::Item> items;
    try {
        items = PetSpritePack::load(root);
    } catch (const PetSpritePack::LoadFailure&) {
        return;
    }
    PetFileManager& files = PetFileManager::shared();
    for (const PetSpritePack::Item& item : items) {
        KIV_FUZZ_PROMISE(item.url.startsWith(root + QLatin1Char('/')));
        KIV_FUZZ_PROMISE(item.frames >= PetSpriteStrip::minFrames && item.frames <= PetSpriteStrip::maxFrames);
        const std::optional<QImage> image = PetSpriteStore::decodeImageFile(item.url, files);
        if (!image) continue;
        if (item.isGrid()) {
            const QList<QImage> cells = PetSpriteStrip::sliceGrid(*image, item.columns, item.rows);
            KIV_FUZZ_PROMISE(cells.size() <= PetSpriteStrip::maxFrames * PetSpriteStrip::maxFrames);
        } else {
            const PetSpriteStrip::PreparedStrip strip = PetSpriteStrip::prepare(*image, item.frames);
            KIV_FUZZ_PROMISE(strip.frames >= PetSpriteStrip::minFrames && strip.frames <= PetSpriteStrip::maxFrames);
            KIV_FUZZ_PROMISE(strip.image.isNull() || strip.image.height() <= PetSpriteStrip::maxHeight);
        }
    }
}
