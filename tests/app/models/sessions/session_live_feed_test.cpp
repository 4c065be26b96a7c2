// The live stream's event lines, tool lines, and the feed they fold into.
#include <QTimeZone>
#include <gtest/gtest.h>

#include "models/sessions/session_live_feed.h"
#include "support-app/printers.h"

namespace {

// Checks how lines of the live stream become events, how a tool event is worded and how a feed
// gathers events into what is shown. liveEvent parses with this fixed time, which stands in where
// a line has no usable time of its own, while seqEvent builds events without parsing. Events enter
// a feed in order, through apply, which changes it, or applying, which returns the changed copy;
// fold chains the latter. The feed then answers with its state word, detail and elapsed time, and
// its sequence numbers tell gaps, repeats and restarts apart.
const QDateTime liveNow(QDate(2026, 3, 1), QTime(9, 15), QTimeZone::utc());

std::optional<SessionLiveEvent> liveEvent(const char* line) {
    return SessionLiveEvent::parse(QByteArray(line), liveNow);
}

// A failed parse is reported with its line, but the test goes on with a default event, so no empty
// optional is read.
SessionLiveEvent liveEventOf(const char* line) {
    const auto event = liveEvent(line);
    EXPECT_TRUE(event) << line;
    return event.value_or(SessionLiveEvent{});
}

// The optional fields stay unset; tests that need an id, text or state add them afterwards.
SessionLiveEvent seqEvent(qint64 seq, const char* kind = "heartbeat") {
    SessionLiveEvent event;
    event.seq = seq;
    event.kind = QString::fromUtf8(kind);
    event.at = liveNow;
    return event;
}

// The feed is taken by value, so the caller's own is not changed, and without one the fold starts
// from an empty feed.
SessionLiveFeed fold(std::initializer_list<SessionLiveEvent> events, SessionLiveFeed feed = {}) {
    for (const SessionLiveEvent& event : events) feed = feed.applying(event);
    return feed;
}

TEST(SessionLiveEvent, aMinimalLineTakesTheParseTime) {
    const SessionLiveEvent event = liveEventOf(R"({"kind":"status","seq":3})");
    EXPECT_EQ(event.seq, 3);
    EXPECT_EQ(event.at, liveNow);
    // Optional fields that the line lacks stay unset and are not filled with empty text.
    EXPECT_FALSE(event.id || event.state || event.agentState || event.stateSince || event.verb || event.detail);
}

TEST(SessionLiveEvent, refusesLinesThatAreNoEvents) {
    // kind must be text and seq a whole number that fits 64 bits: "3", 3.5 and 1e300 all fail. A
    // valid event inside an array is refused too, as are an empty line and plain text.
    for (const char* line : {R"({"kind":"status","seq":"3"})", R"({"kind":4,"seq":3})", "", "Connecting to stream",
                             R"([{"kind":"status","seq":3}])", R"({"kind":"status","seq":3.5})", R"({"kind":"status"})",
                             R"({"kind":"status","seq":1e300})"})
        EXPECT_FALSE(liveEvent(line)) << line;
}

TEST(SessionLiveEvent, readsItsFieldsStrictly) {
    const SessionLiveEvent event = liveEventOf(
        R"({"kind":"tool","seq":3.0,"at":250,"id":"17.2","verb":7,"target":"src/a.cpp","detail":"d",
            "state_since":"2026-01-01T10:00:00.5Z","agent_state":"running","waiting_kind":null,"extra":{}})");
    // 3.0 is written with a point but is a whole number, so it passes where 3.5 is refused.
    EXPECT_EQ(event.seq, 3);
    // A numeric time counts milliseconds since the epoch, so 250 is a quarter of a second after
    // it.
    EXPECT_EQ(event.at, QDateTime::fromMSecsSinceEpoch(250, QTimeZone::utc()));
    EXPECT_EQ(event.id, QStringLiteral("17.2"));
    // A wrong type in an optional field costs just that field: the verb 7 is dropped and the event
    // stays.
    EXPECT_FALSE(event.verb);
    EXPECT_FALSE(event.waitingKind);
    EXPECT_EQ(event.target, QStringLiteral("src/a.cpp"));
    EXPECT_EQ(event.stateSince, QDateTime(QDate(2026, 1, 1), QTime(10, 0, 0, 500), QTimeZone::utc()));
    // The time as text is not converted; the parse time is used instead.
    EXPECT_EQ(liveEventOf(R"({"kind":"x","seq":1,"at":"250"})").at, liveNow);
    EXPECT_EQ(liveEventOf(R"({"kind":"x","seq":1,"state_since":"2026-01-01T10:00:00Z"})").stateSince,
              QDateTime(QDate(2026, 1, 1), QTime(10, 0), QTimeZone::utc()));
    // Without a zone, or without a time of day, the moment is not certain, so the field stays
    // unset rather than being read as local time. The event itself survives.
    for (const char* line : {R"({"kind":"x","seq":1,"state_since":"2026-01-01T10:00:00"})",
                             R"({"kind":"x","seq":1,"state_since":"2026-01-01"})"}) {
        const SessionLiveEvent undated = liveEventOf(line);
        EXPECT_FALSE(undated.stateSince) << line;
        EXPECT_EQ(undated.kind, QStringLiteral("x"));
    }
}

