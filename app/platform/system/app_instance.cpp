// The claim of the home, the sockets and the one line a later start sends the running copy, on
// POSIX sockets that the main loop watches (no network library for one line between two local
// processes). The locks and who holds them are `instance_lock.h`'s.
#include "platform/system/app_instance.h"

#include <QFile>
#include <QSocketNotifier>
#include <QStringDecoder>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <cstring>
#include <functional>
#include <optional>

#include <cerrno>
#include <poll.h>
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

std::optional<sockaddr_un> socketAddress(const QString& path) {
    const QByteArray encoded = QFile::encodeName(path);
    sockaddr_un address{};
    if (encoded.size() >= qsizetype(sizeof address.sun_path)) return std::nullopt;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, encoded.constData(), std::size_t(encoded.size()));
    return address;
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
    enum class Kind {
        // No socket took the connection.
        unreached,
        // One did, but what it said (if anything) was no answer.
        unanswered,
        shown,
        elsewhere,
    } kind = Kind::unreached;
    // For `elsewhere`: the screen the running copy shows on, "" when it named none that reads.
    QString display;
};

ShowAnswer answerOf(const QByteArray& line) {
    if (line == shownAnswer) return {ShowAnswer::Kind::shown, {}};
    if (line.startsWith(elsewhereWord) && line.endsWith('\n'))
        return {ShowAnswer::Kind::elsewhere, heardDisplay(line.mid(sizeof elsewhereWord - 1).chopped(1))};
    return {ShowAnswer::Kind::unanswered, {}};
}

// Connects to the socket at `path`; -1 where nothing listens there.
int connectTo(const QString& path) {
    const std::optional<sockaddr_un> address = socketAddress(path);
    const int descriptor = address ? ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0) : -1;
    if (descriptor >= 0 && ::connect(descriptor, reinterpret_cast<const sockaddr*>(&*address), sizeof *address) != 0) {
        ::close(descriptor);
        return -1;
    }
    return descriptor;
}

