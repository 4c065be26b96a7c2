// "domains", "set-domains" and the three morning brief commands against the fake server: what each
// sends, what each passes on, its messages and its refusals.

#include <gtest/gtest.h>

#include "task_server_fixture.h"
#include "tasks/morning_brief_commands.h"
#include "support/helper_error_text.h"

namespace {

using nlohmann::json;

// The helper adds the count itself and picks its message by whether a usable list came back.
TEST_F(TaskServerTest, DomainsPassesOnAnArrayOfObjectsOnly) {
    const json personal{{"name", "personal"}, {"label", "Personal"}, {"abbr", "P"}};
    answer("/api/domains", {{"json", {{"domains", {personal}}, {"gate", {{"ready", true}}}}}});
    EXPECT_EQ(run({"domains"}), (json{{"ok", true},
                                      {"message", "Domains ready"},
                                      {"details", {{"domains", {personal}}, {"count", 1}, {"gate", {{"ready", true}}}}}}));
    // One item that is not an object discards the whole list: an object and "work" give a count of
    // 0, not 1. The absent gate is reported as null, so the key is there either way.
    answer("/api/domains", {{"json", {{"domains", {personal, "work"}}}}});
    EXPECT_EQ(run({"domains"}), (json{{"ok", true},
                                      {"message", "No domains"},
                                      {"details", {{"domains", json::array()}, {"count", 0}, {"gate", nullptr}}}}));
    // A bare array is refused even though it holds a valid domain, because the list must sit under
    // "domains" in an object. The message still carries the status, here 200.
    answer("/api/domains", {{"json", json::array({personal})}});
    EXPECT_EQ(failure({"domains"}), "The server could not list domains (HTTP 200).");
    answer("/api/domains", {{"status", 404}});
    EXPECT_EQ(failure({"domains"}), "Update the managed server to 6.44.2 or newer for this (/api/domains is not there).");
}

// A domain's name is free text: a name that begins with "--" is sent as typed, never read as an option.
TEST_F(TaskServerTest, SetDomainsSendsEveryNamedValueAsGivenWhateverItBeginsWith) {
    answer("/api/domains", {{"method", "PUT"}, {"json", {{"domains", {{{"name", "personal"}}}}}}});
    // Each "--name" takes the next argument as its value, whatever that is, and a last one with
    // nothing after it is dropped. With "--name --name --name home" the first takes the second and
    // the third takes "home", giving two names. Duplicates, blanks and outer spaces are kept, and
    // no names at all sends an empty list.
    const std::pair<Arguments, std::string> cases[] = {
        {{"set-domains"}, R"({"domains":[]})"},
        {{"set-domains", "--name"}, R"({"domains":[]})"},
        {{"set-domains", "--name", "personal", "--name", "personal"}, R"({"domains":["personal","personal"]})"},
        {{"set-domains", "--name", "", "--name", " work "}, R"({"domains":[""," work "]})"},
        {{"set-domains", "--name", "--name", "home"}, R"({"domains":["--name"]})"},
        {{"set-domains", "--name", "--name", "--name", "home"}, R"({"domains":["--name","home"]})"},
        {{"set-domains", "--name", "--confirm", "--name"}, R"({"domains":["--confirm"]})"},
    };
    for (const auto& [args, body] : cases) {
        // The reset comes before the answer is set up again, so that onlyRequest() below looks at
        // the request of this case alone.
        server.reset();
        answer("/api/domains", {{"method", "PUT"}, {"json", {{"domains", {{{"name", "personal"}}}}}}});
        const json reply = run(args);
        EXPECT_EQ(reply["message"], "Domains saved");
        // The answer has no "configured" key, and the reply fills in an empty array. An explicit
        // null is different: the case after the loop shows it passed on as null.
        EXPECT_EQ(reply["details"], (json{{"domains", {{{"name", "personal"}}}}, {"configured", json::array()}}));
        const json sent = onlyRequest();
        EXPECT_EQ(sent["method"], "PUT");
        // The expected body is text, so the compact form without spaces is checked along with the
        // names and their order.
        EXPECT_EQ(sent["body"], body) << json(args).dump();
    }
    answer("/api/domains", {{"method", "PUT"}, {"json", {{"configured", nullptr}}}});
    EXPECT_EQ(run({"set-domains"})["details"], (json{{"domains", json::array()}, {"configured", nullptr}}));
    // A message in the server's error body is shown as it is. The status 500 below has none, so
    // the helper's own sentence with the status is used.
    answer("/api/domains", {{"method", "PUT"}, {"status", 409}, {"json", {{"error", {{"message", "Domains are locked."}}}}}});
    EXPECT_EQ(failure({"set-domains"}), "Domains are locked.");
    answer("/api/domains", {{"method", "PUT"}, {"status", 500}});
    EXPECT_EQ(failure({"set-domains"}), "The server could not save domains (HTTP 500).");
}

TEST(MorningBriefChange, AcceptsAJSONObjectOfAtMost64000BytesUnchanged) {
    // The text around the filler is 14 bytes, 12 for {"closing":" and 2 for the closing quote and
    // brace, so 63986 filler letters bring the whole to exactly 64000.
    const std::string padded = R"({"closing":")" + std::string(64000 - 14, 'x') + "\"}";
    ASSERT_EQ(padded.size(), 64000u);
    EXPECT_EQ(checkedMorningBriefChange(padded), padded);
    // The uneven spaces and the newline must survive, which they would not if the text were parsed
    // and written out again.
    const std::string spaced = "{ \"time\" : \"06:30\",\n  \"enabled\":true }";
    EXPECT_EQ(checkedMorningBriefChange(spaced), spaced);
    // One trailing space makes 64001 bytes. The JSON is still valid, so only the size can cause
    // this refusal.
    EXPECT_EQ(helperErrorOf([&] { checkedMorningBriefChange(padded + " "); }), "That morning brief change is too large.");
    // Empty input, valid JSON of other kinds, an unclosed object and an object followed by stray
    // text all end in the same message.
    for (const std::string input : {"", "[]", "42", "null", "{", "\"text\"", "{\"a\":1} x"}) {
        EXPECT_EQ(helperErrorOf([&] { checkedMorningBriefChange(input); }),
                  "The morning brief change was not a JSON object.")
            << input;
    }
}