TEST(SessionLiveToolLine, displayTexts) {
    struct ToolCase {
        // Known verbs get a past form, and grep and glob share "Searched"; an unknown one such as
        // "notebook" is just capitalised. Without a target no space follows the verb, but an empty
        // verb keeps the space before its target.
        const char* verb;
        const char* target;
        const char* line;
    };
    for (const ToolCase& tool :
         {ToolCase{"grep", "config", "Searched config"}, ToolCase{"Read", "a", "Read a"}, ToolCase{"read", "", "Read"},
          ToolCase{"write", "b", "Edited b"}, ToolCase{"bash", "make", "Ran make"}, ToolCase{"web", "", "Fetched"},
          ToolCase{"task", "t", "Delegated t"}, ToolCase{"notebook", "n", "Notebook n"}, ToolCase{"", "x", " x"},
          ToolCase{"glob", "", "Searched"}})
        EXPECT_EQ((SessionLiveToolLine{1, QString::fromUtf8(tool.verb), QString::fromUtf8(tool.target)}.line()),
                  QString::fromUtf8(tool.line))
            << tool.verb;
    // Verb and target differ but the ids agree, so the id rests on the sequence number alone. Two
    // lines with one number could not be told apart by it.
    EXPECT_EQ((SessionLiveToolLine{5, "a", "b"}.id()), (SessionLiveToolLine{5, "c", ""}.id()));
}

TEST(SessionLiveFeed, startsIdleAndEmpty) {
    const SessionLiveFeed feed;
    EXPECT_EQ(feed.stateWord(), QStringLiteral("Idle"));
    EXPECT_EQ(feed.stateDetail(), QString());
    // There is no time to count from yet, so the text is empty and not "0s".
    EXPECT_EQ(feed.elapsed(liveNow), QString());
}

TEST(SessionLiveFeed, countsMissedEventsOnlyOnForwardGaps) {
    SessionLiveFeed feed = fold({seqEvent(1), seqEvent(2), seqEvent(3), seqEvent(6)});
    // Going from 3 to 6 skips 4 and 5, which makes two. The repeated 6 below adds nothing.
    EXPECT_EQ(feed.missed, 2);
    EXPECT_EQ(feed.lastSeq, 6);
    feed = feed.applying(seqEvent(6));
    EXPECT_EQ(feed.missed, 2);
    EXPECT_EQ(feed.lastSeq, 6);

    // The first event sets the starting point, so joining a stream at 7 does not count six as
    // missed.
    EXPECT_EQ(fold({seqEvent(7)}).missed, 0);
    // A step back is followed without counting, and the next gap is measured from the lower
    // number: 3 to 5 misses one.
    feed = fold({seqEvent(7), seqEvent(3)});
    EXPECT_EQ(feed.missed, 0);
    EXPECT_EQ(feed.lastSeq, 3);
    EXPECT_EQ(feed.applying(seqEvent(5)).missed, 1);
}

