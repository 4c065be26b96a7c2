// The local sockets table's reader: a listening socket's folder is found by the socket's name
// alone, with blanks in its path and a padded inode; a connected, abstract or unbound socket, one
// whose name merely ends alike, and a line of no shape are passed over; and a socket this process
// listens on is found in the kernel's own table.
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

#include "platform/system/listening_sockets.h"

namespace {

const QString name = QStringLiteral("kiv-control-0123456789abcdef.socket");

TEST(ListeningSockets, AListeningSocketsFolderIsFoundByItsNameAlone) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QByteArray header = "Num       RefCount Protocol Flags    Type St Inode Path\n";
    struct Case {
        const char* name;
        QByteArray lines;
        QStringList folders;
    };
    const Case cases[] = {
        {"a listening socket",
         "000000001f37b905: 00000002 00000000 00010000 0001 01 289625 /tmp/run-a/kiv-control-0123456789abcdef.socket\n",
         {"/tmp/run-a"}},
        {"a padded inode and blanks in the path",
         "000000001f37b905: 00000002 00000000 00010000 0001 01  2896 /tmp/Run A b/kiv-control-0123456789abcdef.socket\n",
         {"/tmp/Run A b"}},
        {"each folder once, in the table's order",
         "01: 00000002 00000000 00010000 0001 01 7 /b/kiv-control-0123456789abcdef.socket\n"
         "02: 00000002 00000000 00010000 0001 01 8 /a/kiv-control-0123456789abcdef.socket\n"
         "03: 00000002 00000000 00010000 0001 01 9 /b/kiv-control-0123456789abcdef.socket\n",
         {"/b", "/a"}},
        {"a connected socket", "01: 00000003 00000000 00000000 0001 03 7 /tmp/run-a/kiv-control-0123456789abcdef.socket\n",
         {}},
        {"an abstract socket", "01: 00000002 00000000 00010000 0001 01 7 @/tmp/run-a/kiv-control-0123456789abcdef.socket\n",
         {}},
        {"an unbound socket", "01: 00000003 00000000 00000000 0001 03 7\n", {}},
        {"a name that only ends alike",
         "01: 00000002 00000000 00010000 0001 01 7 /tmp/run-a/old-kiv-control-0123456789abcdef.socket\n", {}},
        {"a line of no shape", QByteArray(600, 'x') + " /tmp/run-a/kiv-control-0123456789abcdef.socket\n", {}},
        {"flags of no number", "01: 00000002 00000000 0001000z 0001 01 7 /tmp/run-a/kiv-control-0123456789abcdef.socket\n",
         {}},
        {"a last line cut short", "01: 00000002 00000000 00010000 0001 01 7 /tmp/run-a/kiv-control-0123456789abcdef.socket",
         {}},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        QFile table(folder.filePath(QStringLiteral("unix")));
        ASSERT_TRUE(table.open(QIODevice::WriteOnly | QIODevice::Truncate));
        table.write(header + row.lines);
        table.close();
        EXPECT_EQ(foldersListeningAs(name, table.fileName()), row.folders);
    }
    EXPECT_EQ(foldersListeningAs(name, folder.filePath(QStringLiteral("missing"))), QStringList());

    // The kernel's own table lists the socket this process listens on.
    EXPECT_EQ(foldersListeningAs(name), QStringList());
    const QString path = folder.filePath(name);
    const int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(listener, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray encoded = QFile::encodeName(path);
    ASSERT_LT(std::size_t(encoded.size()), sizeof address.sun_path);
    std::memcpy(address.sun_path, encoded.constData(), std::size_t(encoded.size()));
    ASSERT_EQ(::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(listener, 1), 0);
    EXPECT_EQ(foldersListeningAs(name), QStringList{folder.path()});
    ::close(listener);
}

}  // namespace