// Asks the copy that holds `lock` to show itself on `display`, and hears what it did. The socket
// is the one the holder named in the lock, else one of `besides` (where earlier builds listen,
// and the home's folder, which a start in a container reaches too), read again at each try until
// `answerBy` where the holder `mayBeStarting` (it may not have named or opened its socket yet),
// else tried once.
ShowAnswer askToShow(const InstanceLock& lock, const QStringList& besides, const QString& display,
                     const QDeadlineTimer& answerBy, bool mayBeStarting) {
    const QByteArray request = QByteArray(showWord) + ' ' + displayLine(display) + '\n';
    for (;;) {
        QStringList sockets = besides;
        const QString named = lock.holder().socketPath;
        if (!named.isEmpty()) sockets.prepend(named);
        for (const QString& socket : sockets) {
            const int descriptor = connectTo(socket);
            if (descriptor < 0) continue;
            // The socket lies in a folder only this user enters; the listener is checked all the same.
            const bool asked = isThisUser(descriptor) &&
                               ::send(descriptor, request.constData(), std::size_t(request.size()), MSG_NOSIGNAL) ==
                                   ssize_t(request.size());
            const ShowAnswer answer = asked ? answerOf(readLine(descriptor, requestLimit, answerBy))
                                            : ShowAnswer{ShowAnswer::Kind::unanswered, {}};
            ::close(descriptor);
            return answer;
        }
        // The copy that holds the lock is still starting (or going): it may listen soon.
        if (!mayBeStarting || answerBy.hasExpired()) return {};
        QThread::msleep(retryPauseMs);
    }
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

namespace {

// The running copy named for the user: its process and, where the kernel still says it, its
// program (a build since replaced on disk, as `make run` replaces it, is named all the same).
QString copyNamed(qint64 pid) {
    if (pid <= 0) return {};
    QString program = QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(pid));
    const QString replaced = QStringLiteral(" (deleted)");
    if (program.endsWith(replaced)) program.chop(replaced.size());
    return program.isEmpty() ? QStringLiteral(" (process %1)").arg(pid)
                             : QStringLiteral(" (process %1, %2)").arg(QString::number(pid), program);
}

AppInstance::Claim answered(const ShowAnswer& answer, qint64 holder, bool earlierBuild) {
    using Outcome = AppInstance::Outcome;
    const QString who = copyNamed(holder);
    if (answer.kind == ShowAnswer::Kind::elsewhere)
        return {Outcome::elsewhere, nullptr,
                QStringLiteral("Kiv Control is already running for this home on %1, a screen of another session, "
                               "and was not opened here. Quit it there, then start Kiv Control again to use it here.")
                    .arg(answer.display.isEmpty() ? QStringLiteral("another display") : answer.display),
                QStringLiteral("Kiv Control runs on another screen")};
    if (!earlierBuild) {
        if (answer.kind == ShowAnswer::Kind::shown) return {Outcome::handedOver, nullptr, {}, {}};
        return {Outcome::unanswered, nullptr,
                QStringLiteral("Kiv Control is already running for this home%1 but did not answer. Quit it, or end "
                               "that process, and start Kiv Control again.")
                    .arg(who),
                QStringLiteral("Kiv Control is already running")};
    }
    const QString notice = QStringLiteral("An earlier Kiv Control is running");
    if (answer.kind == ShowAnswer::Kind::shown)
        return {Outcome::earlierShown, nullptr,
                QStringLiteral("An earlier build of Kiv Control is running for this home%1 and was opened in place "
                               "of this one. To use this build, choose Quit in its panel, then start Kiv Control "
                               "again.")
                    .arg(who),
                notice};
    return {Outcome::unanswered, nullptr,
            QStringLiteral("An earlier build of Kiv Control is running for this home%1 and does not answer this "
                           "build. Choose Quit in its panel, or end that process, then start Kiv Control again.")
                .arg(who),
            notice};
}

// A start that cannot be sure it is the home's one copy, and what the user can do about it.
AppInstance::Claim refused(const QString& why) {
    return {AppInstance::Outcome::refused, nullptr, why, QStringLiteral("Kiv Control did not start")};
}

// Why the home's lock folder cannot serve, in the user's words, with what to remove.
std::optional<QString> lockFolderRefusal(const QString& folder) {
    struct stat status{};
    const QByteArray encoded = QFile::encodeName(folder);
    if (::lstat(encoded.constData(), &status) != 0)
        return QStringLiteral("Kiv Control keeps this home's lock in %1, which could not be made (%2), so it did not "
                              "start. Make room for that folder in the home, then start Kiv Control again.")
            .arg(folder, QString::fromLocal8Bit(std::strerror(errno)));
    QString what;
    QString remover;
    if (S_ISLNK(status.st_mode)) {
        what = QStringLiteral("is a link");
    } else if (!S_ISDIR(status.st_mode)) {
        what = QStringLiteral("is not a folder");
    } else if (status.st_uid != ::geteuid()) {
        what = QStringLiteral("belongs to another user");
        // The files in it are that user's: this user alone cannot remove them.
        remover = QStringLiteral(" (as that user or as root)");
    } else if ((status.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
        what = QStringLiteral("other users may enter");
    } else {
        return std::nullopt;
    }
    // Any other place would be one that some starts of this home do not look in.
    return QStringLiteral("Kiv Control keeps this home's lock in %1, which %2, so it did not start: another start "
                          "of this home could not find it. Remove %1%3, then start Kiv Control again.")
        .arg(folder, what, remover);
}

// A held lock's holder as the lock table tells, and what it answered at its socket: asked until
// the deadline where it may be a copy of this computer that is still starting, once where the
// table says no process of this computer holds it (another computer's socket is none of this one).
struct HeldLock {
    LockHolder holder;
    ShowAnswer answer;
};

HeldLock askHolder(const InstanceLock& lock, const LockTable& table, const QStringList& besides,
                   const QString& display, const QDeadlineTimer& answerBy) {
    const LockHolder holder = lock.heldBy(table);
    return {holder, askToShow(lock, besides, display, answerBy, holder.kind != LockHolder::Kind::none)};
}

// The process of this computer named for the user: the one the kernel says holds the lock, else
// the one the holder wrote; none where the table names none of this computer's (a pid written in
// another namespace or on another computer names another process here).
qint64 holderNamed(const InstanceLock& lock, const LockHolder& holder) {
    if (holder.kind != LockHolder::Kind::process) return 0;
    return holder.pid > 0 ? holder.pid : lock.holder().pid;
}

// A lock no socket answered for, whose holder this start cannot see.
AppInstance::Claim unseenHolder(const QString& lockPath, const QString& host) {
    return refused(QStringLiteral("The lock %1 is held by a process that this start cannot see: Kiv Control may run "
                                  "outside this container (in another process namespace of this computer), or on "
                                  "another computer named %2 that shares this home. It did not answer here, so Kiv "
                                  "Control did not start. Quit Kiv Control where it runs, then start Kiv Control "
                                  "again.")
                       .arg(lockPath, host));
}

}  // namespace

AppInstance::Claim AppInstance::claim(const InstancePlaces& places, const QString& homeFolder, const QString& display,
                                      QDeadlineTimer answerBy) {
    if (const std::optional<QString> refusal = lockFolderRefusal(places.homeLockFolder)) return refused(*refusal);
    const QString host = hostFileLabel(places.host);
    const QString ownPath = instanceLockPath(places.homeLockFolder, homeFolder, host);
    const QString besideOwn = instanceSocketPath(places.homeLockFolder, homeFolder, host);
    InstanceLock own(ownPath);
    if (own.state() == InstanceLock::State::unusable)
        return refused(QStringLiteral("Kiv Control did not start: %1, and without it another start of this home "
                                      "could not find this one. Remove that file, then start Kiv Control again.")
                           .arg(own.problem()));
    if (own.state() == InstanceLock::State::held) {
        const HeldLock held = askHolder(own, places.lockTable, {besideOwn}, display, answerBy);
        if (held.answer.kind == ShowAnswer::Kind::unreached && held.holder.kind == LockHolder::Kind::none)
            return refused(QStringLiteral("The lock %1 is held from another computer named %2 that shares this home, "
                                          "or was left there by this computer before it restarted, so Kiv Control "
                                          "did not start. If Kiv Control runs on no other computer of that name, "
                                          "remove that file, then start Kiv Control again.")
                               .arg(ownPath, host));
        if (held.answer.kind == ShowAnswer::Kind::unreached && held.holder.kind == LockHolder::Kind::unseen)
            return unseenHolder(ownPath, host);
        return answered(held.answer, holderNamed(own, held.holder), false);
    }
    // The places earlier builds lock in: a copy of this computer that holds one is asked there (a
    // holder that names no computer is an earlier build), and the others are held.
    struct EarlierPlace {
        std::unique_ptr<InstanceLock> lock;
        // The socket beside it, where that build's start asks unless the lock names another.
        QString beside;
        bool inHomesFolder;
    };
    std::vector<EarlierPlace> earlierPlaces;
    // Where this copy listens besides its socket: beside each earlier build's place, and beside its
    // own lock in the home's folder, the one place a start in a container that shares the home
    // (but not the runtime folders) reaches.
    QStringList alsoListened{besideOwn};
    for (const QString& folder : places.earlierLockFolders) {
        const bool shared = folder == places.homeLockFolder;
        if (!shared && folderDistrust(folder)) continue;
        const QString path = instanceLockPath(folder, homeFolder);
        auto lock = std::make_unique<InstanceLock>(path);
        if (lock->state() == InstanceLock::State::taken) {
            earlierPlaces.push_back({std::move(lock), instanceSocketPath(folder, homeFolder), shared});
            alsoListened << earlierPlaces.back().beside;
            continue;
        }
        if (lock->state() != InstanceLock::State::held) continue;
        const InstanceLock::Holder record = lock->holder();
        // The home's folder may be another computer's too: a holder there that names another
        // computer is not asked here.
        if (shared && !record.host.isEmpty() && record.host != host) continue;
        const HeldLock held =
            askHolder(*lock, places.lockTable, {instanceSocketPath(folder, homeFolder)}, display, answerBy);
        if (held.answer.kind == ShowAnswer::Kind::unreached) {
            // Nor is one there that no process of this computer holds; a runtime folder is this
            // computer's alone.
            if (shared && held.holder.kind == LockHolder::Kind::none) continue;
            if (held.holder.kind == LockHolder::Kind::unseen) return unseenHolder(path, host);
        }
        return answered(held.answer, holderNamed(*lock, held.holder), record.host.isEmpty());
    }
    // The socket lies in the first folder of the user's own that has room for its path.
    QString socket;
    QStringList unfit;
    for (const QString& socketFolder : places.socketFolders) {
        const QString path = socketFolder == places.homeLockFolder ? instanceSocketPath(socketFolder, homeFolder, host)
                                                                     : instanceSocketPath(socketFolder, homeFolder);
        if (const std::optional<QString> distrust = folderDistrust(socketFolder)) {
            unfit << *distrust;
        } else if (!socketAddress(path)) {
            unfit << QStringLiteral("the folder %1 has too long a path for a socket").arg(socketFolder);
        } else {
            socket = path;
            break;
        }
    }
    std::unique_ptr<AppInstance> instance(new AppInstance(display));
    QString problem;
    if (socket.isEmpty())
        problem = QStringLiteral("Kiv Control has no folder to listen in (%1): a second start will not reach this "
                                 "copy.")
                      .arg(unfit.join(QStringLiteral("; ")));
    else
        instance->listen(socket, problem);
    // An earlier build's start asks beside the lock it finds held. Where this copy cannot listen
    // there, that start says the running copy did not answer, which still leaves one copy; where
    // it cannot listen beside its own lock, a start in a container reaches it only at its socket.
    alsoListened.removeAll(socket);
    for (const QString& beside : alsoListened) {
        QString unheard;
        instance->listen(beside, unheard);
    }
    // Each lock names the socket its starts ask at, now that this copy listens: its own lock the
    // socket chosen above, the earlier builds' place in the home's folder the one beside it where
    // this copy listens there, which that build's start in another pid namespace (a container's,
    // or the host's beside one) reaches as it may not reach a runtime folder.
    const auto listensAt = [&instance](const QString& path) {
        return std::any_of(instance->listeners_.begin(), instance->listeners_.end(),
                           [&path](const Listener& listener) { return listener.socketPath == path; });
    };
    own.nameHolder(socket, host);
    instance->lockDescriptors_.push_back(own.release());
    for (const EarlierPlace& place : earlierPlaces) {
        place.lock->nameHolder(place.inHomesFolder && listensAt(place.beside) ? place.beside : socket, host);
        instance->lockDescriptors_.push_back(place.lock->release());
    }
    return {Outcome::first, std::move(instance), problem, {}};
}

AppInstance::AppInstance(QString display) : display_(std::move(display)) {}

AppInstance::~AppInstance() {
    for (const Listener& listener : listeners_) {
        ::close(listener.descriptor);
        ::unlink(QFile::encodeName(listener.socketPath).constData());
    }
    for (const int lock : lockDescriptors_) ::close(lock);
}

void AppInstance::listen(const QString& socketPath, QString& problem) {
    // The lock is ours: a socket there was left by a copy that ended without removing it.
    const QByteArray path = QFile::encodeName(socketPath);
    ::unlink(path.constData());
    const std::optional<sockaddr_un> address = socketAddress(socketPath);
    const int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (listener < 0 || !address ||
        ::bind(listener, reinterpret_cast<const sockaddr*>(&*address), sizeof *address) != 0 ||
        ::chmod(path.constData(), 0600) != 0 || ::listen(listener, 8) != 0) {
        problem = QStringLiteral("Kiv Control could not listen at %1 (%2): a second start will not reach this copy.")
                      .arg(socketPath, QString::fromLocal8Bit(std::strerror(errno)));
        if (listener >= 0) ::close(listener);
        return;
    }
    listeners_.push_back({listener, socketPath});
    auto* arrivals = new QSocketNotifier(listener, QSocketNotifier::Read, this);
    connect(arrivals, &QSocketNotifier::activated, this, [this, listener] { acceptLaterStarts(listener); });
}

void AppInstance::acceptLaterStarts(int listener) {
    for (;;) {
        const int later = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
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
