// The lock, the socket and the one line a later start sends the running copy, on POSIX sockets
// that the main loop watches (no network library for one line between two local processes).
#include "platform/system/app_instance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSocketNotifier>
#include <QStringDecoder>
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

// What a later start says ("show", the screen it shows on, a line end), and what the running copy
// answers: "ok" once it has shown itself, or "elsewhere" and its own screen when the start came
// from another. A start of an earlier build says "show" alone and is shown.
constexpr char showWord[] = "show";
constexpr char shownAnswer[] = "ok\n";
constexpr char elsewhereWord[] = "elsewhere ";
// A request or an answer longer than this is none of ours.
constexpr std::size_t requestLimit = 512;
// A screen's name is cut to this many characters before it is sent.
constexpr qsizetype displayLimit = 200;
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
        return QStringLiteral("the folder %1 is missing").arg(folder);
    if (status.st_uid != ::geteuid())
        return QStringLiteral("the folder %1 belongs to another user").arg(folder);
    if ((status.st_mode & (S_IRWXG | S_IRWXO)) != 0)
        return QStringLiteral("the folder %1 is open to other users").arg(folder);
    return std::nullopt;
}

// A screen's name as one line may carry it: printable, cut to its bound.
QByteArray displayLine(const QString& display) {
    QString printable = display.left(displayLimit);
    for (QChar& character : printable)
        if (!character.isPrint()) character = QLatin1Char('?');
    return printable.toUtf8();
}

