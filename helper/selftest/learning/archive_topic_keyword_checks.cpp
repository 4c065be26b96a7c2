/*
 * Runs the topic and keyword search of archived chats against small fixed chats. The three-message
 * stroller chat serves both: its topic is worked out once and read by several checks, and its
 * words are then counted by the search. The second chat opens like the first, which tests that the
 * topic does not rest on the opening.
 */
#include <nlohmann/json.hpp>
#include <string>

#include "http/http_message_rules.h"
#include "meetings/archive/archive_matching.h"
#include "meetings/archive/archive_topic.h"
#include "selftest/run/self_test_checks.h"
#include "selftest/run/self_test_run.h"

namespace {

bool archiveTextContains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

}  // namespace

void archiveTopicAndKeywordChecks(SelfTestRun& run) {
    // The counts below rest on the repeats here: stroller stands twice in the first message and
    // once in the last, Thule once in each of those, and portal three times in the assistant's
    // reply alone.
    const nlohmann::json stroller = nlohmann::json::array(
        {{{"role", "user"},
          {"content",
           "Alright, I want you to look at the stroller tire. "
           "The stroller wheel is flat and the Thule warranty might cover it."}},
         {{"role", "assistant"},
          {"content",
           "I can draft that. The warranty portal wants a "
           "receipt, the portal also wants photos, and the portal confirms in a day."}},
         {{"role", "user"}, {"content", "Yes, send the Thule warranty email about the stroller."}}});
    const std::string strollerTopic = archiveChatTopic(stroller);
    run.expect([&] { return archiveTextContains(strollerTopic, "stroller"); },
               "the topic must surface what the chat was about, got: " + strollerTopic);
    run.expect(
        [&] { return !archiveTextContains(strollerTopic, "alright") && !archiveTextContains(strollerTopic, "want"); },
        "filler must not become a topic: " + strollerTopic);
    // portal is said as often as stroller, three times each, so frequency over the whole chat
    // could not keep it out; the role has to.
    run.expect([&] { return !archiveTextContains(strollerTopic, "portal"); },
               "the topic reads the USER's words, not the assistant's: " + strollerTopic);

    const nlohmann::json briefing = nlohmann::json::array({{{"role", "user"},
                                                            {"content",
                                                             "Alright, I want you to run the good morning skill "
                                                             "and give me the calendar briefing for today."}}});
    const std::string briefingTopic = archiveChatTopic(briefing);
    run.expect([&] { return briefingTopic != strollerTopic; }, "chats with the same opening must get different topics");
    run.expect([] { return archiveChatTopic(nlohmann::json::array()).empty(); },
               "an empty chat has no topic to invent");

    const ArchiveChatMatch thule = archiveChatMatches(stroller, "thule");
    run.expect([&] { return thule.count == 2; },
               "both Thule mentions must be counted, got " + std::to_string(thule.count));
    // The snippet is lowercased first because the chat writes Thule with a capital.
    run.expect([&] { return archiveTextContains(lowercaseASCII(thule.snippet), "thule"); },
               "the snippet must show why the chat matched");
    run.expect([&] { return archiveChatMatches(stroller, "STROLLER").count == 3; },
               "search is case-insensitive and counts every occurrence, both roles");
    run.expect([&] { return archiveChatMatches(stroller, "helicopter").count == 0; },
               "a term that is absent must not match");
    // A plain text search finds an empty string at every position, so the empty query needs its
    // own answer of zero.
    run.expect([&] { return archiveChatMatches(stroller, "").count == 0; },
               "an empty query matches nothing rather than everything");
}
