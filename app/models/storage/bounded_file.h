#pragma once
// Reading a file the helper, another program or the application itself left in the home folder:
// only a regular file, opened without blocking (a FIFO planted in its place cannot hang the main
// thread) and only up to a size cap, so a hostile or runaway file costs a bounded read. The one
// reader of the application's files: its preferences, its caches, the pet's art and the clips.

#include <QByteArray>
#include <QString>
#include <optional>

// Whether a link as the path's last component is followed or makes the read fail.
enum class FinalLink { followed, refused };

// The whole file; nothing when it is missing, not a regular file, unreadable or larger than
// maxBytes.
std::optional<QByteArray> readBoundedRegularFile(const QString& path, qint64 maxBytes,
                                                 FinalLink link = FinalLink::followed);
// The file's first bytes, at most maxBytes of them; nothing when it is missing, not a regular file
// or unreadable.
std::optional<QByteArray> readRegularFileStart(const QString& path, qint64 maxBytes,
                                               FinalLink link = FinalLink::followed);
