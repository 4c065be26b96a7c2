// The home's lock files and the folders of the locks and the sockets, on POSIX calls: flock on a
// file opened for writing (NFS carries it as a lock of the whole file), no link followed.
#include "platform/system/instance_lock.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/system/listening_sockets.h"

namespace {

// What a holder writes is a process id and a socket's path: more than this is none of ours.
constexpr qsizetype holderLimit = 4096;
// Both words are arrays, not pointers, so sizeof counts their text and the closing zero: sizeof -
// 1 gives 7 for "socket " and 5 for "host ", the offsets holder() cuts at.
constexpr char socketWord[] = "socket ";
constexpr char hostWord[] = "host ";
// A host name is cut to this many characters in a file's name.
constexpr qsizetype hostLimit = 64;

// The home's own folder for the lock, short so that a socket beside it fits the 107 bytes of a
// socket address for most homes.
QString homeLockFolder(const QString& homeFolder) {
    return QDir(homeFolder).filePath(QStringLiteral(".cache/kiv-control"));
}

// mkpath makes the parents with default rights and mkdir only the last folder, with 0700. The
// results are not passed on: the lstat below decides from what is then there.
void makeOwnFolder(const QString& folder) {
    const QByteArray encoded = QFile::encodeName(folder);
    if (QDir().mkpath(QFileInfo(folder).path())) ::mkdir(encoded.constData(), 0700);
    struct stat status{};
    // chmod follows links, so it runs only once lstat has shown a real folder of this user's.
    if (::lstat(encoded.constData(), &status) == 0 && S_ISDIR(status.st_mode) && status.st_uid == ::geteuid())
        ::chmod(encoded.constData(), 0700);
}

// The folder Qt names the runtime folder when the environment names none, made as Qt makes it
// for a build that asks for it.
QString qtsFallbackRuntimeFolder() {
    const passwd* user = ::getpwuid(::geteuid());
    // An account without a passwd entry gives an empty string, which instancePlaces leaves out.
    if (!user) return {};
    const QString folder = QDir::tempPath() + QStringLiteral("/runtime-") + QString::fromLocal8Bit(user->pw_name);
    ::mkdir(QFile::encodeName(folder).constData(), 0700);
    return folder;
}

// Turns a path read from a lock file into a string, or into an empty one, which a Holder reads as
// no socket named. Refused are bytes that are not UTF-8, relative paths and unprintable
// characters.
QString heardPath(const QByteArray& bytes) {
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString path = decoder(bytes);
    if (decoder.hasError() || !path.startsWith(QLatin1Char('/'))) return {};
    for (const QChar character : path)
        if (!character.isPrint()) return {};
    return path;
}

}  // namespace

// An empty optional means the folder passed, so callers test for `!folderDistrust(folder)`.
std::optional<QString> folderDistrust(const QString& folder) {
    struct stat status{};
    if (folder.isEmpty()) return QStringLiteral("the desktop names no runtime folder for this user");
    if (::lstat(QFile::encodeName(folder).constData(), &status) != 0 || !S_ISDIR(status.st_mode))
        return QStringLiteral("the folder %1 is missing").arg(folder);
    if (status.st_uid != ::geteuid()) return QStringLiteral("the folder %1 belongs to another user").arg(folder);
    // Any bit for group or others refuses the folder: 0750 leaves 050 and fails, 0700 leaves 0 and
    // passes.
    if ((status.st_mode & (S_IRWXG | S_IRWXO)) != 0)
        return QStringLiteral("the folder %1 is open to other users").arg(folder);
    return std::nullopt;
}

