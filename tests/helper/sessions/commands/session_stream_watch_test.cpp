// How a session stream ends, watched on a manual clock: the done event, the server closing, a
// refused status, silence on the connection and the end of the stream's life, with the real pump
// fed as the transfer's thread would feed it during each one-second wait.

#include <gtest/gtest.h>

#include <functional>

#include "sessions/commands/stream/session_stream_watch.h"
#include "support/manual_helper_clock.h"

namespace {

// A transfer whose server side is a script: `during(pass)` acts on the pump while the watcher
// waits its pass; a wait that does not see the end moves the manual clock by the time waited.
class ScriptedStreamTransfer final : public SessionStreamTransfer {
public:
    explicit ScriptedStreamTransfer(ManualHelperClock& clock) : clock_(clock) {}

    std::function<void(int pass, SessionStreamPump& pump)> during;
    // A stopped transfer ends at once, as the loopback client does; false for one that hangs on.
    bool endsWhenCancelled = true;
    int cancels = 0;

    bool waitFinished(double seconds) override {
        if (during) during(passes_, pump_);
        ++passes_;
        if (pump_.waitFinished(0)) return true;
        clock_.advance(seconds);
        return false;
    }
    SessionStreamSnapshot snapshot() const override { return pump_.snapshot(); }
    void cancel() override {
        ++cancels;
        if (endsWhenCancelled) pump_.finish();
    }

private:
    ManualHelperClock& clock_;
    SessionStreamPump pump_{[](const std::string&) {}, clock_};
    int passes_ = 0;
};

const HTTPResponseHead kStreamOK{200, {{"content-type", "text/event-stream"}}, -1};
const std::string kHeartbeatFrame = "data: {\"kind\":\"heartbeat\"}\n\n";
const std::string kDoneFrame = "data: {\"kind\":\"status\",\"state\":\"done\"}\n\n";

struct StreamEndCase {
    const char* name;
    double maxSeconds;
    std::function<void(int pass, SessionStreamPump& pump)> server;
    bool endsWhenCancelled;
    SessionStreamEnd expected;
    // Seconds of the manual clock from the start to the reply.
    double seconds;
    int cancels;
};

TEST(SessionStreamWatch, NamesWhyTheStreamEnded) {
    const std::vector<StreamEndCase> cases{
        {"the done event, after which the pump ends the transfer", 100,
         [](int pass, SessionStreamPump& pump) {
             if (pass == 0) pump.receiveHead(kStreamOK);
             if (pass == 3 && !pump.receiveBody(kHeartbeatFrame + kDoneFrame)) pump.finish();
         },
         true, {"done", 2, 200}, 3, 0},
        {"the done event wins over the time limit struck in the same pass", 2.5,
         [](int pass, SessionStreamPump& pump) {
             if (pass == 0) pump.receiveHead(kStreamOK);
             if (pass == 2) pump.receiveBody(kDoneFrame);
         },
         true, {"done", 1, 200}, 3, 1},
        {"the server closes after three events", 100,
         [](int pass, SessionStreamPump& pump) {
             if (pass == 0) pump.receiveHead(kStreamOK);
             if (pass < 3) pump.receiveBody(kHeartbeatFrame);
             if (pass == 4) pump.finish();
         },
         true, {"closed", 3, 200}, 4, 0},
        {"a 404 seen by the watcher stops the transfer", 100,
         [](int pass, SessionStreamPump& pump) {
             if (pass == 0) pump.receiveHead({404, {}, 21});
         },
         true, {"http_404", 0, 404}, 1, 1},
        {"a 404 whose answer ended by itself", 100,
         [](int pass, SessionStreamPump& pump) {
             if (pass == 0) {
                 pump.receiveHead({404, {}, 21});
                 pump.finish();
             }
         },
         true, {"http_404", 0, 404}, 0, 0},
        {"no response at all", 100, [](int pass, SessionStreamPump& pump) { if (pass == 2) pump.finish(); }, true,
         {"closed", 0, 0}, 2, 0},
        {"silence after one chunk: exactly 40 s goes on, more ends it", 100,
         [](int pass, SessionStreamPump& pump) {
             if (pass == 0) {
                 pump.receiveHead(kStreamOK);
                 pump.receiveBody(": hello\n\n");
             }
         },
         true, {"heartbeat_gap", 0, 200}, 41, 1},
        {"chunks of half a character keep the connection alive", 1000,
         [](int pass, SessionStreamPump& pump) {
             if (pass == 0) pump.receiveHead(kStreamOK);
             if (pass == 0) pump.receiveBody("data: \"\xF0\x9F");
             if (pass == 39) pump.receiveBody("\x99");
             if (pass == 78) pump.receiveBody("\x82\"\n\n");
         },
         true, {"heartbeat_gap", 1, 200}, 119, 1},
        {"the end of the stream's life", 5.5,
         [](int pass, SessionStreamPump& pump) {
             if (pass == 0) pump.receiveHead(kStreamOK);
             if (pass < 6) pump.receiveBody(kHeartbeatFrame);
         },
         true, {"max_seconds", 6, 200}, 6, 1},
        {"a stopped transfer that never ends is given 2 s more", 100,
         [](int pass, SessionStreamPump& pump) {
             if (pass == 0) pump.receiveHead({401, {}, -1});
         },
         false, {"http_401", 0, 401}, 3, 1},
    };
    for (const StreamEndCase& endCase : cases) {
        ManualHelperClock clock;
        ScriptedStreamTransfer transfer(clock);
        transfer.during = endCase.server;
        transfer.endsWhenCancelled = endCase.endsWhenCancelled;
        const double startedAt = clock.uptime();
        const SessionStreamEnd end = watchSessionStream(transfer, clock, startedAt, endCase.maxSeconds);
        EXPECT_EQ(end.reason, endCase.expected.reason) << endCase.name;
        EXPECT_EQ(end.frames, endCase.expected.frames) << endCase.name;
        EXPECT_EQ(end.status, endCase.expected.status) << endCase.name;
        EXPECT_DOUBLE_EQ(clock.uptime() - startedAt, endCase.seconds) << endCase.name;
        EXPECT_EQ(transfer.cancels, endCase.cancels) << endCase.name;
    }
}

TEST(SessionStreamWatch, StopReasonsInTheirOrder) {
    const double now = 1000;
    const SessionStreamSnapshot quiet{0, now - 41, false, 500};
    EXPECT_EQ(sessionStreamStopReason(quiet, now, now - 9999, 10), "http_500");
    EXPECT_EQ(sessionStreamStopReason({0, now - 41, false, 200}, now, now - 9999, 10), "heartbeat_gap");
    EXPECT_EQ(sessionStreamStopReason({0, now - 40, false, 200}, now, now - 10.5, 10), "max_seconds");
    EXPECT_EQ(sessionStreamStopReason({0, now - 40, false, std::nullopt}, now, now - 10, 10), std::nullopt);
}

}  // namespace
