#pragma once
// A copy of an earlier build of the application, as a test stands it up beside a start of this
// one: its lock taken in the folder that build kept it in, with its process id alone, and its
// socket beside the lock answering each start as that build does.

#include <QByteArray>
#include <QByteArrayList>
#include <QString>
#include <functional>
#include <future>
#include <mutex>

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

private:
    int lock_;
    int listener_;
    QString socketPath_;
    bool taken_ = false;
    mutable std::mutex askedGuard_;
    QByteArrayList asked_;
    std::future<void> answering_;
};