TEST(SessionLiveFeed, aSequenceOneRestartsKeepingTheConnection) {
    SessionLiveFeed feed;
    feed.connected = true;
    feed.fallbackReason = QStringLiteral("reconnecting");
    for (qint64 seq = 1; seq <= 10; ++seq) {
        // The prompt, the tool and the values below fill the feed, so that the restart has
        // something to clear.
        SessionLiveEvent event = seqEvent(seq, seq == 2 ? "prompt" : seq == 3 ? "tool" : "status");
        event.text = QStringLiteral("do it");
        event.agentState = QStringLiteral("running");
        event.id = QString::number(seq);
        // Going from 7 to 9 misses one. The loop's own 9 then arrives as a repeat and 10 follows
        // directly, so the count stays at 1.
        if (seq == 8) event.seq = 9;  // one missed
        feed = feed.applying(event);
    }
    ASSERT_EQ(feed.missed, 1);
    ASSERT_EQ(feed.lastID, QStringLiteral("10"));
    // Sequence 1 after 10 means that the stream began anew, so everything gathered from the old
    // one must go or it would mix with the new.
    const SessionLiveFeed restarted = feed.applying(seqEvent(1));
    EXPECT_EQ(restarted.lastSeq, 1);
    EXPECT_EQ(restarted.missed, 0);
    EXPECT_TRUE(restarted.prompt.isEmpty());
    EXPECT_TRUE(restarted.tools.isEmpty());
    EXPECT_FALSE(restarted.agentState);
    EXPECT_FALSE(restarted.lastID);
    // The connection outlives the restart, so this flag is kept, while the fallback reason set at
    // the start is gone.
    EXPECT_TRUE(restarted.connected);
    EXPECT_FALSE(restarted.fallbackReason);
    SessionLiveEvent withId = seqEvent(1, "prompt");
    withId.id = QStringLiteral("1");
    withId.text = QStringLiteral("again");
    // A second event with sequence 1 is not dropped as a repeat: its id and text are taken.
    const SessionLiveFeed twice = restarted.applying(withId);
    EXPECT_EQ(twice.lastID, QStringLiteral("1"));
    EXPECT_EQ(twice.prompt, QStringLiteral("again"));
    EXPECT_EQ(twice.lastSeq, 1);
}

TEST(SessionLiveFeed, keepsTheLastEightToolsSinceThePrompt) {
    SessionLiveFeed feed = fold({liveEventOf(R"({"kind":"prompt","seq":1,"text":"go"})")});
    // Nine tools, 2 to 10, go into a list that holds eight, so the oldest falls out and 3 becomes
    // the first.
    for (qint64 seq = 2; seq <= 10; ++seq) {
        SessionLiveEvent tool = seqEvent(seq, "tool");
        tool.verb = QStringLiteral("read");
        tool.target = QString::number(seq);
        feed.apply(tool);
    }
    ASSERT_EQ(feed.tools.size(), 8);
    EXPECT_EQ(feed.tools.first().seq, 3);
    EXPECT_EQ(feed.tools.last().line(), QStringLiteral("Read 10"));
    feed.apply(seqEvent(11, "tool"));
    // A tool event without verb and target still gets a line, the plain word "Tool".
    EXPECT_EQ(feed.tools.last().line(), QStringLiteral("Tool"));
    feed.apply(seqEvent(12, "prompt"));
    // A new prompt starts a new list of tools. This one has no text, so the earlier "go" is
    // emptied and not kept.
    EXPECT_TRUE(feed.tools.isEmpty());
    EXPECT_TRUE(feed.prompt.isEmpty());
}

