// The earlier build's copy: a held flock, a listening socket and a thread that answers it; and
// an earlier build's start, which tries the flock and asks the holder's socket.
#include "earlier_copy.h"

#include <QFile>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include "platform/system/app_instance.h"

// Acts as the running copy: it takes the lock, records its process id there, listens on the socket
// and answers each start from a thread of its own. A failed step leaves taken_ false instead of
// throwing.
EarlierCopy::EarlierCopy(const QString& folder, const QString& homeFolder, std::function<QByteArray(QByteArray)> answer)
    : lock_(::open(QFile::encodeName(instanceLockPath(folder, homeFolder)).constData(),
                   O_RDWR | O_CREAT | O_CLOEXEC, 0600)),
      listener_(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0)),
      socketPath_(instanceSocketPath(folder, homeFolder)) {
    const QByteArray pid = QByteArray::number(qint64(::getpid())) + '\n';
    // The order matters: the file is emptied and written only once the lock is held, so another
    // holder's record stays intact. LOCK_NB makes a held lock fail at once instead of blocking.
    taken_ = lock_ >= 0 && ::flock(lock_, LOCK_EX | LOCK_NB) == 0 && ::ftruncate(lock_, 0) == 0 &&
             ::write(lock_, pid.constData(), size_t(pid.size())) == pid.size();
    // A socket file left behind would make bind fail, so the path is removed first.
    const QByteArray path = QFile::encodeName(socketPath_);
    ::unlink(path.constData());
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.constData(), std::min(sizeof address.sun_path - 1, std::size_t(path.size())));
    taken_ = taken_ && ::bind(listener_, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
             ::listen(listener_, 4) == 0;
    // Starts are served one after another, so a slow answer holds up the next one. The thread uses
    // this object's members, which is why the destructor waits for it.
    answering_ = std::async(std::launch::async, [this, answer = std::move(answer)] {
        for (;;) {
            // Shutting the listener down in the destructor makes accept fail, which is the
            // thread's way out.
            const int start = ::accept(listener_, nullptr, nullptr);
            if (start < 0) return;
            char request[600];
            const ssize_t got = ::recv(start, request, sizeof request, 0);
            const QByteArray line(request, got > 0 ? qsizetype(got) : 0);
            {
                // The guard ends before answer runs, so an answer may itself call asked() without
                // deadlock.
                const std::lock_guard<std::mutex> guard(askedGuard_);
                asked_.append(line);
            }
            const QByteArray said = answer(line);
            // An empty answer sends nothing and just closes the connection. MSG_NOSIGNAL turns a
            // peer that has already gone into an error instead of a SIGPIPE that would end the
            // process.
            if (!said.isEmpty()) (void)::send(start, said.constData(), std::size_t(said.size()), MSG_NOSIGNAL);
            ::close(start);
        }
    });
}

EarlierCopy::~EarlierCopy() {
    ::shutdown(listener_, SHUT_RDWR);
    ::close(listener_);
    answering_.wait();
    ::unlink(QFile::encodeName(socketPath_).constData());
    ::close(lock_);
}

QByteArrayList EarlierCopy::asked() const {
    const std::lock_guard<std::mutex> guard(askedGuard_);
    return asked_;
}

QByteArray EarlierCopy::releaseBefore(const QByteArray& line) { return line == "show\n" ? "ok\n" : QByteArray(); }

// Returns nullopt when the lock was free or could not be opened, an empty array when a holder
// exists but gave no answer, and otherwise the bytes it sent.
std::optional<QByteArray> EarlierCopy::startBeside(const QString& folder, const QString& homeFolder,
                                                   const QByteArray& request, Asks asks) {
    const int lock = ::open(QFile::encodeName(instanceLockPath(folder, homeFolder)).constData(),
                            O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    // Getting the lock means nobody holds it; closing the descriptor gives it up again.
    if (lock < 0 || ::flock(lock, LOCK_EX | LOCK_NB) == 0) {
        if (lock >= 0) ::close(lock);
        return std::nullopt;
    }
    QByteArray socketPath = QFile::encodeName(instanceSocketPath(folder, homeFolder));
    // The holder's record may name another socket: "socket /tmp/s" yields "/tmp/s", since the
    // prefix has 7 characters. Without such a line the default path stays.
    if (asks == Asks::whereTheLockSays) {
        char record[4096];
        const ssize_t length = ::pread(lock, record, sizeof record, 0);
        for (const QByteArray& line : QByteArray(record, length > 0 ? qsizetype(length) : 0).split('\n'))
            if (line.startsWith("socket ")) socketPath = line.mid(7);
    }
    ::close(lock);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, socketPath.constData(),
                std::min(sizeof address.sun_path - 1, std::size_t(socketPath.size())));
    const int start = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    QByteArray answer;
    if (::connect(start, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
        ::send(start, request.constData(), std::size_t(request.size()), MSG_NOSIGNAL) == request.size()) {
        pollfd readable{start, POLLIN, 0};
        char heard[64];
        // Waits at most five seconds. A holder that closes without a word also wakes the poll;
        // recv then returns 0 and the answer stays empty.
        if (::poll(&readable, 1, 5000) > 0) {
            const ssize_t got = ::recv(start, heard, sizeof heard, 0);
            if (got > 0) answer = QByteArray(heard, qsizetype(got));
        }
    }
    ::close(start);
    return answer;
}
