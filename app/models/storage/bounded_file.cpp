// The bounded reader of files from the home folder.
#include "models/storage/bounded_file.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>

#include <algorithm>

namespace {

// At most maxBytes of the regular file, or, when `whole`, all of it and nothing when it holds more.
std::optional<QByteArray> readRegularFile(const QString& path, qint64 maxBytes, FinalLink link, bool whole) {
    const QByteArray encoded = QFile::encodeName(path);
    const int flags = O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY | (link == FinalLink::refused ? O_NOFOLLOW : 0);
    const int descriptor = ::open(encoded.constData(), flags);
    if (descriptor < 0) return std::nullopt;
    struct DescriptorCloser {
        int descriptor;
        ~DescriptorCloser() { ::close(descriptor); }
    } closer{descriptor};

    struct stat facts {};
    if (::fstat(descriptor, &facts) != 0 || !S_ISREG(facts.st_mode) || (whole && facts.st_size > maxBytes))
        return std::nullopt;
    QByteArray bytes;
    bytes.reserve(static_cast<qsizetype>(std::min<qint64>(facts.st_size, maxBytes)));
    char buffer[65536];
    while (whole || bytes.size() < maxBytes) {
        const qint64 wanted = whole ? qint64(sizeof buffer) : std::min<qint64>(sizeof buffer, maxBytes - bytes.size());
        const ssize_t count = ::read(descriptor, buffer, static_cast<size_t>(wanted));
        if (count < 0) {
            if (errno == EINTR) continue;
            return std::nullopt;
        }
        if (count == 0) break;
        // The file may grow while it is read; the cap holds for what is read, not what was seen.
        if (bytes.size() + count > maxBytes) return std::nullopt;
        bytes.append(buffer, static_cast<qsizetype>(count));
    }
    return bytes;
}

}  // namespace

std::optional<QByteArray> readBoundedRegularFile(const QString& path, qint64 maxBytes, FinalLink link) {
    return readRegularFile(path, maxBytes, link, true);
}

std::optional<QByteArray> readRegularFileStart(const QString& path, qint64 maxBytes, FinalLink link) {
    return readRegularFile(path, maxBytes, link, false);
}