TEST_F(TaskServerTest, SetMorningBriefSendsTheInputVerbatimAndNamesTheTimeOrOff) {
    const std::string change = "{ \"time\" : \"06:30\",\n  \"enabled\":true }";
    // Only a real false counts as off: the string "no" still gives the "set for" message. A
    // missing time, or a missing config, falls back to 07:00 in the message, while the details
    // stay as the server sent them.
    const std::pair<json, std::string> cases[] = {
        {{{"config", {{"enabled", true}, {"time", "06:30"}}}}, "Morning brief set for 06:30"},
        {{{"config", {{"enabled", false}, {"time", "06:30"}}}}, "Morning brief off"},
        {{{"config", {{"enabled", "no"}}}}, "Morning brief set for 07:00"},
        {json::object(), "Morning brief set for 07:00"},
    };
    for (const auto& [body, message] : cases) {
        server.reset();
        answer("/api/morning-brief", {{"method", "PUT"}, {"json", body}});
        const json reply = run({"set-morning-brief"}, change);
        EXPECT_EQ(reply["message"], message);
        EXPECT_EQ(reply["details"], body);
        EXPECT_EQ(onlyRequest()["body"], change);
    }
    // Spaces alone are no JSON object either, so getting the size message shows that the length is
    // checked before the parsing.
    EXPECT_EQ(failure({"set-morning-brief"}, std::string(64001, ' ')), "That morning brief change is too large.");
    EXPECT_EQ(failure({"set-morning-brief"}, "[]"), "The morning brief change was not a JSON object.");
    // An empty object passes the local check and reaches the server, so this refusal comes from
    // the status 400.
    answer("/api/morning-brief", {{"method", "PUT"}, {"status", 400}});
    EXPECT_EQ(failure({"set-morning-brief"}, "{}"), "The server rejected the morning brief change (HTTP 400).");
}

TEST_F(TaskServerTest, TheBriefIsReadAndRunWithTheServersNumber) {
    const json settings{{"config", {{"time", "07:00"}, {"timezone", "UTC"}}}, {"catalog", json::array()}};
    answer("/api/morning-brief", {{"json", settings}});
    EXPECT_EQ(run({"morning-brief"}), (json{{"ok", true}, {"message", "Morning brief settings"}, {"details", settings}}));

    // The number appears only when globalMsgNum is a JSON number: 41 gives "#41", while the string
    // "41" or no value leaves it out. The body goes into the details unchanged in each case.
    const std::pair<json, std::string> runs[] = {
        {{{"run", {{"globalMsgNum", 41}}}}, "Brief running as #41. It lands in the inbox when it finishes."},
        {{{"run", {{"globalMsgNum", "41"}}}}, "Brief running. It lands in the inbox when it finishes."},
        {{{"run", json::object()}}, "Brief running. It lands in the inbox when it finishes."},
    };
    for (const auto& [body, message] : runs) {
        answer("/api/morning-brief/run", {{"status", 202}, {"json", body}});
        EXPECT_EQ(run({"run-morning-brief"}), (json{{"ok", true}, {"message", message}, {"details", body}}));
    }
    // The same body that worked with status 202 fails with 200, so the status decides whether the
    // brief counts as started.
    answer("/api/morning-brief/run", {{"json", {{"run", {{"globalMsgNum", 41}}}}}});
    EXPECT_EQ(failure({"run-morning-brief"}), "The brief could not be started (HTTP 200).");
    answer("/api/morning-brief", {{"status", 500}, {"json", {{"error", {{"message", "Brief store unreadable."}}}}}});
    EXPECT_EQ(failure({"morning-brief"}), "Brief store unreadable.");
    answer("/api/morning-brief", {{"status", 500}});
    EXPECT_EQ(failure({"morning-brief"}), "The server could not read the morning brief settings (HTTP 500).");
    // Both paths answer 404, so the loop can run either command, and both must give the same
    // advice to update.
    for (const std::string command : {"morning-brief", "run-morning-brief"}) {
        answer("/api/morning-brief", {{"status", 404}});
        answer("/api/morning-brief/run", {{"status", 404}});
        EXPECT_EQ(failure({command}), "Update the managed server to 6.43.0 or newer to use the Morning brief.");
    }
}

}  // namespace
