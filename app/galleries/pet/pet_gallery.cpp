// kiv-pet-gallery OUTPUT_FOLDER draws one page per built-in character (pet-<id>.png): every live
// pose's frames, cut from the installed resources as the pet loads them, at the render size of the
// 48, 64 and 80 pixel pet sizes; then the pet panel's own views (pet_view_pages.h).
#include <QApplication>
#include <QDir>
#include <QPainter>
#include <cstdio>

#include "galleries/common/gallery_support.h"
#include "pet_sprites/pet_character_files.h"
#include "pet_sprites/pet_sprite_kit.h"
#include "pet_sprites/pet_sprite_store.h"
#include "pet_sprites/pet_sprite_strip.h"
#include "galleries/pet/pet_view_pages.h"

namespace {

constexpr int kLabelWidth = 150;
constexpr int kGap = 6;
// drawPage goes through these sizes once to measure and once to draw, so a size added here gets
// its row and its space on the page from this one list.
const int kPixelSizes[] = {48, 64, 80};

// The state map names, for each pose, an image file inside the folder and the number of frames to
// cut it into. A file that does not decode leaves its pose out of the kit and the remaining poses
// still load.
PetSpriteKit loadKit(const QString& folder) {
    QMap<PetSpritePose, QList<QImage>> poses;
    const PetStateMap map = PetSpriteStore::loadStateMap(folder);
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        const auto image = PetSpriteStore::decodeImageFile(QDir(folder).filePath(it.value().file),
                                                           PetFileManager::shared());
        if (image) {
            poses.insert(it.key(), PetSpriteStrip::slice(*image, it.value().frames));
        }
    }
    return PetSpriteKit(std::nullopt, poses);
}

// Works in two passes over the same poses and sizes: the first finds the page size, the second
// paints. Both start at y 40, below the title, and must advance alike, or rows would run off the
// page or leave a blank strip. A row with a render height of 60.8 adds 60 + 6 = 66 in either pass,
// and each pose ends with 12 more.
QImage drawPage(const BundledPetCharacter& character, const PetSpriteKit& kit) {
    int width = kLabelWidth;
    int height = 40;
    for (PetSpritePose pose : PetSpritePoses::liveCases()) {
        for (int pixels : kPixelSizes) {
            const QSizeF size = PetSpritePoses::renderSize(pose, pixels, 1.0, kit.resolvedAspect(pose));
            // The widest row decides. Four frames 48 wide need 150 + 4 * (48 + 6) = 366, which
            // already counts the gap after the last frame. Painting cuts each width to whole
            // pixels, so a row never outgrows this measure.
            width = std::max<int>(width, kLabelWidth + kit.frames(pose).size() * (size.width() + kGap));
            height += static_cast<int>(size.height()) + kGap;
        }
        height += 12;
    }
    QImage page(width + kGap, height, QImage::Format_ARGB32);
    // A new QImage has uninitialised pixels, so the whole page is filled before anything is
    // painted on it.
    page.fill(QColor(36, 34, 46));
    QPainter p(&page);
    p.setPen(QColor(235, 232, 245));
    QFont title = p.font();
    title.setPixelSize(18);
    title.setBold(true);
    p.setFont(title);
    p.drawText(QRect(kGap, 6, width, 28), Qt::AlignVCenter, character.displayName + QStringLiteral(" — ") + character.id);
    QFont label = title;
    label.setPixelSize(12);
    label.setBold(false);
    p.setFont(label);
    int y = 40;
    for (PetSpritePose pose : PetSpritePoses::liveCases()) {
        const QList<QImage> frames = kit.frames(pose);
        for (int pixels : kPixelSizes) {
            const QSizeF size = PetSpritePoses::renderSize(pose, pixels, 1.0, kit.resolvedAspect(pose));
            // The label does not depend on the frames: a pose with none still gets its labelled
            // row.
            p.drawText(QRect(kGap, y, kLabelWidth - kGap, static_cast<int>(size.height())), Qt::AlignVCenter,
                       QStringLiteral("%1 · %2 px").arg(PetSpritePoses::title(pose)).arg(pixels));
            int x = kLabelWidth;
            for (const QImage& frame : frames) {
                const QRect target(x, y, static_cast<int>(size.width()), static_cast<int>(size.height()));
                // The lighter tile marks the frame's full rectangle, which stays visible where the
                // sprite is transparent.
                p.fillRect(target, QColor(52, 50, 66));
                p.drawImage(target, frame);
                x += target.width() + kGap;
            }
            y += static_cast<int>(size.height()) + kGap;
        }
        y += 12;
    }
    // Painting has to end before the image is handed to the caller.
    p.end();
    return page;
}

}  // namespace

// Stops with 1 at the first character whose folder is missing or whose page cannot be saved; pages
// written before that stay in the folder. The panel's views come last, so they are drawn only once
// every character has succeeded.
int main(int argc, char** argv) {
    gallery::prepareRendering();
    QApplication application(argc, argv);
    QString folder;
    if (const int status = gallery::prepareOutputFolder(argc, argv, "kiv-pet-gallery", folder); status != 0)
        return status;
    const QDir output(folder);
    const PetResourceBundle bundle = PetResourceBundle::main();
    for (const BundledPetCharacter& character : PetSpriteStore::bundledCharacters()) {
        const auto characterFolder = PetSpriteStore::bundledCharacterURL(character, bundle);
        if (!characterFolder) {
            std::fprintf(stderr, "kiv-pet-gallery: %s is missing from the resources\n", qPrintable(character.id));
            return 1;
        }
        const QString path = output.filePath(QStringLiteral("pet-%1.png").arg(character.id));
        if (!drawPage(character, loadKit(*characterFolder)).save(path)) {
            std::fprintf(stderr, "kiv-pet-gallery: could not write %s\n", qPrintable(path));
            return 1;
        }
    }
    return pet_view_pages::write(folder) ? 0 : 1;
}