QString instanceName(const QString& homeFolder) {
    const QString canonical = QFileInfo(homeFolder).canonicalFilePath();
    // canonicalFilePath resolves links, so a home reached by two paths gets one name; it is empty
    // for a path that does not exist, and the cleaned absolute path stands in.
    const QString home = canonical.isEmpty() ? QDir::cleanPath(QDir(homeFolder).absolutePath()) : canonical;
    const QByteArray digest = QCryptographicHash::hash(home.toUtf8(), QCryptographicHash::Sha256).toHex();
    // Sixteen hex digits are the digest's first 8 bytes, so the name is always 28 characters long.
    return QStringLiteral("kiv-control-") + QString::fromLatin1(digest.left(16));
}

QString instanceLockPath(const QString& folder, const QString& homeFolder) {
    return folder + QLatin1Char('/') + instanceName(homeFolder) + QStringLiteral(".lock");
}

QString instanceSocketPath(const QString& folder, const QString& homeFolder) {
    return folder + QLatin1Char('/') + instanceName(homeFolder) + QStringLiteral(".socket");
}

QString instanceLockPath(const QString& folder, const QString& homeFolder, const QString& host) {
    // Neither instanceName nor hostFileLabel can yield '@', so this name never meets the one
    // without a host.
    return folder + QLatin1Char('/') + instanceName(homeFolder) + QLatin1Char('@') + hostFileLabel(host) +
           QStringLiteral(".lock");
}

QString instanceSocketPath(const QString& folder, const QString& homeFolder, const QString& host) {
    return folder + QLatin1Char('/') + instanceName(homeFolder) + QLatin1Char('@') + hostFileLabel(host) +
           QStringLiteral(".socket");
}

QString thisComputersName() {
    // gethostname may cut a long name without ending it; the byte held back stays zero and ends
    // the string.
    char name[HOST_NAME_MAX + 1] = {};
    if (::gethostname(name, sizeof name - 1) != 0) return {};
    return QString::fromLocal8Bit(name);
}

// Labelling a label changes nothing, and holder() relies on that to recognise one. "my pc" becomes
// "my_pc", which stays as it is.
QString hostFileLabel(const QString& host) {
    QString label = host.left(hostLimit);
    for (QChar& character : label)
        if (!(character.isLetterOrNumber() && character.unicode() < 128) && character != QLatin1Char('-') &&
            character != QLatin1Char('_') && character != QLatin1Char('.'))
            character = QLatin1Char('_');
    return label.isEmpty() ? QStringLiteral("unnamed") : label;
}

InstancePlaces instancePlaces(const QProcessEnvironment& environment, const QString& homeFolder, const QString& host) {
    QStringList runtime;
    const QString named = environment.value(QStringLiteral("XDG_RUNTIME_DIR"));
    if (!named.isEmpty()) runtime << named;
    const QString sessionManagers = QStringLiteral("/run/user/%1").arg(::geteuid());
    // XDG_RUNTIME_DIR usually names this same folder, which is then listed once.
    if (!runtime.contains(sessionManagers)) runtime << sessionManagers;
    QStringList trusted;
    for (const QString& folder : runtime)
        if (!folderDistrust(folder)) trusted << folder;
    const QString own = homeLockFolder(homeFolder);
    makeOwnFolder(own);

    InstancePlaces places;
    places.homeLockFolder = own;
    places.host = host;
    places.socketFolders = trusted + QStringList{own};
    // Runtime folders that folderDistrust refuses are still listed here, though not in
    // socketFolders.
    places.earlierLockFolders = QStringList{own} + runtime;
    const QString qts = qtsFallbackRuntimeFolder();
    if (!qts.isEmpty() && !places.earlierLockFolders.contains(qts)) places.earlierLockFolders << qts;
    // An earlier build's copy listens beside its lock, in the runtime folder its own session gave it.
    for (const QString& folder : foldersListeningAs(instanceName(homeFolder) + QStringLiteral(".socket")))
        if (!places.earlierLockFolders.contains(folder)) places.earlierLockFolders << folder;
    return places;
}

