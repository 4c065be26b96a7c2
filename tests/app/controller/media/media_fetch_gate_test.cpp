/*
 * Checks how MediaFetchGate hands two slots to its callers. A recorder notes each name when that
 * caller's callback runs, so the tests read the order of grants from a list and the free and
 * queued counts from the gate. No event loop is involved: a grant happens inside acquire(), or
 * inside the release() that passes a slot on. The last test needs no gate and checks the sentences
 * of MediaFetchError.
 */
#include <gtest/gtest.h>

#include <QStringList>

#include "controller/media/media_fetch_gate.h"

namespace {

// Each caller writes its name when it is granted a slot.
struct GateRecorder {
    MediaFetchGate gate;
    QStringList granted;

    void arrive(const QString& name) {
        gate.acquire([this, name] { granted.append(name); });
    }
};

}  // namespace

TEST(MediaFetchGate, TwoCallersGetSlotsAtOnceAndTheThirdWaitsForARelease) {
    GateRecorder recorder;
    recorder.arrive("A");
    recorder.arrive("B");
    recorder.arrive("C");
    EXPECT_EQ(recorder.granted, QStringList({"A", "B"}));
    EXPECT_EQ(recorder.gate.available(), 0);
    recorder.gate.release();
    EXPECT_EQ(recorder.granted, QStringList({"A", "B", "C"}));
}

TEST(MediaFetchGate, ReleasesHandSlotsToWaitersInArrivalOrderWithoutFreeingThem) {
    GateRecorder recorder;
    for (const char* name : {"A", "B", "C", "D"}) recorder.arrive(name);
    recorder.gate.release();  // A's
    EXPECT_EQ(recorder.granted.last(), "C");
    // The slot goes straight to C, so the count stays at 0 and no newcomer can take it in between.
    EXPECT_EQ(recorder.gate.available(), 0);
    recorder.gate.release();  // B's
    EXPECT_EQ(recorder.granted.last(), "D");
    EXPECT_EQ(recorder.gate.available(), 0);
    recorder.gate.release();  // C's
    // The queue is empty by now, so the third release is the first to raise the count.
    EXPECT_EQ(recorder.gate.available(), 1);
    recorder.gate.release();  // D's
    EXPECT_EQ(recorder.gate.available(), 2);
}

TEST(MediaFetchGate, AReleaseNeverRaisesTheSlotsAboveTwo) {
    MediaFetchGate gate;
    gate.acquire([] {});
    gate.release();
    EXPECT_EQ(gate.available(), 2);
    // One acquire is now met by two releases. If the surplus one counted, three fetches could
    // later run at once.
    gate.release();
    EXPECT_EQ(gate.available(), 2);
}

TEST(MediaFetchGate, ACallerArrivingRightAfterAHandOverQueuesBehindTheWaiters) {
    GateRecorder recorder;
    for (const char* name : {"A", "B", "C", "D"}) recorder.arrive(name);
    recorder.gate.release();  // to C
    // B and C hold the slots and D still waits, so E must line up behind D.
    recorder.arrive("E");
    EXPECT_EQ(recorder.granted, QStringList({"A", "B", "C"}));
    recorder.gate.release();
    EXPECT_EQ(recorder.granted.last(), "D");
    recorder.gate.release();
    EXPECT_EQ(recorder.granted.last(), "E");
}

TEST(MediaFetchGate, AWaiterWhoseWorkWasCancelledGetsItsTurnAndPassesTheSlotOn) {
    GateRecorder recorder;
    recorder.arrive("A");
    recorder.arrive("B");
    bool cancelled = true;
    recorder.gate.acquire([&] {
        recorder.granted.append("C gives back");
        // This runs inside the outer release(), so the gate is re-entered and must find D, not C,
        // at the head of its queue.
        if (cancelled) recorder.gate.release();
    });
    recorder.arrive("D");
    recorder.gate.release();
    EXPECT_EQ(recorder.granted, QStringList({"A", "B", "C gives back", "D"}));
    EXPECT_EQ(recorder.gate.waiting(), 0);
    EXPECT_EQ(recorder.gate.available(), 0);
}

TEST(MediaFetchError, DescribesEachStateWordExactly) {
    // State words match by exact case: "Expired" gets the general sentence, as does an empty word.
    const struct {
        QString state;
        const char* description;
    } cases[] = {
        {"expired", "This attachment has expired."},
        {"missing", "This attachment is no longer available."},
        {"unauthorized", "Attachment access is unauthorized. Refresh the pairing token."},
        {"offline", "The Kiv server is offline."},
        {"invalid", "Kiv could not verify this attachment's contents."},
        {"unavailable", "This attachment is unavailable."},
        {"Expired", "This attachment is unavailable."},
        {"", "This attachment is unavailable."},
    };
    for (const auto& entry : cases)
        EXPECT_EQ(MediaFetchError::unavailable(entry.state).errorDescription(), entry.description) << entry.state.toStdString();
    EXPECT_EQ(MediaFetchError::invalidResponse().errorDescription(), "Kiv returned an invalid attachment response.");
}