TEST(SessionLiveFeed, statusSequences) {
    SessionLiveFeed feed = fold({liveEventOf(R"({"kind":"status","seq":1,"agent_state":"running"})"),
                                 liveEventOf(R"({"kind":"status","seq":2,"state":"done"})")});
    EXPECT_EQ(feed.state, QStringLiteral("done"));
    // The agent's state outranks the session's: the second event brings "done" but no agent_state,
    // so the earlier "running" still decides the word.
    EXPECT_EQ(feed.stateWord(), QStringLiteral("Working"));

    feed.apply(liveEventOf(R"({"kind":"status","seq":3,"agent_state":"waiting","waiting_kind":"permission"})"));
    EXPECT_EQ(feed.stateWord(), QStringLiteral("Waiting"));
    EXPECT_EQ(feed.stateDetail(), QStringLiteral("Permission"));
    feed.apply(liveEventOf(R"({"kind":"status","seq":4,"agent_state":"waiting","waiting_kind":"permission","waiting_detail":" Bash "})"));
    // The detail follows the kind after a colon, with the spaces around it removed.
    EXPECT_EQ(feed.stateDetail(), QStringLiteral("Permission: Bash"));
    feed.apply(liveEventOf(R"({"kind":"status","seq":5,"agent_state":"running"})"));
    // A status without the waiting fields clears them; otherwise a running agent would still carry
    // the old permission request.
    EXPECT_FALSE(feed.waitingKind);
    EXPECT_FALSE(feed.waitingDetail);

    feed.apply(liveEventOf(R"({"kind":"status","seq":6,"agent_state":"failed","failure":"tool_timeout"})"));
    EXPECT_EQ(feed.stateWord(), QStringLiteral("Failed"));
    // Underscores become spaces, but the first letter stays small, unlike that of a waiting kind.
    EXPECT_EQ(feed.stateDetail(), QStringLiteral("tool timeout"));
    feed.apply(liveEventOf(R"({"kind":"status","seq":7,"agent_state":"idle","last_reply":"  "})"));
    // A reply of nothing but spaces counts as none, so no empty "last reply:" appears.
    EXPECT_EQ(feed.stateDetail(), QString());
    feed.apply(liveEventOf(R"({"kind":"status","seq":8,"agent_state":"idle","last_reply":" All set "})"));
    EXPECT_EQ(feed.stateDetail(), QStringLiteral("last reply: All set"));
    // A status without last_reply keeps the one before.
    feed.apply(liveEventOf(R"({"kind":"status","seq":9,"agent_state":"idle"})"));
    // The reply is stored as it came, spaces included; trimming happens when the detail is worded.
    EXPECT_EQ(feed.lastReply, QStringLiteral(" All set "));
    // "ended" and "done" share one word, and a state that is not known falls back to "Idle".
    for (const auto& [word, shown] : {std::pair{"ended", "Done"}, std::pair{"done", "Done"}, std::pair{"working", "Working"},
                                      std::pair{"other", "Idle"}}) {
        SessionLiveFeed worded;
        worded.agentState = QString::fromUtf8(word);
        EXPECT_EQ(worded.stateWord(), QString::fromUtf8(shown)) << word;
    }
    // The connection's fields are the connection's alone.
    SessionLiveFeed connected;
    connected.connected = true;
    connected.fallbackReason = QStringLiteral("http_503");
    const SessionLiveFeed after = connected.applying(seqEvent(4, "status"));
    EXPECT_TRUE(after.connected);
    EXPECT_EQ(after.fallbackReason, QStringLiteral("http_503"));
}

TEST(SessionLiveFeed, elapsedTimes) {
    SessionLiveFeed feed;
    struct ElapsedCase {
        // Parts of a second are cut, so 59.9 seconds read "59s". From one hour on the seconds are
        // left out, and hours run past 24 without turning into days: 26 hours, 5 minutes and 59
        // seconds read "26h 5m".
        qint64 milliseconds;
        const char* text;
    };
    for (const ElapsedCase& span : {ElapsedCase{75'000, "1m 15s"}, ElapsedCase{59'900, "59s"},
                                    ElapsedCase{3'600'000, "1h 0m"}, ElapsedCase{-5'000, "0s"},
                                    ElapsedCase{(26 * 3600 + 5 * 60 + 59) * 1000LL, "26h 5m"},
                                    ElapsedCase{3'599'000, "59m 59s"}}) {
        // Subtracting a negative span puts the start five seconds after now, which has to read
        // "0s" and not a negative time.
        feed.stateSince = liveNow.addMSecs(-span.milliseconds);
        EXPECT_EQ(feed.elapsed(liveNow), QString::fromUtf8(span.text)) << span.milliseconds;
    }
    // Without a start of the state, the time is counted from the last event instead.
    feed.stateSince.reset();
    feed.lastEventAt = liveNow.addSecs(-10);
    EXPECT_EQ(feed.elapsed(liveNow), QStringLiteral("10s"));
}

}  // namespace
