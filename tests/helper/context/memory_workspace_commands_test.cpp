// The memory workspace, review, guardrails and owner profile commands run as the real helper
// against the fake server: input bounds, option checks, request bodies and reply messages.

#include "context_bridge_fixture.h"

namespace {

using nlohmann::json;

// Exercises the memory commands at their limits: the largest input that passes, the first one that
// fails, and the body or method that results. `objectOfBytes` builds JSON of an exact size for
// those limits, and `expectRefusedBeforeAnyRequest` shows that a refusal happens in the helper and
// not on the server. Guardrails and the owner profile use one route for reading and writing, and
// the presence of `--json` or `--name` decides which. Scripted replies stay in place between runs
// until the next `answer` for that route.
class MemoryWorkspaceCommands : public ContextBridgeTest {
protected:
    // A JSON object whose compact text is exactly `bytes` long.
    static std::string objectOfBytes(std::size_t bytes) {
        // The frame is 10 bytes long, so 16000 asks for 15990 letters of padding. `bytes` must be
        // at least 10, because the unsigned subtraction would wrap around below that.
        const std::string frame = R"({"pad":""})";
        return R"({"pad":")" + std::string(bytes - frame.size(), 'p') + R"("})";
    }

    // `input` is for the workspace command, which reads its request from there; the other commands
    // take everything from their options and leave it unset. The count is compared with its value
    // before the run, since earlier runs may have sent requests.
    void expectRefusedBeforeAnyRequest(const Arguments& args, const std::string& sentence,
                                       const std::optional<std::string>& input = std::nullopt) {
        const auto before = routeRequests().size();
        EXPECT_EQ(run(args, input)["message"], sentence) << args[0];
        EXPECT_EQ(routeRequests().size(), before) << args[0];
    }
};

}  // namespace

TEST_F(MemoryWorkspaceCommands, TheWorkspaceRequestIsBoundedAndMustBeAnObject) {
    answer("/api/context/memory/workspace", {{"json", {{"ok", true}}}});
    // 524288 is 512 * 1024, the last size accepted; one byte more is refused below.
    const std::string largest = objectOfBytes(524288);
    const json sent = run({"context-memory-workspace"}, largest);
    EXPECT_EQ(sent["message"], "Memory workspace");
    EXPECT_EQ(sent["details"], (json{{"ok", true}}));
    // Compared as text: the request is checked by the helper but forwarded byte for byte.
    EXPECT_EQ(requestsTo("/api/context/memory/workspace").back()["body"], largest);
    expectRefusedBeforeAnyRequest({"context-memory-workspace"}, "Workspace request exceeds 512 KiB",
                                  objectOfBytes(524289));
    // Valid JSON that is not an object has its own sentence, separate from the one for input that
    // does not parse, such as the empty text below.
    expectRefusedBeforeAnyRequest({"context-memory-workspace"}, "Invalid workspace request", "[1,2]");
    expectRefusedBeforeAnyRequest({"context-memory-workspace"}, "The workspace request is not valid JSON.", "");
    // A bare 404 means that the server has no such route. With an error code in its body, as in
    // the next answer, the route exists and the record was not found.
    answer("/api/context/memory/workspace", {{"status", 404}});
    EXPECT_EQ(run({"context-memory-workspace"}, "{}")["message"],
              "Memory workspace requires the matching Kiv server and pipeline.");
    answer("/api/context/memory/workspace", {{"status", 404}, {"json", {{"error", "record_not_found"}}}});
    EXPECT_EQ(run({"context-memory-workspace"}, "{}")["message"], "Not found (record_not_found).");
}

TEST_F(MemoryWorkspaceCommands, AReviewPostsTheVerdictOnTheTrimmedMemory) {
    answer("/api/context/memory/m1/review", {{"json", {{"pruned", true}}}});
    const json pruned = run({"context-memory-review", "--id", " m1 ", "--decision", "prune"});
    EXPECT_EQ(pruned["message"], "Memory pruned");
    // The id lost its blanks on the way into the path. The note is sent as an empty string, not
    // left out, when none was given.
    EXPECT_EQ(json::parse(requestsTo("/api/context/memory/m1/review").back()["body"].get<std::string>()),
              (json{{"decision", "prune"}, {"note", ""}}));
    // The reply still says `pruned`, yet the message reads "accepted": it follows the decision
    // that was sent.
    EXPECT_EQ(run({"context-memory-review", "--id", "m1", "--decision", "accept"})["message"], "Memory accepted");
    // The `not_owner` code replaces the server's "no" with a sentence that tells the user what to
    // do.
    answer("/api/context/memory/m1/review", {{"status", 409}, {"json", {{"error", "not_owner"}, {"message", "no"}}}});
    EXPECT_EQ(
        run({"context-memory-review", "--id", "m1", "--decision", "accept"})["message"],
        "Only the ingestion owner Mac can do this. Make this Mac the owner first, or open Kiv Control on the owner.");
    expectRefusedBeforeAnyRequest({"context-memory-review", "--id", "m1", "--decision", "Prune"},
                                  "--decision must be accept or prune");
    // 0x7F is the DEL control character, refused although the id is short enough.
    expectRefusedBeforeAnyRequest({"context-memory-review", "--id", "a\x7F", "--decision", "prune"},
                                  "--id must be a memory id of at most 200 characters");
    expectRefusedBeforeAnyRequest({"context-memory-review", "--id", ".", "--decision", "prune"},
                                  "The value of --id cannot be \".\" or \"..\".");
}

