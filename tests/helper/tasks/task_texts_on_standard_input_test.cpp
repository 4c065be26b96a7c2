// The edited task text and finish line may come on standard input, where no process listing shows
// them and no argument limit or option rule applies; the option forms keep working.

#include <gtest/gtest.h>

#include "task_server_fixture.h"

namespace {

using nlohmann::json;

constexpr std::size_t kTaskInputBound = 1024 * 1024;

struct StandardInputCase {
    Arguments args;
    std::string standardInput;
    std::string body;
    std::string message;
};

TEST_F(TaskServerTest, WithoutTheirOptionTheTextAndFinishLineAreReadFromStandardInput) {
    const StandardInputCase cases[] = {
        // The text goes unchanged, leading blanks and a leading "--" included; the finish line is trimmed.
        {{"task-set-text", "--domain", "p", "--id", "a"},
         "  Call Ana \n",
         R"({"domain":"p","text":"  Call Ana \n"})",
         "Task updated"},
        {{"task-set-text", "--domain", "p", "--id", "a"},
         "--stage review",
         R"({"domain":"p","text":"--stage review"})",
         "Task updated"},
        {{"task-set-text", "--domain", "p", "--id", "a"},
         "caf\xC3\xA9 \xFF",
         "{\"domain\":\"p\",\"text\":\"caf\xC3\xA9 \xEF\xBF\xBD\"}",
         "Task updated"},
        {{"task-set-done-when", "--domain", "p", "--id", "a"},
         "  --sent to Ana\n",
         R"({"domain":"p","doneWhen":"--sent to Ana"})",
         "Finish line set"},
        {{"task-set-done-when", "--domain", "p", "--id", "a"},
         "",
         R"({"domain":"p","doneWhen":""})",
         "Finish line cleared"},
        {{"task-set-done-when", "--domain", "p", "--id", "a"},
         " \n\t",
         R"({"domain":"p","doneWhen":""})",
         "Finish line cleared"},
        // The option forms stay, and standard input is then left alone.
        {{"task-set-text", "--domain", "p", "--id", "a", "--text", "from option"},
         "from input",
         R"({"domain":"p","text":"from option"})",
         "Task updated"},
        {{"task-set-done-when", "--domain", "p", "--id", "a", "--done-when", "sent"},
         "from input",
         R"({"domain":"p","doneWhen":"sent"})",
         "Finish line set"},
        {{"task-set-done-when", "--domain", "p", "--id", "a", "--done-when", ""},
         "from input",
         R"({"domain":"p","doneWhen":""})",
         "Finish line cleared"},
    };
    for (const StandardInputCase& change : cases) {
        server.reset();
        answer("/api/tasks/a", {{"json", {{"task", {{"id", "a"}}}}}});
        const json reply = run(change.args, change.standardInput);
        EXPECT_EQ(reply["message"], change.message) << change.standardInput;
        EXPECT_EQ(onlyRequest()["body"], change.body) << change.standardInput;
    }
}

TEST_F(TaskServerTest, ATextOnStandardInputMustNotBeBlankNorPassTheInputBound) {
    const std::string bound(kTaskInputBound, 'x');
    const Arguments textChange{"task-set-text", "--domain", "p", "--id", "a"};
    const Arguments finishLine{"task-set-done-when", "--domain", "p", "--id", "a"};
    EXPECT_EQ(failure(textChange, ""), "missing task text");
    EXPECT_EQ(failure(textChange, " \n\t "), "missing task text");
    EXPECT_EQ(failure(textChange), "missing task text");
    EXPECT_EQ(failure(textChange, bound + "x"), "That task text is too long.");
    EXPECT_EQ(failure(finishLine, bound + "x"), "That finish line is too long.");
    // A flag without its value is a missing value, never an invitation to read the input.
    EXPECT_EQ(failure({"task-set-text", "--domain", "p", "--id", "a", "--text"}, "from input"), "missing task text");
    EXPECT_EQ(server.requests().size(), 0u);

    answer("/api/tasks/a", {{"json", {{"task", {{"id", "a"}}}}}});
    EXPECT_EQ(run(textChange, bound)["message"], "Task updated");
    const json sent = onlyRequest();
    EXPECT_EQ(json::parse(sent["body"].get<std::string>())["text"], bound);
}

}  // namespace
