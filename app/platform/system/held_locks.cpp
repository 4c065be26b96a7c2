// The kernel's lock table, one lock a line: "1: FLOCK  ADVISORY  WRITE 4242 fe:00:10952719 0 EOF",
// with a waiter's line as "1: -> FLOCK ..."; device numbers in hex, the inode in decimal.
#include "platform/system/held_locks.h"

#include <QByteArrayList>
#include <QFile>

namespace {

// A table line is some 60 bytes; a longer one is none of the kernel's.
constexpr qint64 lineLimit = 256;
// A machine with this many locks is read no further.
constexpr qint64 tableLimit = 16 * 1024 * 1024;

bool namesFile(const QByteArray& field, const LockedFile& file) {
    const QByteArrayList parts = field.split(':');
    if (parts.size() != 3) return false;
    bool major = false;
    bool minor = false;
    bool inode = false;
    return parts[0].toUInt(&major, 16) == file.major && parts[1].toUInt(&minor, 16) == file.minor &&
           parts[2].toULongLong(&inode, 10) == file.inode && major && minor && inode;
}

}  // namespace

std::optional<qint64> lockHolderOf(const QString& tablePath, const LockedFile& file) {
    QFile table(tablePath);
    if (!table.open(QIODevice::ReadOnly)) return 0;
    qint64 read = 0;
    for (;;) {
        if (read >= tableLimit) return 0;
        const QByteArray line = table.readLine(lineLimit);
        if (line.isEmpty()) break;
        read += line.size();
        const QByteArrayList fields = line.simplified().split(' ');
        // "<n>:" <type> <mode> <access> <pid> <device:inode> <start> <end>
        if (fields.size() < 6 || fields[1] == "->" || !namesFile(fields[5], file)) continue;
        bool number = false;
        const qint64 pid = fields[4].toLongLong(&number);
        return number && pid > 0 ? pid : 0;
    }
    return std::nullopt;
}
