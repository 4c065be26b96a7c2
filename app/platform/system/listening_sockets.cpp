// The kernel's table of local sockets, one a line: "<slot>: <refs> <protocol> <flags> <type> <state>
// <inode> <path>", the flags in hex (0x10000 for a listening socket), and the path as it was bound,
// absent for an unbound socket and starting with '@' for an abstract one.
#include "platform/system/listening_sockets.h"

#include <QFile>

namespace {

// A socket's path is at most 108 bytes and a line some 60 more; a longer one is none of the kernel's.
constexpr qint64 socketLineLimit = 512;
// A machine with this many sockets is read no further.
constexpr qint64 socketTableLimit = 16 * 1024 * 1024;
constexpr uint listening = 0x10000;
constexpr int fieldsBeforePath = 7;

// The fields of a line before its path (the kernel pads the inode with blanks), and the path,
// which may hold blanks itself: the rest of the line after the blank that follows them.
struct SocketLine {
    QByteArrayList fields;
    QByteArray path;
};

SocketLine socketLine(const QByteArray& line) {
    SocketLine parsed;
    qsizetype at = 0;
    while (parsed.fields.size() < fieldsBeforePath) {
        while (at < line.size() && line[at] == ' ') ++at;
        const qsizetype end = line.indexOf(' ', at);
        if (at >= line.size()) return parsed;
        parsed.fields << line.mid(at, end < 0 ? -1 : end - at);
        if (end < 0) return parsed;
        at = end;
    }
    parsed.path = line.mid(at + 1);
    return parsed;
}

}  // namespace

QStringList foldersListeningAs(const QString& socketName, const QString& tablePath) {
    QFile table(tablePath);
    if (socketName.isEmpty() || !table.open(QIODevice::ReadOnly)) return {};
    const QByteArray ending = '/' + QFile::encodeName(socketName);
    QStringList folders;
    qint64 read = 0;
    while (read < socketTableLimit) {
        const QByteArray line = table.readLine(socketLineLimit);
        if (line.isEmpty()) break;
        read += line.size();
        // A line cut at the bound names no whole path; only a line that ends in the name is read.
        if (!line.endsWith('\n') || !line.chopped(1).endsWith(ending)) continue;
        const SocketLine socket = socketLine(line.chopped(1));
        if (socket.fields.size() < fieldsBeforePath) continue;
        bool number = false;
        const uint flags = socket.fields[3].toUInt(&number, 16);
        if (!number || !(flags & listening) || !socket.path.startsWith('/') || !socket.path.endsWith(ending)) continue;
        const QString folder = QFile::decodeName(socket.path.chopped(ending.size()));
        if (!folder.isEmpty() && !folders.contains(folder)) folders << folder;
    }
    return folders;
}
