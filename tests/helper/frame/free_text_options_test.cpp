// Free text a person typed (a query, a note or name, a speaker's label, a folder path, a task's
// text) is taken whatever it begins with; identifiers keep the rule that a token beginning with
// "--" is the next option; positional arguments are never options.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "support/helper_reply.h"
#include "support/temp_home.h"
#include "support/unused_port.h"

namespace {

// Each free-text option given a value that begins with "--" is not answered as if the value were
// missing (the test home has no server, so the run ends later on).
TEST(FreeTextOptions, AValueThatBeginsWithTwoHyphensIsTakenAsTyped) {
    struct Case {
        Arguments args;
        std::string answerWithoutTheValue;
    };
    const std::string tooShortQuery = "--query must be at least 2 characters";
    const std::string tooShortSearch = "Type at least two characters to search.";
    const std::string nameRequired = "--name is required (min 2 characters)";
    const Case cases[] = {
        {{"meetings-library-search", "--query", "--budget"}, tooShortQuery},
        {{"context-memories-search", "--query", "--budget"}, tooShortQuery},
        {{"context-threads-search", "--query", "--budget"}, tooShortQuery},
        {{"claude-sessions-search", "--query", "--budget"}, tooShortQuery},
        {{"archive-search", "--q", "--budget"}, tooShortSearch},
        {{"archive-semantic", "--q", "--budget"}, tooShortSearch},
        {{"context-graph-ask", "--q", "--why now"}, "--q must be 3 to 400 characters"},
        {{"context-graph-search", "--query", "--budget"}, "--query must be 2 to 160 characters"},
        {{"context-graph-setup-sources", "--action", "add", "--path", "--notes"}, "--path must be 1 to 1000 characters"},
        {{"context-profile-owner", "--name", "--Ann"}, "Enter a name of 1 to 120 characters."},
        // Without a path the notes folders go to the suggested root.
        {{"create-context-folders", "--path", "--x"}, "Memory and Threads folders ready"},
        {{"task-set-text", "--domain", "work", "--id", "t1", "--text", "--x"}, "missing task text"},
        {{"meeting-relabel", "--session", "meet-1", "--from", "--Ext 2", "--to", "--Ada"},
         "--session, --from and --to are required"},
        {{"meeting-deattribute", "--session", "meet-1", "--from", "--Ext 2"}, "--session and --from are required"},
        {{"meeting-confirm", "--session", "meet-1", "--label", "--Ada"}, "--session and --label are required"},
        {{"voice-merge", "--into", "--Ada", "--from", "--Ext 2"}, "--into and --from are required"},
        {{"voice-enroll-ext", "--name", "--Ada", "--session", "m1"}, nameRequired},
        {{"voice-held-preview", "--name", "--Ada"}, nameRequired},
        {{"voice-held-enroll", "--name", "--Ada"}, nameRequired},
        {{"voice-held-apply", "--name", "--Ada"}, nameRequired},
        // Positional arguments are never options.
        {{"set-operations-dir", "--x"}, "missing operations directory"},
        {{"set-context-dir", "--x"}, "missing Kiv data directory"},
        {{"set-workdir", "--x"}, "missing work directory"},
        {{"set-transcription-tier", "--max"}, "missing transcription tier"},
    };
    TempHome home;
    Environment environment = home.environment();
    environment["KIV_CONTROL_TEST_API_PORT"] = std::to_string(unusedLoopbackPort());
    for (const auto& item : cases) {
        SCOPED_TRACE(item.args.front());
        const nlohmann::json reply = runHelperForReply(item.args, environment);
        EXPECT_NE(reply["message"], item.answerWithoutTheValue);
        EXPECT_EQ(reply["message"].get<std::string>().find("is not declared as free text"), std::string::npos)
            << "the command's row declares the option it reads as free text";
    }
    EXPECT_EQ(runHelperForReply({"install", "--workdir", "--x"}, environment)["message"],
              "Selected work folder does not exist.");
    EXPECT_EQ(runHelperForReply({"set-transcription-tier", "--max"}, environment)["message"],
              "Unknown transcription tier. Choose Balanced or Max.");
}

}  // namespace
