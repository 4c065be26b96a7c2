// kiv-pet-pack-bench [RUNS] (default: the environment's RUNS, else 5) times, in one process, the
// install of a 16-pose sprite pack of 2048 x 256 strips drawn on paper (knock-out, valley slicing,
// clean-up, stitching, the state map, then the swap into the support folder) beside the least any
// install must do with the same files: decode each PNG and encode it again. The runs alternate
// between the two, so a busy machine slows both alike, and the medians are compared. Target: the
// install at most 4 times the plain load and save.
#include <QDir>
#include <QFileInfo>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "bench_report.h"
#include "pet_sprites/pet_character_files.h"
#include "pet_sprites/pet_sprite_store.h"
#include "platform/system/system_log.h"

namespace {

class SilentLog final : public SystemLog {
public:
    void write(const QString&, const QString&) override {}
    void writeLine(const QString&) override {}
};

constexpr int kFrames = 8;

// Eight figures on white paper: outlined bodies in the pose's colour with a caption-free floor.
QImage paperStrip(int pose) {
    QImage strip(2048, 256, QImage::Format_ARGB32);
    strip.fill(Qt::white);
    QPainter p(&strip);
    p.setRenderHint(QPainter::Antialiasing, true);
    for (int i = 0; i < kFrames; ++i) {
        const int x = i * 256 + 70 + (i % 3) * 6;
        p.setPen(QPen(Qt::black, 3));
        p.setBrush(QColor::fromHsv((pose * 22 + i * 3) % 360, 180, 220));
        p.drawEllipse(QRect(x + 30, 30 + (i % 2) * 4, 56, 56));
        p.drawRoundedRect(QRect(x + 20, 90, 76, 100), 12, 12);
        p.drawRect(QRect(x + 26 - (i % 2) * 6, 190, 20, 40));
        p.drawRect(QRect(x + 70 + (i % 2) * 6, 190, 20, 40));
    }
    p.end();
    return strip;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    const int runs = benchRuns(argc, argv, 5);
    QTemporaryDir root(QStringLiteral("/tmp/kiv-pet-pack-bench-XXXXXX"));
    const QString pack = root.filePath(QStringLiteral("pack"));
    QDir().mkpath(pack);
    const QList<PetSpritePose>& poses = PetSpritePoses::allCases();
    QStringList files;
    for (PetSpritePose pose : poses) {
        const QString path = QDir(pack).filePath(PetSpriteStore::poseFileName(pose));
        paperStrip(static_cast<int>(pose)).save(path, "PNG");
        files.append(path);
    }
    const QString support = root.filePath(QStringLiteral("support"));
    SilentLog log;
    std::vector<double> installs;
    std::vector<double> plains;
    int installedFrames = 0;
    for (int run = 0; run < runs; ++run) {
        const QString staging = root.filePath(QStringLiteral("kiv-pet-pack-%1").arg(run));
        QElapsedTimer timer;
        timer.start();
        for (qsizetype i = 0; i < poses.size(); ++i) {
            PetSpriteStore::installPose(poses[i], files[i], kFrames, staging, false);
        }
        PetSpriteStore::replaceContents(support, staging, log);
        installs.push_back(timer.nsecsElapsed() / 1e6);
        QDir(staging).removeRecursively();
        installedFrames = PetSpriteStore::loadStateMap(support).value(PetSpritePose::idle).frames;

        const QString plain = root.filePath(QStringLiteral("plain-%1").arg(run));
        QDir().mkpath(plain);
        timer.restart();
        for (const QString& file : files) {
            QImage image(file);
            image.save(QDir(plain).filePath(QFileInfo(file).fileName()), "PNG");
        }
        plains.push_back(timer.nsecsElapsed() / 1e6);
        QDir(plain).removeRecursively();
    }
    const double install = median(installs);
    const double plain = median(plains);
    std::printf("pet pack install, 16 poses of 2048 x 256 on paper (%d runs, medians)\n", runs);
    std::printf("  install (knock-out, slicing, clean-up, stitching, map, swap): %8.1f ms  (%d frames kept per pose)\n",
                install, installedFrames);
    std::printf("  plain QImage load and PNG save of the same files:            %8.1f ms\n", plain);
    std::printf("  ratio: %.2f (target at most 4)\n", install / plain);
    return 0;
}