TEST_F(MemoryWorkspaceCommands, GuardrailsAreReadOrSavedFromABoundedObject) {
    answer("/api/context/memory-guardrails", {{"json", {{"max_per_day", 5}}}});
    const json read = run({"context-memory-guardrails"});
    EXPECT_EQ(read["message"], "Guardrails");
    EXPECT_EQ(requestsTo("/api/context/memory-guardrails").back()["method"], "GET");
    // The 16 KB of the message are 16000 bytes, not 16384: this size is saved and 16001 is refused
    // below.
    const std::string largest = objectOfBytes(16000);
    // The same command without `--json` was a GET above; giving the option turns it into a PUT
    // with the text unchanged.
    EXPECT_EQ(run({"context-memory-guardrails", "--json", largest})["message"], "Guardrails saved");
    const json saved = requestsTo("/api/context/memory-guardrails").back();
    EXPECT_EQ(saved["method"], "PUT");
    EXPECT_EQ(saved["body"], largest);
    const std::string sentence = "--json must be a JSON object of at most 16 KB";
    for (const std::string& value :
         {std::string("[1]"), std::string("null"), std::string("{nope"), objectOfBytes(16001)}) {
        expectRefusedBeforeAnyRequest({"context-memory-guardrails", "--json", value}, sentence);
    }
    // `--json` without a value must not fall back to reading, or a failed save would look like a
    // successful one.
    expectRefusedBeforeAnyRequest({"context-memory-guardrails", "--json"}, sentence);
}

TEST_F(MemoryWorkspaceCommands, ASweepSendsItsOptionsAndCountsWhatItDid) {
    // `applied` chooses the wording: when true the pruned count is shown, when missing the flagged
    // count. A reply without `run` counts as zeros and is not an error.
    const std::pair<json, std::string> replies[] = {
        {json{{"run", {{"applied", true}, {"pruned", 3}, {"scanned", 40}}}}, "Pruned 3 of 40 captured memories"},
        {json{{"run", {{"flagged", 5}, {"scanned", 40}}}}, "5 of 40 captured memories flagged"},
        {json::object(), "0 of 0 captured memories flagged"},
    };
    for (const auto& [reply, message] : replies) {
        answer("/api/context/memory-guardrails/run", {{"json", reply}});
        EXPECT_EQ(run({"context-memory-guardrails-run"})["message"], message);
    }
    // Without options only the default of 30 days is sent; `apply` and `llm` are left out of the
    // body, not sent as false.
    EXPECT_EQ(json::parse(requestsTo("/api/context/memory-guardrails/run").back()["body"].get<std::string>()),
              (json{{"days", 30}}));
    // 9999 days are cut to 3650. `--apply` is a bare flag that becomes true, while `--llm` needs a
    // word and keeps an explicit false.
    run({"context-memory-guardrails-run", "--days", "9999", "--apply", "--llm", "false"});
    EXPECT_EQ(json::parse(requestsTo("/api/context/memory-guardrails/run").back()["body"].get<std::string>()),
              (json{{"days", 3650}, {"apply", true}, {"llm", false}}));
    expectRefusedBeforeAnyRequest({"context-memory-guardrails-run", "--llm", "yes"}, "--llm must be true or false");
}

TEST_F(MemoryWorkspaceCommands, TheOwnerNameIsCountedUntrimmedAndTheExpectedOwnerMayBeNull) {
    answer("/api/context/profile/owner", {{"json", {{"owner_name", "Ana"}}}});
    EXPECT_EQ(run({"context-profile-owner"})["message"], "Owner profile");
    EXPECT_EQ(requestsTo("/api/context/profile/owner").back()["method"], "GET");
    const std::string longest(120, 'a');
    // 120 characters is the longest name accepted. An empty `--expected` is sent as null, which
    // differs from leaving the option out.
    EXPECT_EQ(run({"context-profile-owner", "--name", longest, "--expected", ""})["message"], "Owner profile");
    const json changed = requestsTo("/api/context/profile/owner").back();
    EXPECT_EQ(changed["method"], "POST");
    EXPECT_EQ(json::parse(changed["body"].get<std::string>()),
              (json{{"owner_name", longest}, {"expected_owner", nullptr}}));
    // The blanks around the name are kept in the body, and they count towards its length as well.
    run({"context-profile-owner", "--name", " Ana ", "--expected", "Bo"});
    EXPECT_EQ(json::parse(requestsTo("/api/context/profile/owner").back()["body"].get<std::string>()),
              (json{{"owner_name", " Ana "}, {"expected_owner", "Bo"}}));
    const std::string sentence = "Enter a name of 1 to 120 characters.";
    expectRefusedBeforeAnyRequest({"context-profile-owner", "--name", ""}, sentence);
    expectRefusedBeforeAnyRequest({"context-profile-owner", "--name", std::string(121, 'a')}, sentence);
    // `--name` without a value is refused; treating it as absent would turn an attempted change
    // into a read.
    expectRefusedBeforeAnyRequest({"context-profile-owner", "--name"}, sentence);
    answer("/api/context/profile/owner", {{"status", 404}});
    EXPECT_EQ(run({"context-profile-owner"})["message"],
              "Update the managed server to 6.45.1 or newer for this (/api/context/profile/owner is not there).");
}
