#pragma once
// Bounds how many media fetches run at once: two slots, handed out first come first served. A
// caller that finds both busy waits at the end of the line until a release hands it a slot; a
// waiting caller is not dropped when its work is cancelled, so it must give the slot back itself.
// Main thread only.

#include <QList>
#include <QString>
#include <functional>

class MediaFetchGate {
public:
    static constexpr int slotCount = 2;

    // Runs `granted` at once with a free slot, else once the slot is released to it.
    void acquire(std::function<void()> granted);
    // Hands the slot to the longest-waiting caller, else returns it, never above two.
    void release();

    int available() const { return available_; }
    qsizetype waiting() const { return waiting_.size(); }

private:
    int available_ = slotCount;
    QList<std::function<void()>> waiting_;
};

// Why an attachment fetch produced no usable file although the helper answered: the helper's own
// state word when it made no file, or a reply or file that failed the app's checks.
class MediaFetchError {
public:
    static MediaFetchError unavailable(QString state) { return MediaFetchError(std::move(state), false); }
    static MediaFetchError invalidResponse() { return MediaFetchError(QString(), true); }

    bool isInvalidResponse() const { return invalid_; }
    const QString& state() const { return state_; }
    // What the user reads, by the state word as the helper wrote it (letter case counts).
    QString errorDescription() const;

private:
    MediaFetchError(QString state, bool invalid) : state_(std::move(state)), invalid_(invalid) {}

    QString state_;
    bool invalid_;
};
