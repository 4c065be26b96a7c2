// The bounded reader of files from the home folder.
#include "models/bounded_file.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>

std::optional<QByteArray> readBoundedRegularFile(const QString& path, qint64 maxBytes) {
    const QByteArray encoded = QFile::encodeName(path);
    const int descriptor = ::open(encoded.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (descriptor < 0) return std::nullopt;
    struct DescriptorCloser {
        int descriptor;
        ~DescriptorCloser() { ::close(descriptor); }
    } closer{descriptor};

    struct stat facts {};
    if (::fstat(descriptor, &facts) != 0 || !S_ISREG(facts.st_mode) || facts.st_size > maxBytes) return std::nullopt;
    QByteArray bytes;
    bytes.reserve(static_cast<qsizetype>(facts.st_size));
    char buffer[65536];
    for (;;) {
        const ssize_t count = ::read(descriptor, buffer, sizeof buffer);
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
