// The reply lines the control panel's domains and morning brief cards and the Tasks section read,
// as the built helper prints them for a server's answers. The lines are kept in tests/fixtures, where the application's
// controller tests load them, so both sides agree on one real reply. To write them again after a
// deliberate change, run this test with KIV_WRITE_GOLDEN_REPLIES=1 and commit the files.

#include <gtest/gtest.h>

#include <cstdlib>

#include "task_server_fixture.h"
#include "support/build_tree.h"

namespace {

using nlohmann::json;

// The last domain has only a name and a count of zero, so the kept reply also covers a domain
// without label or abbreviation. In these nested braces the library makes an object of a list
// whose items are all pairs starting with a string, and an array of other lists, so one brace
// level more or less changes the shape.
const json kGoldenDomainsAnswer{
    {"domains",
     {{{"name", "personal"}, {"label", "Personal"}, {"abbr", "P"}, {"taskCount", 4}},
      {{"name", "client-work"}, {"label", "Client Work"}, {"abbr", "CW"}, {"taskCount", 2}},
      {{"name", "garden_club"}, {"taskCount", 0}}}},
    {"gate", {{"ready", true}}},
};

// A scheduled task, a task with its text, stage and finish line, one listed twice and a done one.
const json kGoldenTasksAnswer{
    {"tasks",
     {{{"id", "t-ana"},
       {"ref", "T12"},
       {"domain", "client-work"},
       {"title", "Call Ana"},
       {"column", "scheduled"},
       {"section", "inbox"},
       {"runAt", "2026-12-18 09:05"}},
      {{"id", "t-lease"},
       {"domain", "personal"},
       {"title", "Lease"},
       {"column", "today"},
       {"text", "  Read the lease\nand sign it"},
       {"stage", "review"},
       {"doneWhen", "Signed copy sent"},
       {"checked", false},
       {"due", true}},
      {{"id", "t-tax"}, {"domain", "personal"}, {"title", "Tax"}, {"column", "other"}},
      {{"id", "t-tax"}, {"domain", "personal"}, {"title", "Tax"}, {"column", "other"}, {"missed", true}},
      {{"id", "t-old"}, {"domain", "personal"}, {"title", "Old"}, {"column", "done"}}}},
};

// The parts agree with one another: 07:30 in Berlin is 06:30 UTC in December, which is the hour in
// nextRunAt and firedAt. The calendar source is the sparse case: switched off with empty options,
// without options in the source list, and missing in both the run and the coverage. Keep these in
// step when changing a value, then write the fixture again.
const json kGoldenBriefAnswer{
    {"config",
     {{"enabled", true},
      {"time", "07:30"},
      {"timezone", "Europe/Berlin"},
      {"days", {1, 2, 3, 4, 5}},
      {"model", "sonnet"},
      {"sources",
       {{{"id", "weather"}, {"enabled", true}, {"options", {{"city", "Berlin"}}}},
        {{"id", "tasks"}, {"enabled", true}, {"options", {{"limit", 5}}}},
        {{"id", "calendar"}, {"enabled", false}, {"options", json::object()}}}},
      {"closingInstruction", "End with one line on what matters most today."},
      {"updatedAt", "2026-12-17T18:04:11Z"}}},
    {"sources",
     {{{"id", "weather"},
       {"label", "Weather"},
       {"description", "Today's forecast for one place."},
       {"options", {{"city", {{"type", "text"}, {"label", "City"}, {"placeholder", "Berlin"}}}}}},
      {{"id", "tasks"},
       {"label", "Tasks"},
       {"description", "Open tasks due today."},
       {"options", {{"limit", {{"type", "number"}, {"label", "Tasks"}, {"min", 1}, {"max", 10}, {"default", 5}}}}}},
      {{"id", "calendar"}, {"label", "Calendar"}, {"description", "Today's meetings."}}}},
    {"status", {{"gate", "ready"}, {"nextRunAt", "2026-12-18T06:30:00Z"}, {"serverTimezone", "Europe/Berlin"}}},
    {"runs",
     {{{"id", "run_1734502200"},
       {"trigger", "scheduled"},
       {"firedAt", "2026-12-17T06:30:00Z"},
       {"status", "completed"},
       {"globalMsgNum", 41},
       {"preview", "Clear skies, 3 tasks due, no meetings before noon."},
       {"sections",
        {{{"id", "weather"}, {"label", "Weather"}, {"state", "present"}},
         {{"id", "tasks"}, {"label", "Tasks"}, {"state", "present"}},
         {{"id", "calendar"}, {"label", "Calendar"}, {"state", "missing"}}}}}}},
    {"coverage",
     {{"sources",
       {{{"id", "weather"}, {"state", "runtime"}, {"summary", "Forecast from the server's weather service."}},
        {{"id", "calendar"}, {"state", "missing"}, {"summary", "No calendar is connected."}}}}}},
};

// One row of the test: the helper runs with args, the fake server gives answer at path, and the
// output belongs in the file named by fixture.
struct GoldenReply {
    const char* fixture;
    Arguments args;
    const char* path;
    json answer;
};

// Output is compared as whole text, not as parsed JSON, so a change in key order, spacing or the
// final line ending fails here too.
TEST_F(TaskServerTest, TheCardsGoldenRepliesAreWhatTheHelperPrints) {
    const GoldenReply replies[] = {
        {"domains-golden.json", {"domains"}, "/api/domains", kGoldenDomainsAnswer},
        {"morning-brief-golden.json", {"morning-brief"}, "/api/morning-brief", kGoldenBriefAnswer},
        {"tasks-golden.json", {"tasks", "--limit", "30"}, "/api/tasks", kGoldenTasksAnswer},
    };
    // Only the presence of the variable counts, so setting it to 0 also turns writing on.
    const bool writing = std::getenv("KIV_WRITE_GOLDEN_REPLIES") != nullptr;
    for (const GoldenReply& golden : replies) {
        answer(golden.path, {{"json", golden.answer}});
        const ProgramRun program = runHelper(golden.args, server.helperEnvironment(home));
        // This has to stop the test before the write below, or the output of a failed run could
        // replace a good fixture.
        ASSERT_EQ(program.exitStatus, 0) << program.standardOutput;
        const std::filesystem::path fixture = std::filesystem::path(kiv_build::fixturesFolder) / golden.fixture;
        // In writing mode the comparison below reads back what was just written, so it no longer
        // checks against the earlier reply. The difference in the fixture files then shows what
        // changed.
        if (writing) writeFile(fixture, program.standardOutput);
        // A mismatch does not end the loop, so one run names each fixture that differs.
        EXPECT_EQ(program.standardOutput, readFile(fixture)) << golden.fixture;
    }
}

}  // namespace
