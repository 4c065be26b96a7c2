#pragma once
// What the pet art file tests share: a support folder under /tmp that also holds the helper's
// entries, a file manager that fails a chosen copy or write, a recording log, and image files.

#include <QByteArray>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "pet_sprites/pet_file_manager.h"
#include "platform/system/system_log.h"

class PetScriptedFiles final : public PetFileManager {
public:
    int failCopyNumber = 0;   // the 1-based copy that fails; 0 for none
    QString failWriteName;    // writes of this file name fail
    int copies = 0;
    // Every file read whole, in order: the images among them are the art decoded.
    mutable QStringList reads;

    std::optional<QByteArray> readFile(const QString& path, qint64 maxBytes) const override {
        reads.append(path);
        return PetFileManager::readFile(path, maxBytes);
    }
    void copyItem(const QString& from, const QString& to) override {
        if (++copies == failCopyNumber) {
            throw PetFileError(QStringLiteral("The disk is full."));
        }
        PetFileManager::copyItem(from, to);
    }
    void writeAtomically(const QString& path, const QByteArray& bytes) override {
        if (!failWriteName.isEmpty() && QFileInfo(path).fileName() == failWriteName) {
            throw PetFileError(QStringLiteral("The disk is full."));
        }
        PetFileManager::writeAtomically(path, bytes);
    }
};

class PetRecordingLog final : public SystemLog {
public:
    void write(const QString& area, const QString& message) override {
        lines.append(QStringLiteral("KivControl ") + area + QStringLiteral(": ") + message);
    }
    void writeLine(const QString& line) override { lines.append(line); }
    QStringList lines;
};

// A temporary folder standing for "Library/Application Support/Kiv Control", with the helper's
// own entries beside the pet art.
struct PetSupportFolder {
    QTemporaryDir root{QStringLiteral("/tmp/kiv-pet-store-XXXXXX")};
    QString path() const { return root.path() + QStringLiteral("/support"); }
    QString file(const QString& name) const { return path() + QLatin1Char('/') + name; }

    PetSupportFolder() {
        QDir().mkpath(path() + QStringLiteral("/runtime"));
        QDir().mkpath(path() + QStringLiteral("/bin"));
        writeBytes(file(QStringLiteral("runtime/state.json")), "{}");
        writeBytes(file(QStringLiteral("session-list-cache.json")), "[]");
    }

    static void writeBytes(const QString& path, const QByteArray& bytes) {
        QDir().mkpath(QFileInfo(path).path());
        QFile out(path);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(bytes);
    }
    static QByteArray readBytes(const QString& path) {
        QFile in(path);
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
    }
    QStringList entries() const {
        return QDir(path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }
};

// An opaque strip of `frames` coloured figures on transparency, each figure its own colour.
inline QImage petTestStrip(int frames, int frameWidth = 40, int height = 40, int shade = 0) {
    QImage image(frames * frameWidth, height, QImage::Format_RGBA8888_Premultiplied);
    image.fill(Qt::transparent);
    for (int i = 0; i < frames; ++i) {
        for (int y = height / 4; y < height - height / 8; ++y) {
            for (int x = i * frameWidth + frameWidth / 4; x < (i + 1) * frameWidth - frameWidth / 4; ++x) {
                image.setPixelColor(x, y, QColor(180 + (i * 7) % 60, 40 + shade, 200 - i * 5));
            }
        }
    }
    return image;
}

inline void savePetImage(const QImage& image, const QString& path, const char* format = "PNG") {
    QDir().mkpath(QFileInfo(path).path());
    image.save(path, format);
}
