// Held unrecognised audio: the --members parser, the summary line and the naming capability test as
// tables, then "voice-held-groups", "voice-held-discard" and "voice-enroll-ext" as the real helper
// against the fake server, with what each sent and every refusal that must send nothing.

#include "meeting_server_fixture.h"
#include "frame/helper_error.h"
#include "meetings/audio/held_voice_groups.h"

namespace {

using nlohmann::json;

// The refusals split in two. This text covers a value that is absent, does not parse, is not an
// array, is empty, or holds an element that is not an object. An array of objects with a bad field
// gets the other text.
constexpr const char* kHeldMembersShape = "--members must be a non-empty JSON array of { sessionId, chunkIndex }";
// A sessionId has to be a non-empty string without a slash, a backslash or two dots in a row. A
// single dot is fine, so "s.1" passes while "a..b" does not. A chunkIndex has to be a whole number
// from 0 up; the string "1", true and 1.5 are refused.
constexpr const char* kHeldMemberFields = "each member needs a sessionId and a non-negative chunkIndex";

// The message `heldMembersPayload` throws for `text`, or "" when it accepts it.
std::string heldMembersRefusal(const std::optional<std::string>& text) {
    try {
        // The returned array is dropped because only the throw matters here. An exception of
        // another type is not caught, so it fails the calling test instead of passing as a
        // refusal.
        heldMembersPayload(text);
        return "";
    } catch (const HelperError& error) {
        return error.what();
    }
}

TEST(HeldVoiceValues, MembersKeepFirstOccurrencesOfValidReferencesOnly) {
    // In the first row the second reference repeats g1 and 3, so three entries become two, and the
    // extra "note" does not make it a different sample. In the second row 2.0 counts as a whole
    // number. nlohmann compares 2.0 and 2 as equal, so that row proves acceptance, not which
    // number type is stored.
    const std::pair<std::string, json> accepted[] = {
        {R"([{"sessionId":"g1","chunkIndex":3},{"sessionId":"g1","chunkIndex":3,"note":"x"},)"
         R"({"sessionId":"g2","chunkIndex":0}])",
         {{{"sessionId", "g1"}, {"chunkIndex", 3}}, {{"sessionId", "g2"}, {"chunkIndex", 0}}}},
        {R"([{"sessionId":"g1","chunkIndex":2.0,"extra":{"a":1}}])", {{{"sessionId", "g1"}, {"chunkIndex", 2}}}},
        // Same session, another chunk: another sample.
        {R"([{"sessionId":"s.1","chunkIndex":1},{"sessionId":"s.1","chunkIndex":10}])",
         {{{"sessionId", "s.1"}, {"chunkIndex", 1}}, {{"sessionId", "s.1"}, {"chunkIndex", 10}}}},
    };
    // JSON arrays compare element by element, so this also fixes the order: members come out in
    // the order in which they first appear.
    for (const auto& [text, members] : accepted) EXPECT_EQ(heldMembersPayload(text), members) << text;

    // One bad element refuses the whole text: a valid member followed by 3 gives the shape
    // message, with no partial result. The row of 100 brackets is well-formed JSON, but its outer
    // array holds an array where an object is needed, so it gets the shape message too.
    const std::pair<std::optional<std::string>, std::string> refused[] = {
        {std::nullopt, kHeldMembersShape},
        {"[]", kHeldMembersShape},
        {"", kHeldMembersShape},
        {"{\"sessionId\":\"g1\",\"chunkIndex\":1}", kHeldMembersShape},
        {"[{\"sessionId\":\"g1\",\"chunkIndex\":1}, 3]", kHeldMembersShape},
        {"[{\"sessionId\":\"g1\",\"chunkIndex\":1}", kHeldMembersShape},
        {std::string(100, '[') + std::string(100, ']'), kHeldMembersShape},
        {R"([{"sessionId":"g1","chunkIndex":-1}])", kHeldMemberFields},
        {R"([{"sessionId":"../etc","chunkIndex":1}])", kHeldMemberFields},
        {R"([{"sessionId":"a..b","chunkIndex":1}])", kHeldMemberFields},
        {R"([{"sessionId":"a/b","chunkIndex":1}])", kHeldMemberFields},
        {R"([{"sessionId":"a\\b","chunkIndex":1}])", kHeldMemberFields},
        {R"([{"sessionId":"","chunkIndex":1}])", kHeldMemberFields},
        {R"([{"chunkIndex":1}])", kHeldMemberFields},
        {R"([{"sessionId":"g1"}])", kHeldMemberFields},
        {R"([{"sessionId":"g1","chunkIndex":"1"}])", kHeldMemberFields},
        {R"([{"sessionId":"g1","chunkIndex":1.5}])", kHeldMemberFields},
        {R"([{"sessionId":"g1","chunkIndex":true}])", kHeldMemberFields},
        {R"([{"sessionId":7,"chunkIndex":1}])", kHeldMemberFields},
        // A bad repeat is refused too, although its first occurrence was fine.
        {R"([{"sessionId":"g1","chunkIndex":1},{"sessionId":"g1","chunkIndex":1},{"sessionId":"g1","chunkIndex":-1}])",
         kHeldMemberFields},
    };
    for (const auto& [text, message] : refused)
        EXPECT_EQ(heldMembersRefusal(text), message) << text.value_or("(absent)");
}

TEST(HeldVoiceValues, SummaryNamesOnlyTheCountsAboveZero) {
    // Each row is voices, loose samples, still being read, then the expected text. Parts with a
    // count of 0 drop out and the rest are joined by a middle dot, so 2, 0, 1 gives two parts.
    // Voices and samples have a singular form, while the pending part reads the same for 1 and 12.
    // Three zeros give a sentence of their own.
    const std::tuple<std::int64_t, std::int64_t, std::int64_t, std::string> rows[] = {
        {3, 7, 0, "3 voices \u00B7 7 loose samples"},
        {0, 0, 0, "No unrecognized audio is being held."},
        {0, 0, 12, "12 still being read"},
        {1, 1, 0, "1 voice \u00B7 1 loose sample"},
        {2, 0, 1, "2 voices \u00B7 1 still being read"},
        {1, 5, 4, "1 voice \u00B7 5 loose samples \u00B7 4 still being read"},
    };
    for (const auto& [groups, loose, pending, summary] : rows)
        EXPECT_EQ(heldGroupsSummary(groups, loose, pending), summary);
}

TEST(HeldVoiceValues, NamingNeedsVersionOneWithPreviewApplyAndUndo) {
    const json full{{"version", 1}, {"preview", true}, {"apply", true}, {"undo", true}};
    // The function takes the whole server answer, not the capabilities object, so every case wraps
    // its value under "namingCapabilities".
    EXPECT_TRUE(heldNamingSupported({{"namingCapabilities", full}}));
    EXPECT_FALSE(heldNamingSupported(json::object()));
    json changed = full;
    changed.erase("undo");
    EXPECT_FALSE(heldNamingSupported({{"namingCapabilities", changed}}));
    // Types are strict and the version must match exactly: version 2 is refused just like the
    // string "1", and neither "true" nor 1 stands in for the boolean true.
    const std::pair<const char*, json> spoiled[] = {
        {"version", 2}, {"version", "1"}, {"preview", false}, {"apply", "true"}, {"undo", 1}};
    for (const auto& [key, value] : spoiled) {
        // Starting again from the full set keeps exactly one key wrong in each round. Without the
        // reset, an earlier bad value would hide a later one that was wrongly accepted.
        changed = full;
        changed[key] = value;
        EXPECT_FALSE(heldNamingSupported({{"namingCapabilities", changed}})) << key << " " << value.dump();
    }
    // A list that contains a complete capabilities object is still refused, because the value
    // itself has to be the object.
    EXPECT_FALSE(heldNamingSupported({{"namingCapabilities", json::array({full})}}));
}

class HeldVoiceCommands : public MeetingServerTest {
protected:
    // The decoded body of the last request to `path`.
    json heldSentBody(const std::string& path) const {
        // The fake server records a body as a string inside its own JSON record, hence the second
        // parse. At least one request to `path` must have been made, since back() on an empty
        // array is undefined.
        return json::parse(requestsTo(path).back()["body"].get<std::string>());
    }
};

TEST_F(HeldVoiceCommands, GroupsCopyTypedCountsAndPassGroupsThrough) {
    // "coherence" is there to show that fields inside a group reach the details unchanged.
    const json group{{"id", "v1"}, {"members", {{{"sessionId", "g1"}, {"chunkIndex", 0}}}}, {"coherence", 0.8}};
    const json capabilities{{"version", 1}, {"preview", true}, {"apply", true}, {"undo", true}};
    answerOnce("/api/voice/held-groups",
               {{"json", {{"groups", {group, group}}, {"loose", {{{"sessionId", "g2"}, {"chunkIndex", 4}}}},
                          {"pending", 2}, {"sessions", 3}, {"samples", 9}, {"embedded", 8}, {"unusable", 1},
                          {"speakerModel", false}, {"namingCapabilities", capabilities}}}});
    // The message is worked out from the lists and not from the server's totals: two entries in
    // groups, one in loose, and pending 2. The same group appears twice and still counts as two
    // voices, so groups are not merged. namingAvailable is added by the helper from the
    // capabilities.
    EXPECT_EQ(run({"voice-held-groups"}),
              (json{{"ok", true},
                    {"message", "2 voices \u00B7 1 loose sample \u00B7 2 still being read"},
                    {"details", {{"state", "ready"}, {"groups", {group, group}},
                                 {"loose", {{{"sessionId", "g2"}, {"chunkIndex", 4}}}}, {"pending", 2},
                                 {"sessions", 3}, {"samples", 9}, {"embedded", 8}, {"unusable", 1},
                                 {"speakerModel", false}, {"namingAvailable", true},
                                 {"namingCapabilities", capabilities}}}}));
    const json sent = requestsTo("/api/voice/held-groups");
    EXPECT_EQ(sent[0]["method"], "GET");
    EXPECT_EQ(sent[0]["headers"]["x-kiv-token"], kMeetingToken);

    // Every field here has a wrong type or is left out, and the command still succeeds with
    // defaults. The 1 among the groups empties the whole list, "4" and 1.5 become 0, and
    // speakerModel falls back to true. The capabilities value "v1" is passed on as it came, while
    // namingAvailable turns false.
    answerOnce("/api/voice/held-groups",
               {{"json", {{"groups", {group, 1}}, {"loose", "none"}, {"pending", "4"}, {"samples", 1.5},
                          {"speakerModel", "no"}, {"namingCapabilities", "v1"}}}});
    EXPECT_EQ(run({"voice-held-groups"}),
              (json{{"ok", true},
                    {"message", "No unrecognized audio is being held."},
                    {"details", {{"state", "ready"}, {"groups", json::array()}, {"loose", json::array()},
                                 {"pending", 0}, {"sessions", 0}, {"samples", 0}, {"embedded", 0}, {"unusable", 0},
                                 {"speakerModel", true}, {"namingAvailable", false}, {"namingCapabilities", "v1"}}}}));
    // Capabilities that are left out become an empty object, so a reader of the details finds the
    // key there in either case.
    answerOnce("/api/voice/held-groups", {{"json", json::object()}});
    EXPECT_EQ(run({"voice-held-groups"})["details"]["namingCapabilities"], json::object());
}

TEST_F(HeldVoiceCommands, GroupsOnAnOlderServerAskForTheUpdateAndOtherAnswersFail) {
    // A 404 from this route is not treated as an error: the reply is ok, with the state
    // "route_absent" and empty lists. Its details hold just these four keys, without the totals
    // that a ready answer carries.
    answerOnce("/api/voice/held-groups", {{"status", 404}, {"body", "Not Found"}});
    EXPECT_EQ(run({"voice-held-groups"}),
              (json{{"ok", true},
                    {"message", "Update the Kiv server to 6.46.0 or newer to group held voices."},
                    {"details", {{"state", "route_absent"}, {"groups", json::array()}, {"loose", json::array()},
                                 {"pending", 0}}}}));
    // The server's own error text is not shown for this command: "decoder busy" becomes "Request
    // failed (500)". A 200 whose body is an array fails in the same form, with 200 in the text.
    const std::pair<json, std::string> failures[] = {
        {{{"status", 500}, {"json", {{"error", "decoder busy"}}}}, "Request failed (500)"},
        {{{"json", json::array()}}, "Request failed (200)"},
        {{{"status", 401}}, "Unauthorized"},
        {{{"status", 403}}, "Unauthorized"},
        {{{"dropConnection", true}}, "Server stopped"},
    };
    for (const auto& [answer, message] : failures) {
        answerOnce("/api/voice/held-groups", answer);
        EXPECT_EQ(run({"voice-held-groups"}), (json{{"ok", false}, {"message", message}, {"details", json::object()}}))
            << answer.dump();
    }
}

TEST_F(HeldVoiceCommands, DiscardSendsEachSampleOnceWithTheConfirmation) {
    // The first two references name the same sample, and one carries a suggestion. The body
    // checked below holds two members with just their sessionId and chunkIndex.
    const std::string members =
        R"([{"sessionId":"g1","chunkIndex":3,"suggestion":{"name":"Ana"}},{"sessionId":"g1","chunkIndex":3},)"
        R"({"sessionId":"g2","chunkIndex":0}])";
    answerOnce("/api/voice/held-groups/discard", {{"json", {{"removed", 5}, {"missing", {{{"sessionId", "g9"}}}}}}});
    // The count in the message is the server's "removed", not the number of members sent: two go
    // out and the text says 5. "missing" is passed on as received, even though its entry has no
    // chunkIndex.
    EXPECT_EQ(run({"voice-held-discard", "--members", members}),
              (json{{"ok", true},
                    {"message", "Discarded 5 held sample(s)"},
                    {"details", {{"removed", 5}, {"missing", {{{"sessionId", "g9"}}}}}}}));
    const json sent = requestsTo("/api/voice/held-groups/discard").back();
    EXPECT_EQ(sent["method"], "POST");
    EXPECT_EQ(sent["headers"]["x-kiv-token"], kMeetingToken);
    // The helper adds "confirm" by itself; this command was run without a --confirm option.
    EXPECT_EQ(heldSentBody("/api/voice/held-groups/discard"),
              (json{{"members", {{{"sessionId", "g1"}, {"chunkIndex", 3}}, {{"sessionId", "g2"}, {"chunkIndex", 0}}}},
                    {"confirm", true}}));

    const std::string one = R"([{"sessionId":"g1","chunkIndex":0}])";
    // A message from the server replaces the built one. The string "2" is not read as a number, so
    // removed becomes 0, and a "missing" that is not a list becomes an empty one.
    answerOnce("/api/voice/held-groups/discard", {{"json", {{"message", "Gone"}, {"removed", "2"}, {"missing", "x"}}}});
    EXPECT_EQ(run({"voice-held-discard", "--members", one}),
              (json{{"ok", true}, {"message", "Gone"}, {"details", {{"removed", 0}, {"missing", json::array()}}}}));

    // A 404 without a "reason" asks for the update, even if it has an "error". For a refusal with
    // a JSON object the text is "error", then "message", then the bare status. A 500 whose body is
    // not JSON reads as "Server stopped".
    const std::pair<json, std::string> failures[] = {
        {{{"status", 404}, {"body", ""}}, "Update the Kiv server to 6.46.0 or newer to name held voices by group."},
        {{{"status", 404}, {"json", {{"error", "not held"}}}},
         "Update the Kiv server to 6.46.0 or newer to name held voices by group."},
        // A 404 with a reason is a refusal of these samples.
        {{{"status", 404}, {"json", {{"reason", "expired"}, {"error", "e"}, {"message", "m"}}}}, "e"},
        {{{"status", 404}, {"json", {{"reason", "expired"}, {"message", "m"}}}}, "m"},
        {{{"status", 404}, {"json", {{"reason", "expired"}}}}, "Request failed (404)"},
        {{{"status", 500}, {"body", "oops"}}, "Server stopped"},
        {{{"status", 409}, {"json", {{"message", "busy"}}}}, "busy"},
        {{{"status", 403}}, "Unauthorized"},
    };
    for (const auto& [answer, message] : failures) {
        answerOnce("/api/voice/held-groups/discard", answer);
        EXPECT_EQ(run({"voice-held-discard", "--members", one})["message"], message) << answer.dump();
    }
}

TEST_F(HeldVoiceCommands, DiscardWithBadMembersSendsNothing) {
    // In the fourth row the word after --members starts with two dashes, so it is not taken as the
    // value, and the good array further on is not picked up in its place.
    const Arguments refused[] = {
        {"voice-held-discard"},
        {"voice-held-discard", "--members"},
        {"voice-held-discard", "--members", "[]"},
        {"voice-held-discard", "--members", "--confirm", R"([{"sessionId":"g1","chunkIndex":0}])"},
        {"voice-held-discard", "--members", R"([{"sessionId":"../etc","chunkIndex":0}])"},
    };
    for (const Arguments& args : refused) {
        const json reply = run(args);
        EXPECT_EQ(reply["ok"], false);
        // Either refusal will do here, because the tables above already pin which text belongs to
        // which input. This test is about nothing being sent.
        EXPECT_TRUE(reply["message"] == kHeldMembersShape || reply["message"] == kHeldMemberFields) << reply.dump();
    }
    EXPECT_TRUE(requestsTo("/api/voice/held-groups/discard").empty());
}

TEST_F(HeldVoiceCommands, EnrollExtSendsTheNameAsTypedAndReportsNothingEnrolledAsNotOk) {
    answerOnce("/api/voice/enroll-ext", {{"json", {{"enrolled", 3}, {"totalChunks", 4}, {"message", "ignored"}}}});
    // The name " A" is two characters long with its space, so it passes the minimum and is not
    // trimmed. That is why the expected message has two blanks after "Enrolled". The server's own
    // message is not used once something was enrolled.
    EXPECT_EQ(run({"voice-enroll-ext", "--name", " A", "--session", "g1"}),
              (json{{"ok", true},
                    {"message", "Enrolled  A from 3 sample(s)"},
                    {"details", {{"enrolled", 3}, {"name", " A"}, {"sessionId", "g1"}, {"totalChunks", 4}}}}));
    const json sent = requestsTo("/api/voice/enroll-ext").back();
    EXPECT_EQ(sent["method"], "POST");
    EXPECT_EQ(json::parse(sent["body"].get<std::string>()), (json{{"name", " A"}, {"sessionId", "g1"}}));

    // Nothing enrolled: a reply the application shows, with exit status 0.
    const std::pair<json, std::string> empty[] = {
        {json::object(), "No usable audio in that session"},
        {{{"enrolled", 0}, {"message", "Too short"}}, "Too short"},
    };
    for (const auto& [answer, message] : empty) {
        answerOnce("/api/voice/enroll-ext", {{"json", answer}});
        // This goes through runHelper because the exit status is checked as well as the JSON
        // reply. An ok of false must still leave the status at 0 here.
        const ProgramRun program =
            runHelper({"voice-enroll-ext", "--name", "Ana", "--session", "g1"}, server.helperEnvironment(home));
        EXPECT_EQ(program.exitStatus, 0);
        EXPECT_EQ(json::parse(program.standardOutput),
                  (json{{"ok", false},
                        {"message", message},
                        {"details", {{"enrolled", 0}, {"name", "Ana"}, {"sessionId", "g1"}, {"totalChunks", 0}}}}));
    }

    // The order is the reverse of the discard command: "message" wins over "error". A 404 has no
    // update text here either; with an empty object it gives the bare status, and with an empty
    // body "Server stopped".
    const std::pair<json, std::string> failures[] = {
        {{{"status", 404}, {"json", {{"message", "m"}, {"error", "e"}}}}, "m"},
        {{{"status", 404}, {"json", {{"error", "e"}}}}, "e"},
        {{{"status", 404}, {"json", json::object()}}, "Request failed (404)"},
        {{{"status", 404}, {"body", ""}}, "Server stopped"},
        {{{"json", json::array()}}, "Server stopped"},
        {{{"status", 401}}, "Unauthorized"},
    };
    for (const auto& [answer, message] : failures) {
        answerOnce("/api/voice/enroll-ext", answer);
        EXPECT_EQ(run({"voice-enroll-ext", "--name", "Ana", "--session", "g1"})["message"], message) << answer.dump();
    }
}

TEST_F(HeldVoiceCommands, EnrollExtWithoutANameOrSessionSendsNothing) {
    // "A" is one character and is refused, where " A" in the test above is accepted. An option
    // word cannot serve as a session: "--session --confirm" counts as no session, just like an
    // empty one.
    const std::pair<Arguments, std::string> refused[] = {
        {{"voice-enroll-ext", "--name", "A", "--session", "g1"}, "--name is required (min 2 characters)"},
        {{"voice-enroll-ext", "--session", "g1"}, "--name is required (min 2 characters)"},
        // The name is free text: "--session" is the name, and no session is given.
        {{"voice-enroll-ext", "--name", "--session", "g1"},
         "--session is required; enrolling every held session as one person is not offered"},
        {{"voice-enroll-ext", "--name", "Ana"},
         "--session is required; enrolling every held session as one person is not offered"},
        {{"voice-enroll-ext", "--name", "Ana", "--session", ""},
         "--session is required; enrolling every held session as one person is not offered"},
        {{"voice-enroll-ext", "--name", "Ana", "--session", "--confirm"},
         "--session is required; enrolling every held session as one person is not offered"},
    };
    for (const auto& [args, message] : refused) EXPECT_EQ(run(args)["message"], message);
    EXPECT_TRUE(requestsTo("/api/voice/enroll-ext").empty());
}

}  // namespace