// The screen a peer named, read only when it is printable UTF-8 within the bound.
QString heardDisplay(const QByteArray& text) {
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString display = decoder(text);
    if (decoder.hasError() || display.isEmpty() || display.size() > displayLimit) return {};
    for (const QChar character : display)
        if (!character.isPrint()) return {};
    return display;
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

// What the running copy answered a request to show itself.
struct ShowAnswer {
    enum class Kind { none, shown, elsewhere } kind = Kind::none;
    // For `elsewhere`: the screen the running copy shows on, "" when it named none that reads.
    QString display;
};

ShowAnswer answerOf(const QByteArray& line) {
    if (line == shownAnswer) return {ShowAnswer::Kind::shown, {}};
    if (line.startsWith(elsewhereWord) && line.endsWith('\n'))
        return {ShowAnswer::Kind::elsewhere, heardDisplay(line.mid(sizeof elsewhereWord - 1).chopped(1))};
    return {};
}

// Asks the copy listening at `path` to show itself on `display`, and hears what it did.
ShowAnswer askToShow(const sockaddr_un& address, const QString& display, const QDeadlineTimer& answerBy) {
    const QByteArray request = QByteArray(showWord) + ' ' + displayLine(display) + '\n';
    while (!answerBy.hasExpired()) {
        const int descriptor = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (descriptor < 0) return {};
        if (::connect(descriptor, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
            // The copy that holds the lock is still starting (or going): it may listen soon.
            ::close(descriptor);
            QThread::msleep(retryPauseMs);
            continue;
        }
        // The socket lies in a folder only this user enters; the listener is checked all the same.
        const bool asked = isThisUser(descriptor) &&
                           ::send(descriptor, request.constData(), std::size_t(request.size()), MSG_NOSIGNAL) ==
                               ssize_t(request.size());
        const ShowAnswer answer = asked ? answerOf(readLine(descriptor, requestLimit, answerBy)) : ShowAnswer{};
        ::close(descriptor);
        return answer;
    }
    return {};
}

// One connection from a later start: its line read within a bounded time and size, the answer
// sent, the connection closed.
class LaterStart : public QObject {
public:
    // Owns `descriptor`; `asked` runs once the line asked this copy, which shows on `display`, to
    // show itself there.
    LaterStart(int descriptor, QString display, QObject* parent, std::function<void()> asked);
    ~LaterStart() override;

private:
    void readSome();
    void finish();

    int descriptor_;
    QString display_;
    QSocketNotifier readable_;
    QByteArray heard_;
    std::function<void()> asked_;
};

}  // namespace

QStringList AppInstance::lockFolders(const QProcessEnvironment& environment, const QString& homeFolder) {
    QStringList folders;
    const QString desktops = environment.value(QStringLiteral("XDG_RUNTIME_DIR"));
    if (!desktops.isEmpty()) folders << desktops;
    const QString sessionManagers = QStringLiteral("/run/user/%1").arg(::geteuid());
    if (!folders.contains(sessionManagers)) folders << sessionManagers;
    for (const QString& folder : folders)
        if (!distrustOf(folder)) return folders;
    // Neither is this user's alone: a folder in the home, made closed to others from the start
    // (one left open is closed, as it is the user's own), with a short name so that the socket's
    // path stays within the 107 bytes a socket address holds for most homes.
    const QString own = QDir(homeFolder).filePath(QStringLiteral(".cache/kiv-control"));
    const QByteArray encoded = QFile::encodeName(own);
    if (QDir().mkpath(QFileInfo(own).path())) ::mkdir(encoded.constData(), 0700);
    struct stat status{};
    if (::lstat(encoded.constData(), &status) == 0 && S_ISDIR(status.st_mode) && status.st_uid == ::geteuid())
        ::chmod(encoded.constData(), 0700);
    folders << own;
    return folders;
}

QString AppInstance::lockPath(const QString& runtimeFolder, const QString& homeFolder) {
    return runtimeFolder + QLatin1Char('/') + homeName(homeFolder) + QStringLiteral(".lock");
}

QString AppInstance::socketPath(const QString& runtimeFolder, const QString& homeFolder) {
    return runtimeFolder + QLatin1Char('/') + homeName(homeFolder) + QStringLiteral(".socket");
}

AppInstance::Claim AppInstance::claim(const QStringList& folders, const QString& homeFolder, const QString& display,
                                      QDeadlineTimer answerBy) {
    QStringList unusable;
    for (const QString& folder : folders) {
        QString why;
        Claim claimed = claimIn(folder, homeFolder, display, answerBy, why);
        if (why.isEmpty()) return claimed;
        unusable << why;
    }
    if (unusable.isEmpty()) unusable << QStringLiteral("no folder was offered for the lock");
    return {Outcome::unguarded, nullptr,
            unusable.join(QStringLiteral("; ")) +
                QStringLiteral(", so this copy of Kiv Control runs on its own and a second start will not find it.")};
}

AppInstance::Claim AppInstance::claimIn(const QString& folder, const QString& homeFolder, const QString& display,
                                        QDeadlineTimer answerBy, QString& unusable) {
    if (const std::optional<QString> distrust = distrustOf(folder)) {
        unusable = *distrust;
        return {};
    }
    const QString socket = socketPath(folder, homeFolder);
    const std::optional<sockaddr_un> address = socketAddress(socket);
    if (!address) {
        unusable = QStringLiteral("the folder %1 has too long a path for a socket").arg(folder);
        return {};
    }
    const QString lock = lockPath(folder, homeFolder);
    const int descriptor =
        ::open(QFile::encodeName(lock).constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
    struct stat status{};
    if (descriptor < 0 || ::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
        if (descriptor >= 0) ::close(descriptor);
        unusable = QStringLiteral("the lock %1 could not be opened").arg(lock);
        return {};
    }
    if (::flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
        if (errno != EWOULDBLOCK) {
            ::close(descriptor);
            unusable = QStringLiteral("the lock %1 could not be taken").arg(lock);
            return {};
        }
        const ShowAnswer answer = askToShow(*address, display, answerBy);
        const qint64 holder = lockHolder(descriptor);
        ::close(descriptor);
        if (answer.kind == ShowAnswer::Kind::shown) return {Outcome::handedOver, nullptr, {}};
        if (answer.kind == ShowAnswer::Kind::elsewhere)
            return {Outcome::elsewhere, nullptr,
                    QStringLiteral("Kiv Control is already running for this home on %1, a screen of another session, "
                                   "and was not opened here. Quit it there, then start Kiv Control again to use it "
                                   "here.")
                        .arg(answer.display.isEmpty() ? QStringLiteral("another display") : answer.display)};
        const QString who = holder > 0 ? QStringLiteral(" (process %1)").arg(holder) : QString();
        return {Outcome::unanswered, nullptr,
                QStringLiteral("Kiv Control is already running for this home%1 but did not answer. Quit it, or end "
                               "that process, and start Kiv Control again.")
                    .arg(who)};
    }
    // The number only names the holder in a later start's message; the lock holds without it.
    nameHolder(descriptor);
    std::unique_ptr<AppInstance> instance(new AppInstance(descriptor, socket, display));
    QString problem;
    instance->listen(problem);
    return {Outcome::first, std::move(instance), problem};
}

AppInstance::AppInstance(int lockDescriptor, QString socketPath, QString display)
    : lockDescriptor_(lockDescriptor), socketPath_(std::move(socketPath)), display_(std::move(display)) {}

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
        new LaterStart(later, display_, this, [this] { emit showRequested(); });
    }
}

LaterStart::LaterStart(int descriptor, QString display, QObject* parent, std::function<void()> asked)
    : QObject(parent),
      descriptor_(descriptor),
      display_(std::move(display)),
      readable_(descriptor, QSocketNotifier::Read),
      asked_(std::move(asked)) {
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
    finish();
    // One line, "show" and the start's screen, or "show" alone from an earlier build.
    if (heard_.count('\n') != 1 || !heard_.endsWith('\n')) return;
    const QByteArray line = heard_.chopped(1);
    const QByteArray own = displayLine(display_);
    const bool here = line == showWord || line == QByteArray(showWord) + ' ' + own;
    if (here) {
        ::send(descriptor_, shownAnswer, sizeof shownAnswer - 1, MSG_NOSIGNAL);
        return asked_();
    }
    if (!line.startsWith(QByteArray(showWord) + ' ')) return;
    // A start from another screen: the panel would open where that user does not look.
    const QByteArray elsewhere = QByteArray(elsewhereWord) + own + '\n';
    ::send(descriptor_, elsewhere.constData(), std::size_t(elsewhere.size()), MSG_NOSIGNAL);
}

void LaterStart::finish() {
    readable_.setEnabled(false);
    deleteLater();
}
