// The lock, the socket and the one line a later start sends the running copy, on POSIX sockets
// that the main loop watches (no network library for one line between two local processes).
#include "platform/app_instance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <cstring>
#include <functional>
#include <optional>

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// What a later start says, and what the running copy answers once it has taken it.
constexpr char showRequest[] = "show\n";
constexpr char shownAnswer[] = "ok\n";
// A request longer than this is no request of ours.
constexpr std::size_t requestLimit = 64;
// How long the running copy gives a connection to say its line.
constexpr int requestWaitMs = 2000;
// Between two tries to reach a copy that holds the lock but does not listen yet.
constexpr int retryPauseMs = 100;

// The user at the other end of a local socket, as the kernel saw it connect or listen.
std::optional<uid_t> peerUser(int descriptor) {
    ucred credentials{};
    socklen_t length = sizeof credentials;
    if (::getsockopt(descriptor, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0 || length != sizeof credentials)
        return std::nullopt;
    return credentials.uid;
}

bool isThisUser(int descriptor) { return peerUser(descriptor) == ::geteuid(); }

// A folder only this user may enter: a real folder (no link), owned by the user, closed to others.
std::optional<QString> distrustOf(const QString& folder) {
    struct stat status{};
    if (folder.isEmpty()) return QStringLiteral("the desktop names no runtime folder for this user");
    if (::lstat(QFile::encodeName(folder).constData(), &status) != 0 || !S_ISDIR(status.st_mode))
        return QStringLiteral("the runtime folder %1 is missing").arg(folder);
    if (status.st_uid != ::geteuid() || (status.st_mode & (S_IRWXG | S_IRWXO)) != 0)
        return QStringLiteral("the runtime folder %1 is open to other users").arg(folder);
    return std::nullopt;
}

QString homeName(const QString& homeFolder) {
    const QString canonical = QFileInfo(homeFolder).canonicalFilePath();
    const QString home = canonical.isEmpty() ? QDir::cleanPath(QDir(homeFolder).absolutePath()) : canonical;
    const QByteArray digest = QCryptographicHash::hash(home.toUtf8(), QCryptographicHash::Sha256).toHex();
    return QStringLiteral("kiv-control-") + QString::fromLatin1(digest.left(16));
}

std::optional<sockaddr_un> socketAddress(const QString& path) {
    const QByteArray encoded = QFile::encodeName(path);
    sockaddr_un address{};
    if (encoded.size() >= qsizetype(sizeof address.sun_path)) return std::nullopt;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, encoded.constData(), std::size_t(encoded.size()));
    return address;
}

// The process the running copy wrote into its lock; 0 when the lock holds no number.
qint64 lockHolder(int descriptor) {
    char text[24] = {};
    const ssize_t length = ::pread(descriptor, text, sizeof text - 1, 0);
    if (length <= 0) return 0;
    bool number = false;
    const qint64 pid = QByteArray(text, int(length)).trimmed().toLongLong(&number);
    return number ? pid : 0;
}

bool nameHolder(int descriptor) {
    const QByteArray pid = QByteArray::number(qint64(::getpid())) + '\n';
    return ::ftruncate(descriptor, 0) == 0 && ::pwrite(descriptor, pid.constData(), size_t(pid.size()), 0) == pid.size();
}

// Reads what arrives on `descriptor` until a line ends, `limit` bytes came or `deadline` passed.
QByteArray readLine(int descriptor, std::size_t limit, const QDeadlineTimer& deadline) {
    QByteArray line;
    while (!line.contains('\n') && std::size_t(line.size()) < limit && !deadline.hasExpired()) {
        pollfd ready{descriptor, POLLIN, 0};
        if (::poll(&ready, 1, int(deadline.remainingTime())) <= 0) break;
        char chunk[requestLimit];
        const ssize_t got = ::read(descriptor, chunk, std::min(sizeof chunk, limit - std::size_t(line.size())));
        if (got <= 0) break;
        line.append(chunk, qsizetype(got));
    }
    return line;
}

// Asks the copy listening at `path` to show itself; true once it said it did.
bool askToShow(const sockaddr_un& address, const QDeadlineTimer& answerBy) {
    while (!answerBy.hasExpired()) {
        const int descriptor = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (descriptor < 0) return false;
        if (::connect(descriptor, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
            // The copy that holds the lock is still starting (or going): it may listen soon.
            ::close(descriptor);
            QThread::msleep(retryPauseMs);
            continue;
        }
        // The socket lies in a folder only this user enters; the listener is checked all the same.
        const bool asked = isThisUser(descriptor) &&
                           ::send(descriptor, showRequest, sizeof showRequest - 1, MSG_NOSIGNAL) ==
                               ssize_t(sizeof showRequest - 1) &&
                           readLine(descriptor, requestLimit, answerBy) == shownAnswer;
        ::close(descriptor);
        return asked;
    }
    return false;
}

// One connection from a later start: its line read within a bounded time and size, the answer
// sent, the connection closed.
class LaterStart : public QObject {
public:
    // Owns `descriptor`; `asked` runs once the line asked this copy to show itself.
    LaterStart(int descriptor, QObject* parent, std::function<void()> asked);
    ~LaterStart() override;

private:
    void readSome();
    void finish();

    int descriptor_;
    QSocketNotifier readable_;
    QByteArray heard_;
    std::function<void()> asked_;
};

}  // namespace

QString AppInstance::userRuntimeFolder() { return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation); }

