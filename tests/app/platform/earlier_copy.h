#pragma once
// A copy of an earlier build of the application, as a test stands it up beside a start of this
// one: its lock taken in the folder that build kept it in, with its process id alone, and its
// socket beside the lock answering each start as that build does. And a start of an earlier build
// beside a copy of this one.

#include <QByteArray>
#include <QByteArrayList>
#include <QString>
#include <functional>
#include <future>
#include <mutex>
#include <optional>

class EarlierCopy {
public:
    // `answer` takes the line a start sent and says what the copy answers ("" for nothing: the
    // copy closes the connection, as the release before does with a line it does not know).
    EarlierCopy(const QString& folder, const QString& homeFolder, std::function<QByteArray(QByteArray)> answer);
    ~EarlierCopy();
    EarlierCopy(const EarlierCopy&) = delete;
    EarlierCopy& operator=(const EarlierCopy&) = delete;

    // The lock was taken and the socket listens.
    bool taken() const { return taken_; }
    // The lines starts sent so far.
    QByteArrayList asked() const;

    // The answer of the release before: "ok" to its own "show", nothing to any other line.
    static QByteArray releaseBefore(const QByteArray& line);

    // Where a start of an earlier build asks the copy that holds its lock in `folder`: beside the
    // lock, or at the socket the lock names.
    enum class Asks { besideTheLock, whereTheLockSays };
    // A start of an earlier build for `homeFolder` that keeps its lock in `folder`: none when it
    // took the lock (it runs beside whatever runs), else the answer to `request` of the copy that
    // holds it ("" for none).
    static std::optional<QByteArray> startBeside(const QString& folder, const QString& homeFolder,
                                                 const QByteArray& request, Asks asks);

private:
    int lock_;
    int listener_;
    QString socketPath_;
    bool taken_ = false;
    mutable std::mutex askedGuard_;
    QByteArrayList asked_;
    std::future<void> answering_;
};
