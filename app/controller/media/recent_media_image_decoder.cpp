/*
 * Turns an opened transfer file into a QImage, with the size checks ahead of the read. The
 * background form runs the same decode on a global pool thread and posts its result, empty on
 * failure, to the application object's thread.
 */
#include "controller/media/recent_media_image_decoder.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>
#include <QThreadPool>

std::optional<QImage> RecentMediaImageDecoder::decode(const MediaTransferFile& file, qint64 expectedBytes) {
    if (expectedBytes < 1 || expectedBytes > maximumBytes) return std::nullopt;
    if (file.size() != expectedBytes) return std::nullopt;
    const std::optional<QByteArray> bytes = file.readAll();
    if (!bytes) return std::nullopt;
    QImage image = QImage::fromData(*bytes);
    if (image.isNull() || image.width() < 1 || image.height() < 1) return std::nullopt;
    return image;
}

void RecentMediaImageDecoder::decodeInBackground(std::shared_ptr<MediaTransferFile> file, qint64 expectedBytes,
                                                 QObject* context,
                                                 std::function<void(std::optional<QImage>)> completion) {
    QPointer<QObject> guard(context);
    // The task holds its own share of the file, so the descriptor stays open until the decode ends
    // even when the caller lets go of it earlier.
    QThreadPool::globalInstance()->start([file = std::move(file), expectedBytes, guard, completion = std::move(completion)] {
        std::optional<QImage> image = decode(*file, expectedBytes);
        // Queued to the main thread, where the context is asked whether it still lives.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [guard, completion, image = std::move(image)] {
                if (guard) completion(image);
            },
            Qt::QueuedConnection);
    });
}
