// The Fireflies key: read from stdin within its bounds, sent only in the body of one request, and
// masked wherever the server's answer echoes it; the key check's sentences and the removal.

#include <fstream>
#include <unistd.h>

#include "support/helper_error_text.h"

#include "meeting_server_fixture.h"
#include "meetings/sync/fireflies_key_commands.h"

namespace {

using nlohmann::json;

// Follows a key from standard input into a request body and checks that it shows up in no output.
// The text rule and the timed read are tested inside the test process, the latter on a real pipe.
// The command tests run the helper as a program, feed it the key as input and look at both of its
// output streams. Where a server call is expected, its answer is queued before the run. The
// replies share a `routeState` that tells a working route from a refusal or an absent one.
const std::string kFirefliesKey = "ffk_0123456789ab";  // 16 characters

TEST(FirefliesKeyFromStdin, TakesOneTrimmedLineOfAtLeastEightCharactersWithinTheByteLimit) {
    // Trimming comes before the minimum is checked, so "   abcdefg \n" counts as 7 characters and
    // is refused. Seven accented letters take 14 bytes and are refused too, which shows that the
    // minimum counts characters, not bytes. A line break between two parts is refused rather than
    // cut at the first line.
    const std::pair<std::string, std::optional<std::string>> cases[] = {
        {"  " + kFirefliesKey + "  \n", kFirefliesKey},
        {"", std::nullopt},
        {"short", std::nullopt},
        {"abcdefgh", "abcdefgh"},
        {"abcdefg", std::nullopt},
        {"   abcdefg \n", std::nullopt},
        {"abcdefghij\nklmnopqrst", std::nullopt},
        {"abcdefghij\nklmnopqrst\n", std::nullopt},
        {std::string(4096, 'k'), std::string(4096, 'k')},
        {std::string(4097, 'k'), std::nullopt},
        {"ééééééé", std::nullopt},
        {"éééééééé", "éééééééé"},
    };
    for (const auto& [input, key] : cases) EXPECT_EQ(firefliesKeyFromStdin(input), key) << input.size();
}

// Standard input replaced by a pipe whose writing end the test holds, put back afterwards.
class HeldStandardInput {
public:
    HeldStandardInput() {
        int ends[2];
        if (::pipe(ends) != 0) throw std::runtime_error("pipe");
        // The original input must be duplicated before dup2 replaces it, or it could not be put
        // back. The pipe's reading end can then be closed, because descriptor 0 now refers to it.
        saved_ = ::dup(STDIN_FILENO);
        ::dup2(ends[0], STDIN_FILENO);
        ::close(ends[0]);
        writer_ = ends[1];
    }
    ~HeldStandardInput() {
        // Does nothing if the test has already closed the writing end.
        closeWriter();
        ::dup2(saved_, STDIN_FILENO);
        ::close(saved_);
    }
    // A gtest ASSERT returns from the function, so this has to be void. The bytes must fit in the
    // pipe's buffer, since nothing reads while this runs and a larger write would block.
    void write(const std::string& bytes) const { ASSERT_EQ(::write(writer_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size())); }
    // Closing the writing end is what lets the reader see the end of input. The -1 makes a second
    // call harmless, and the destructor relies on that.
    void closeWriter() {
        if (writer_ >= 0) ::close(writer_);
        writer_ = -1;
    }

private:
    int saved_ = -1;
    int writer_ = -1;
};

TEST(FirefliesKeyFromStandardInput, AnInputLeftOpenEndsAtTheTimeBound) {
    {
        // A complete key has arrived, but the pipe stays open, so the read cannot know that the
        // input is finished and gives up after 0.2 seconds. The inner scope restores the real
        // input before the next pipe is set up.
        HeldStandardInput input;
        input.write(kFirefliesKey);
        EXPECT_EQ(helperErrorOf([] { firefliesKeyFromStandardInput(0.2); }),
                  "The Fireflies key did not arrive on standard input in time.");
    }
    HeldStandardInput input;
    input.write(kFirefliesKey + "\n");
    input.closeWriter();
    EXPECT_EQ(firefliesKeyFromStandardInput(0.2), kFirefliesKey);
}

TEST(FirefliesCheckMessage, NamesEveryKnownStateAndFallsBackForTheRest) {
    // States are matched exactly, including case, so "OK" gets the general sentence just like an
    // empty state.
    const std::pair<std::string, std::string> cases[] = {
        {"ok", "Fireflies accepted this key"},
        {"not_configured", "No Fireflies key stored"},
        {"invalid_key", "Fireflies refused this key"},
        {"rate_limited", "Fireflies is rate limiting this key"},
        {"vendor_down", "Fireflies is down"},
        {"unreachable", "Fireflies could not be reached"},
        {"", "Fireflies key checked"},
        {"OK", "Fireflies key checked"},
    };
    for (const auto& [state, message] : cases) EXPECT_EQ(firefliesCheckMessage(state), message);
}

class FirefliesKeyCommands : public MeetingServerTest {
protected:
    // Returns the whole run, not just the parsed reply, so that tests can also check the exit
    // status and search standard error for the key.
    ProgramRun runWithInput(const Arguments& args, const std::string& input) const {
        return runHelper(args, server.helperEnvironment(home), input);
    }
};

TEST_F(FirefliesKeyCommands, SetSendsTheKeyOnlyInTheBodyAndMasksItInAnEcho) {
    // An answer without `status` or `check` still yields both in the details, as empty objects.
    answerOnce("/api/fireflies-key/set", {{"json", json::object()}});
    const ProgramRun saved = runWithInput({"fireflies-key-set"}, "  " + kFirefliesKey + "  \n");
    EXPECT_EQ(saved.exitStatus, 0);
    EXPECT_EQ(json::parse(saved.standardOutput),
              (json{{"ok", true},
                    {"message", "Key saved"},
                    {"details", {{"routeState", "ready"}, {"status", json::object()}, {"check", json::object()}}}}));
    const json sent = requestsTo("/api/fireflies-key/set");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]["method"], "POST");
    // The spaces and line break around the input are gone: the server receives the trimmed key.
    EXPECT_EQ(json::parse(sent[0]["body"].get<std::string>()), (json{{"key", kFirefliesKey}}));

    // The server echoes the key in a refusal and in a saved answer: the key is in no output.
    answerOnce("/api/fireflies-key/set",
               {{"status", 422},
                {"json", {{"error", {{"code", "invalid_key"}, {"message", "Fireflies refused " + kFirefliesKey}}}}}});
    // A refusal by the server is still an ok reply. The server's own sentence is passed on with
    // the key replaced, and its code becomes the `refusal`.
    const ProgramRun refused = runWithInput({"fireflies-key-set"}, kFirefliesKey);
    EXPECT_EQ(json::parse(refused.standardOutput),
              (json{{"ok", true},
                    {"message", "Fireflies refused [key hidden]"},
                    {"details", {{"routeState", "refused"}, {"refusal", "invalid_key"}, {"status", 422}}}}));
    // The key is echoed both as a value and as the name of a member, so masking the values alone
    // would not be enough.
    answerOnce("/api/fireflies-key/set", {{"json", {{"status", {{"key", kFirefliesKey}}}, {"check", {{kFirefliesKey, 1}}}}}});
    const ProgramRun echoed = runWithInput({"fireflies-key-set"}, kFirefliesKey);
    for (const ProgramRun* run : {&saved, &refused, &echoed}) {
        EXPECT_EQ(run->standardOutput.find(kFirefliesKey), std::string::npos) << run->standardOutput;
        EXPECT_EQ(run->standardError.find(kFirefliesKey), std::string::npos) << run->standardError;
    }
    EXPECT_EQ(json::parse(echoed.standardOutput)["details"]["status"]["key"], "[key hidden]");

    // A 404 with an empty body is read as a server without this route, and the details say which
    // version has it.
    answerOnce("/api/fireflies-key/set", {{"status", 404}, {"body", ""}});
    EXPECT_EQ(json::parse(runWithInput({"fireflies-key-set"}, kFirefliesKey).standardOutput)["details"],
              (json{{"routeState", "route_absent"}, {"needs", "6.47.0"}, {"what", "store a Fireflies key"}}));
}

