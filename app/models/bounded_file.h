#pragma once
// Reading a file the helper or another program left in the home folder: only a regular file,
// opened without blocking (a FIFO planted in its place cannot hang the main thread) and only up to
// a size cap, so a hostile or runaway file costs a bounded read.

#include <QByteArray>
#include <QString>
#include <optional>

// The whole file; nothing when it is missing, not a regular file, unreadable or larger than
// maxBytes.
std::optional<QByteArray> readBoundedRegularFile(const QString& path, qint64 maxBytes);