InstanceLock::InstanceLock(const QString& path) {
    // O_CLOEXEC matters because an flock belongs to the open file, which a child shares: a program
    // started from here would otherwise keep the lock after this process ends. O_NONBLOCK keeps
    // the open itself from waiting on something that is not a regular file.
    descriptor_ = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK,
                         0600);
    struct stat status{};
    if (descriptor_ < 0 || ::fstat(descriptor_, &status) != 0 || !S_ISREG(status.st_mode)) {
        const QString why = descriptor_ < 0 ? QString::fromLocal8Bit(std::strerror(errno)) : QStringLiteral("not a file");
        problem_ = QStringLiteral("the lock %1 could not be opened (%2)").arg(path, why);
        // state_ is still `unusable` from its initializer, here and after a flock that failed for
        // another reason than a holder.
        return;
    }
    if (::flock(descriptor_, LOCK_EX | LOCK_NB) == 0) {
        state_ = State::taken;
        return;
    }
    // The descriptor stays open, so holder() and heldBy() can ask about the file another process
    // has locked.
    if (errno == EWOULDBLOCK) {
        state_ = State::held;
        return;
    }
    problem_ = QStringLiteral("the lock %1 could not be taken (%2)").arg(path, QString::fromLocal8Bit(std::strerror(errno)));
}

InstanceLock::~InstanceLock() {
    // Closing the last descriptor of the open file drops the lock; after release() there is
    // nothing left to close.
    if (descriptor_ >= 0) ::close(descriptor_);
}

InstanceLock::Holder InstanceLock::holder() const {
    Holder holder;
    char text[holderLimit];
    const ssize_t length = descriptor_ < 0 ? -1 : ::pread(descriptor_, text, sizeof text, 0);
    // A read that fills the whole buffer may have been cut, so it counts as no record, like an
    // empty file.
    if (length <= 0 || length >= holderLimit) return holder;
    const QList<QByteArray> lines = QByteArray(text, qsizetype(length)).split('\n');
    bool number = false;
    // The process id has no word before it and must be the first line; text that is no number
    // leaves pid at 0.
    const qint64 pid = lines.constFirst().trimmed().toLongLong(&number);
    if (number && pid > 0) holder.pid = pid;
    for (const QByteArray& line : lines) {
        if (line.startsWith(socketWord)) holder.socketPath = heardPath(line.mid(sizeof socketWord - 1));
        // A name is read as this build writes it: one that is no label of it names no computer.
        if (line.startsWith(hostWord)) {
            const QString host = QString::fromLatin1(line.mid(sizeof hostWord - 1));
            // "my pc" would be labelled "my_pc", so it differs from its label and host stays
            // empty.
            if (hostFileLabel(host) == host) holder.host = host;
        }
    }
    return holder;
}

LockHolder InstanceLock::heldBy(const LockTable& table) const {
    const std::optional<LockedFile> file = descriptor_ < 0 ? std::nullopt : lockedFileOf(descriptor_);
    if (!file) return {};
    return lockHolderOf(table, *file);
}

// The state is not checked here: call it only while this object holds the lock, or the holder's
// record is overwritten. A record reads "1234", "socket /run/user/1000/a.socket", "host pc", one a
// line.
void InstanceLock::nameHolder(const QString& socketPath, const QString& host) const {
    QByteArray named = QByteArray::number(qint64(::getpid())) + '\n';
    if (!socketPath.isEmpty()) named += socketWord + QFile::encodeName(socketPath) + '\n';
    named += hostWord + hostFileLabel(host).toLatin1() + '\n';
    // Emptying the file first keeps the tail of a longer, older record from surviving; a start
    // that reads in between finds no holder named.
    if (::ftruncate(descriptor_, 0) == 0) (void)::pwrite(descriptor_, named.constData(), size_t(named.size()), 0);
}

int InstanceLock::release() {
    const int descriptor = descriptor_;
    // With -1 the destructor closes nothing, and the lock lasts as long as the caller keeps the
    // descriptor open.
    descriptor_ = -1;
    return descriptor;
}