// A key that is part of the mask itself is found again inside each mask written in its place.
TEST_F(FirefliesKeyCommands, AKeyInsideTheMaskIsMaskedOnce) {
    const std::string mask = "[key hidden]";
    // The mask has 12 characters, so lengths 8 to 12 give 5 + 4 + 3 + 2 + 1 = 15 possible keys.
    for (std::size_t length = 8; length <= mask.size(); ++length) {
        for (std::size_t start = 0; start + length <= mask.size(); ++start) {
            const std::string key = mask.substr(start, length);
            // Skips pieces that cannot arrive unchanged as a key. That is only " hidden]", which
            // trims to 7 characters; the other 14 are run.
            if (!firefliesKeyFromStdin(key) || *firefliesKeyFromStdin(key) != key) continue;
            // The key is echoed twice to show that every occurrence is replaced. If the written
            // mask were searched again, the key "key hidden" would turn "[key hidden]" into "[[key
            // hidden]]".
            answerOnce("/api/fireflies-key/set", {{"json", {{"status", {{"echo", key + " and " + key}}}}}});
            const ProgramRun run = runWithInput({"fireflies-key-set"}, key);
            ASSERT_EQ(run.exitStatus, 0) << key;
            EXPECT_EQ(json::parse(run.standardOutput)["details"]["status"]["echo"], mask + " and " + mask) << key;
        }
    }
}

