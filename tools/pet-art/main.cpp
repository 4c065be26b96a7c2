// kiv-pet-art RESOURCES_FOLDER writes the built-in characters' strips, state maps and history
// files into RESOURCES_FOLDER (app/resources/pet in the repository).
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <cstdio>

#include "pet_art_drawing.h"

namespace {

bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile out(path);
    return out.open(QIODevice::WriteOnly | QIODevice::Truncate) && out.write(bytes) == bytes.size();
}

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: kiv-pet-art RESOURCES_FOLDER\n");
        return 2;
    }
    const QDir root(QString::fromLocal8Bit(argv[1]));
    for (const PetArtCharacter& character : drawPetCharacters()) {
        const QString folder = root.filePath(character.folderName);
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        bool ok = writeFile(QDir(folder).filePath(QStringLiteral("session-pet-states.json")), character.stateMap);
        if (character.hasHistory) {
            ok = ok && writeFile(QDir(folder).filePath(QStringLiteral("stock-state-history.json")), petArtEmptyHistory());
        }
        for (const PetArtStrip& strip : character.strips) {
            ok = ok && strip.image.save(QDir(folder).filePath(strip.fileName), "PNG", 9);
        }
        if (!ok) {
            std::fprintf(stderr, "kiv-pet-art: could not write %s\n", qPrintable(folder));
            return 1;
        }
    }
    return 0;
}
