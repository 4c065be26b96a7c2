#pragma once
// Decoding a fetched media file into an image, within a size bound, and doing so off the main
// thread: the bytes are read through the file's open descriptor on a worker, and the result comes
// back on the main thread, where the caller applies it only if it still belongs.

#include <QImage>
#include <QObject>
#include <functional>
#include <memory>
#include <optional>

#include "controller/media/media_transfer_file.h"

class RecentMediaImageDecoder {
public:
    static constexpr qint64 maximumBytes = 12'582'912;

    // An image when `expectedBytes` lies within 1 to 12 MiB, the file holds exactly that many
    // bytes, and they make an image that can be drawn; nothing otherwise. The size is checked
    // before anything is read.
    static std::optional<QImage> decode(const MediaTransferFile& file, qint64 expectedBytes);

    // decode() on a worker thread; `completion` runs on the main thread while `context` lives.
    static void decodeInBackground(std::shared_ptr<MediaTransferFile> file, qint64 expectedBytes, QObject* context,
                                   std::function<void(std::optional<QImage>)> completion);
};