TEST_F(FirefliesKeyCommands, SetRefusesAMissingOrMalformedKeyBeforeAnyCall) {
    // Bad input ends with exit status 1, unlike a server refusal, which replies ok. The empty
    // request log covers the health probe as well, so the key is checked before the server is
    // contacted at all.
    for (const std::string& input : {std::string(), std::string("1234567"), std::string("abcdefghij\nklmnopqrst"),
                                     std::string(4097, 'k')}) {
        const ProgramRun run = runWithInput({"fireflies-key-set"}, input);
        EXPECT_EQ(run.exitStatus, 1);
        EXPECT_EQ(json::parse(run.standardOutput)["message"],
                  "Paste your Fireflies API key. It arrives on stdin and is never shown again.");
    }
    EXPECT_TRUE(server.requests().empty());
}

TEST_F(FirefliesKeyCommands, CheckAndDeleteAnswerWithTheShortRefusal) {
    // The server's members are passed on in the details, with `routeState` added beside them.
    answerOnce("/api/fireflies-key/check", {{"json", {{"state", "rate_limited"}, {"checkedAt", "t"}}}});
    EXPECT_EQ(run({"fireflies-key-check"}),
              (json{{"ok", true},
                    {"message", "Fireflies is rate limiting this key"},
                    {"details", {{"state", "rate_limited"}, {"checkedAt", "t"}, {"routeState", "ready"}}}}));
    EXPECT_EQ(requestsTo("/api/fireflies-key/check")[0]["body"], "");
    // A state that is not text does not fail the command; it gets the general sentence.
    answerOnce("/api/fireflies-key/check", {{"json", {{"state", 3}}}});
    EXPECT_EQ(run({"fireflies-key-check"})["message"], "Fireflies key checked");
    // Here the error is plain text and becomes the `refusal` directly. The details carry no HTTP
    // status, whereas a refused set includes it.
    answerOnce("/api/fireflies-key/check", {{"status", 409}, {"json", {{"error", "advise_mode"}}}});
    EXPECT_EQ(run({"fireflies-key-check"})["details"], (json{{"routeState", "refused"}, {"refusal", "advise_mode"}}));

    answerOnce("/api/fireflies-key", {{"json", {{"status", "removed"}}}});
    EXPECT_EQ(run({"fireflies-key-delete"}),
              (json{{"ok", true}, {"message", "Key removed"}, {"details", {{"routeState", "ready"}, {"status", "removed"}}}}));
    EXPECT_EQ(requestsTo("/api/fireflies-key").back()["method"], "DELETE");
    // With no error in the answer to name the cause, the refusal falls back to "request_failed"
    // and the message shows the status number.
    answerOnce("/api/fireflies-key", {{"status", 500}});
    EXPECT_EQ(run({"fireflies-key-delete"}),
              (json{{"ok", true},
                    {"message", "Request failed (500)."},
                    {"details", {{"routeState", "refused"}, {"refusal", "request_failed"}}}}));
}

}  // namespace