QString AppInstance::lockPath(const QString& runtimeFolder, const QString& homeFolder) {
    return runtimeFolder + QLatin1Char('/') + homeName(homeFolder) + QStringLiteral(".lock");
}

QString AppInstance::socketPath(const QString& runtimeFolder, const QString& homeFolder) {
    return runtimeFolder + QLatin1Char('/') + homeName(homeFolder) + QStringLiteral(".socket");
}

AppInstance::Claim AppInstance::claim(const QString& runtimeFolder, const QString& homeFolder,
                                      QDeadlineTimer answerBy) {
    const QString unguardedEnd = QStringLiteral(", so this copy of Kiv Control runs on its own and a second start "
                                                "will not find it.");
    if (const std::optional<QString> distrust = distrustOf(runtimeFolder))
        return {Outcome::unguarded, nullptr, *distrust + unguardedEnd};
    const QString socket = socketPath(runtimeFolder, homeFolder);
    const std::optional<sockaddr_un> address = socketAddress(socket);
    if (!address)
        return {Outcome::unguarded, nullptr,
                QStringLiteral("the runtime folder %1 has too long a path for a socket").arg(runtimeFolder) +
                    unguardedEnd};
    const QString lock = lockPath(runtimeFolder, homeFolder);
    const int descriptor =
        ::open(QFile::encodeName(lock).constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
    struct stat status{};
    if (descriptor < 0 || ::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
        if (descriptor >= 0) ::close(descriptor);
        return {Outcome::unguarded, nullptr, QStringLiteral("the lock %1 could not be opened").arg(lock) + unguardedEnd};
    }
    if (::flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
        if (errno != EWOULDBLOCK) {
            ::close(descriptor);
            return {Outcome::unguarded, nullptr,
                    QStringLiteral("the lock %1 could not be taken").arg(lock) + unguardedEnd};
        }
        const bool handedOver = askToShow(*address, answerBy);
        const qint64 holder = lockHolder(descriptor);
        ::close(descriptor);
        if (handedOver) return {Outcome::handedOver, nullptr, {}};
        const QString who = holder > 0 ? QStringLiteral(" (process %1)").arg(holder) : QString();
        return {Outcome::unanswered, nullptr,
                QStringLiteral("Kiv Control is already running for this home%1 but did not answer. Quit it, or end "
                               "that process, and start Kiv Control again.")
                    .arg(who)};
    }
    // The number only names the holder in a later start's message; the lock holds without it.
    nameHolder(descriptor);
    std::unique_ptr<AppInstance> instance(new AppInstance(descriptor, socket));
    QString problem;
    instance->listen(problem);
    return {Outcome::first, std::move(instance), problem};
}

AppInstance::AppInstance(int lockDescriptor, QString socketPath)
    : lockDescriptor_(lockDescriptor), socketPath_(std::move(socketPath)) {}

AppInstance::~AppInstance() {
    if (listener_ >= 0) {
        ::close(listener_);
        ::unlink(QFile::encodeName(socketPath_).constData());
    }
    ::close(lockDescriptor_);
}

void AppInstance::listen(QString& problem) {
    // The lock is ours: a socket there was left by a copy that ended without removing it.
    const QByteArray path = QFile::encodeName(socketPath_);
    ::unlink(path.constData());
    const std::optional<sockaddr_un> address = socketAddress(socketPath_);
    const int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (listener < 0 || !address ||
        ::bind(listener, reinterpret_cast<const sockaddr*>(&*address), sizeof *address) != 0 ||
        ::chmod(path.constData(), 0600) != 0 || ::listen(listener, 8) != 0) {
        problem = QStringLiteral("Kiv Control could not listen at %1 (%2): a second start will not reach this copy.")
                      .arg(socketPath_, QString::fromLocal8Bit(std::strerror(errno)));
        if (listener >= 0) ::close(listener);
        return;
    }
    listener_ = listener;
    arrivals_ = new QSocketNotifier(listener_, QSocketNotifier::Read, this);
    connect(arrivals_, &QSocketNotifier::activated, this, &AppInstance::acceptLaterStarts);
}

void AppInstance::acceptLaterStarts() {
    for (;;) {
        const int later = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (later < 0) return;
        if (!isThisUser(later)) {
            ::close(later);
            continue;
        }
        new LaterStart(later, this, [this] { emit showRequested(); });
    }
}

LaterStart::LaterStart(int descriptor, QObject* parent, std::function<void()> asked)
    : QObject(parent), descriptor_(descriptor), readable_(descriptor, QSocketNotifier::Read), asked_(std::move(asked)) {
    connect(&readable_, &QSocketNotifier::activated, this, &LaterStart::readSome);
    // A later start says its line at once; one that says nothing is let go.
    QTimer::singleShot(requestWaitMs, this, &LaterStart::finish);
}

LaterStart::~LaterStart() { ::close(descriptor_); }

void LaterStart::readSome() {
    char chunk[requestLimit];
    const ssize_t got = ::read(descriptor_, chunk, requestLimit - std::size_t(heard_.size()));
    if (got <= 0) return finish();
    heard_.append(chunk, qsizetype(got));
    if (!heard_.contains('\n')) {
        // One that says too much is let go too.
        if (std::size_t(heard_.size()) >= requestLimit) finish();
        return;
    }
    const bool showing = heard_ == showRequest;
    if (showing) ::send(descriptor_, shownAnswer, sizeof shownAnswer - 1, MSG_NOSIGNAL);
    finish();
    if (showing) asked_();
}

void LaterStart::finish() {
    readable_.setEnabled(false);
    deleteLater();
}
