#pragma once
// Bounds how many media fetches run at once: two slots, handed out first come first served. A
// caller that finds both busy waits at the end of the line until a release hands it a slot; a
// waiting caller is not dropped when its work is cancelled, so it must give the slot back itself.
// Main thread only.

#include <QList>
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
