// The earlier build's copy: a held flock, a listening socket and a thread that answers it.
#include "earlier_copy.h"

#include <QFile>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include "platform/system/app_instance.h"

EarlierCopy::EarlierCopy(const QString& folder, const QString& homeFolder, std::function<QByteArray(QByteArray)> answer)
    : lock_(::open(QFile::encodeName(AppInstance::lockPath(folder, homeFolder)).constData(),
                   O_RDWR | O_CREAT | O_CLOEXEC, 0600)),
      listener_(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0)),
      socketPath_(AppInstance::socketPath(folder, homeFolder)) {
    const QByteArray pid = QByteArray::number(qint64(::getpid())) + '\n';
    taken_ = lock_ >= 0 && ::flock(lock_, LOCK_EX | LOCK_NB) == 0 && ::ftruncate(lock_, 0) == 0 &&
             ::write(lock_, pid.constData(), size_t(pid.size())) == pid.size();
    const QByteArray path = QFile::encodeName(socketPath_);
    ::unlink(path.constData());
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.constData(), std::min(sizeof address.sun_path - 1, std::size_t(path.size())));
    taken_ = taken_ && ::bind(listener_, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
             ::listen(listener_, 4) == 0;
    answering_ = std::async(std::launch::async, [this, answer = std::move(answer)] {
        for (;;) {
            const int start = ::accept(listener_, nullptr, nullptr);
            if (start < 0) return;
            char request[600];
            const ssize_t got = ::recv(start, request, sizeof request, 0);
            const QByteArray line(request, got > 0 ? qsizetype(got) : 0);
            {
                const std::lock_guard<std::mutex> guard(askedGuard_);
                asked_.append(line);
            }
            const QByteArray said = answer(line);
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
