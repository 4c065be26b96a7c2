// The kernel's lock table, one lock a line: "1: FLOCK  ADVISORY  WRITE 4242 fe:00:10952719 0 EOF",
// with a waiter's line as "1: -> FLOCK ..."; device numbers in hex, the inode in decimal. A mount's
// line of /proc/self/mountinfo: "97 32 0:46 / /home rw - btrfs /dev/sda2 rw", its id, its
// parent's, its device in decimal; a descriptor's /proc/self/fdinfo: "mnt_id:\t97", "ino:\t257".
#include "platform/system/held_locks.h"

#include <QByteArrayList>
#include <QFile>
#include <functional>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

// A lock's line is some 60 bytes, a mount's a few hundred; a longer one is passed over.
constexpr qint64 lineLimit = 4096;
// A machine with this many locks or mounts is read no further.
constexpr qint64 tableLimit = 16 * 1024 * 1024;
// The first pid namespace's inode, the same on every kernel.
constexpr char firstPidNamespace[] = "pid:[4026531836]";

enum class Read { whole, stopped, unread };

// Hands each line of `path` (its end cut) to `line` until it answers false; a line longer than the
// bound is passed over whole. `unread` where the file cannot be opened or is past its bound.
Read eachLine(const QString& path, const std::function<bool(const QByteArray&)>& line) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return Read::unread;
    qint64 read = 0;
    bool overLong = false;
    for (;;) {
        if (read >= tableLimit) return Read::unread;
        const QByteArray chunk = file.readLine(lineLimit);
        if (chunk.isEmpty()) return Read::whole;
        read += chunk.size();
        const bool ends = chunk.endsWith('\n');
        const bool whole = !overLong && ends;
        overLong = !ends;
        if (whole && !line(chunk.chopped(1))) return Read::stopped;
    }
}

std::optional<quint64> numberAfter(const QByteArray& line, const QByteArray& key) {
    if (!line.startsWith(key)) return std::nullopt;
    bool number = false;
    const quint64 value = line.mid(key.size()).trimmed().toULongLong(&number);
    return number ? std::optional<quint64>(value) : std::nullopt;
}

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

std::optional<LockedFile> lockedFileOf(int descriptor, const QString& mountTable) {
    std::optional<quint64> mount;
    std::optional<quint64> inode;
    eachLine(QStringLiteral("/proc/self/fdinfo/%1").arg(descriptor), [&](const QByteArray& line) {
        if (!mount) mount = numberAfter(line, "mnt_id:");
        if (!inode) inode = numberAfter(line, "ino:");
        return true;
    });
    struct stat status{};
    const bool stated = ::fstat(descriptor, &status) == 0;
    // Older kernels give no inode in fdinfo: stat's stands in, the table's own on every file
    // system that reports the inode it keeps.
    if (!inode && stated) inode = quint64(status.st_ino);
    if (!mount || !inode) return std::nullopt;
    std::optional<LockedFile> named;
    const QByteArray id = QByteArray::number(*mount);
    eachLine(mountTable, [&](const QByteArray& line) {
        const QByteArrayList fields = line.split(' ');
        if (fields.size() < 3 || fields[0] != id) return true;
        const QByteArrayList device = fields[2].split(':');
        bool major = false;
        bool minor = false;
        const quint32 majorNumber = device.value(0).toUInt(&major, 10);
        const quint32 minorNumber = device.value(1).toUInt(&minor, 10);
        if (device.size() == 2 && major && minor) named = LockedFile{majorNumber, minorNumber, *inode};
        return false;
    });
    if (!named && stated) named = LockedFile{quint32(major(status.st_dev)), quint32(minor(status.st_dev)), *inode};
    return named;
}

LockTable thisComputersLockTable() {
    char name[64] = {};
    const ssize_t length = ::readlink("/proc/self/ns/pid", name, sizeof name - 1);
    LockTable table;
    // Where the namespace cannot be told, the table may not list them all.
    table.listsEveryProcess = length > 0 && QByteArray(name, length) == firstPidNamespace;
    return table;
}

LockHolder lockHolderOf(const LockTable& table, const LockedFile& file) {
    std::optional<LockHolder> listed;
    const Read read = eachLine(table.path, [&](const QByteArray& line) {
        const QByteArrayList fields = line.simplified().split(' ');
        // "<n>:" <type> <mode> <access> <pid> <device:inode> <start> <end>
        if (fields.size() < 6 || fields[1] == "->" || !namesFile(fields[5], file)) return true;
        bool number = false;
        const qint64 pid = fields[4].toLongLong(&number);
        listed = LockHolder{LockHolder::Kind::process, number && pid > 0 ? pid : 0};
        return false;
    });
    if (listed) return *listed;
    // A table that cannot be read tells nothing: the lock counts as a process's of this computer.
    if (read == Read::unread) return {LockHolder::Kind::process, 0};
    return {table.listsEveryProcess ? LockHolder::Kind::none : LockHolder::Kind::unseen, 0};
}
