/*
 * Checks the per-section marks that activitySignalsProjection builds from nine optional source
 * replies. One fixture gives every source an answer, and small readers then take a value out by
 * section and key and compare both its JSON type and its content. The readers keep a missing key
 * apart from a key that holds JSON null, and the absence checks rely on that difference: a source
 * that did not answer must still leave its key in place, holding null. Two further checks cover
 * the wording of messages for a missing index and an unavailable graph.
 */
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "context/activity_signals_projection.h"
#include "context/context_bridge.h"
#include "context/context_sentences.h"
#include "selftest/fixtures/learning_status_fixtures.h"
#include "selftest/run/self_test_checks.h"
#include "selftest/run/self_test_entries.h"
#include "selftest/run/self_test_run.h"

namespace {

// Every source answering: two unrecognised voices, three stranded captures, one fence, three tasks
// (two due, two in the inbox) and the learning block of the learning-status checks.
nlohmann::json fullActivitySignals() {
    using nlohmann::json;
    // The arguments are positional: messages, voices, stranded count, meetings, learning,
    // memories, threads, fences, tasks. The newest message comes first, but the newest meeting and
    // memory come last, so taking a fixed position instead of the latest row would fail a check.
    // json::array is spelled out because nlohmann reads a brace list of string-led pairs as an
    // object.
    return activitySignalsProjection(
        json{{"messages", json::array({{{"timestamp", 1788000000000}}, {{"timestamp", 1787000000000}}})}},
        json{{"sessions", json::array({{{"sessionId", "a"}}, {{"sessionId", "b"}}})}}, json{{"strandedCount", 3}},
        json{{"meetings",
              json::array({{{"date", "2026-09-05"}, {"time", "14:00"}}, {{"date", "2026-09-06"}, {"time", "09:30"}}})}},
        json{{"learning", selfTestLearningStatusPayload()["learning"]}},
        json{{"items",
              json::array({{{"created_at", "2026-09-01T00:00:00Z"}}, {{"created_at", "2026-09-04T00:00:00Z"}}})}},
        json{{"threads", json::array({{{"last_seen", "2026-09-02"}}})}},
        json{{"fences", json::array({{{"target", "x"}}})}},
        json{{"tasks", json::array({{{"id", "t1"}, {"due", true}, {"section", "inbox"}},
                                    {{"id", "t2"}, {"due", false}, {"section", "inbox"}},
                                    {{"id", "t3"}, {"due", true}, {"section", "active"}}})}});
}

// The value under `key` in the mark of `section`; nothing when either is missing.
std::optional<nlohmann::json> activitySignal(const nlohmann::json& signals, const std::string& section,
                                             const std::string& key) {
    // In nlohmann, find by key on a value that is not an object returns end(), so a malformed
    // projection gives nothing here rather than throwing.
    const auto mark = signals.find(section);
    if (mark == signals.end() || !mark->is_object()) return std::nullopt;
    const auto value = mark->find(key);
    if (value == mark->end()) return std::nullopt;
    // Building in place copies the value straight into the optional, keeping json's own implicit
    // conversions out of the choice of constructor. A key that holds JSON null therefore comes
    // back as a filled optional with null inside, not as nullopt.
    return std::optional<nlohmann::json>(std::in_place, *value);
}

// The type test must come before get, which throws on a value of the wrong type. A floating 2.0 or
// the text "2" does not pass for 2.
bool activitySignalIsInteger(const std::optional<nlohmann::json>& value, std::int64_t expected) {
    return value && value->is_number_integer() && value->get<std::int64_t>() == expected;
}

// The string test guards get in the same way, so a null or numeric stamp fails the check without
// an exception.
bool activitySignalIsText(const std::optional<nlohmann::json>& value, const std::string& expected) {
    return value && value->is_string() && value->get<std::string>() == expected;
}

// True only when the key is present and holds null. A dropped section or key gives nullopt and
// fails.
bool activitySignalIsNull(const std::optional<nlohmann::json>& value) { return value && value->is_null(); }

}  // namespace

void activitySignalsChecks(SelfTestRun& run) {
    const nlohmann::json signals = fullActivitySignals();
    const auto signal = [&](const std::string& section, const std::string& key) {
        return activitySignal(signals, section, key);
    };
    run.expect([&] { return activitySignalIsInteger(signal("speakers", "needsYou"), 2); },
               "the Speakers number counts unrecognized sessions");
    // The fixture has two meeting rows but a strandedCount of 3, so the result 3 cannot come from
    // counting meetings.
    run.expect([&] { return activitySignalIsInteger(signal("meetings", "needsYou"), 3); },
               "the Meetings number is the stranded count");
    // The date outranks the time of day: 2026-09-06 at 09:30 is newer than 2026-09-05 at 14:00.
    // The two fields are joined with a T.
    run.expect([&] { return activitySignalIsText(signal("meetings", "newest"), "2026-09-06T09:30"); },
               "the Meetings stamp is the latest date and time");
    // The 5 comes from the shared learning-status payload, so a change to that fixture can break
    // this check.
    run.expect([&] { return activitySignalIsInteger(signal("memories", "needsYou"), 5); },
               "the Memories number is needs_you, not the SIQ dump");
    run.expect([&] { return activitySignalIsText(signal("memories", "newest"), "2026-09-04T00:00:00Z"); },
               "the Memories stamp is the latest created_at");
    // 1788000000000 ms is 1788000000 s, which is 2026-08-29 at 10:40 UTC. The other row is 1000000
    // s older and must lose.
    run.expect([&] { return activitySignalIsText(signal("messages", "newest"), "2026-08-29T10:40:00Z"); },
               "the Messages stamp converts epoch milliseconds");
    run.expect([&] { return activitySignalIsText(signal("threads", "newest"), "2026-09-02"); },
               "the Threads stamp is the latest last_seen");
    run.expect([&] { return activitySignalIsInteger(signal("sessions", "needsYou"), 1); },
               "the Sessions number counts fences");
    // Tasks t1 and t3 are due and t2 is not, which gives 2 whatever section they are in.
    run.expect([&] { return activitySignalIsInteger(signal("tasks", "needsYou"), 2); },
               "the Tasks number counts rows due today");
    run.expect(
        [&] {
            const auto inbox = signal("tasks", "inboxIDs");
            // Task t3 is left out because its section is active. Array equality also fixes the
            // order and rules out extra ids.
            return inbox && *inbox == nlohmann::json::array({"t1", "t2"});
        },
        "inbox ids ride along for the unseen count");
    // Meetings and memories each name two sources, joined by a middle dot, because their number
    // and their newest stamp come from different replies. These texts must match the projection
    // exactly.
    const std::vector<std::pair<std::string, std::string>> sources{
        {"messages", "recent-messages"},
        {"speakers", "voice-ext-audio"},
        {"meetings", "meeting-orphans \u00B7 meetings"},
        {"memories", "context-status \u00B7 context-memories"},
        {"threads", "context-threads"},
        {"sessions", "fences"},
        {"tasks", "tasks"}};
    // Named references, since clang 14 lets no lambda capture a structured binding.
    for (const auto& [sectionName, sourceName] : sources) {
        const auto& section = sectionName;
        const auto& source = sourceName;
        // The section is added to the message so that a failure tells which row of the table
        // broke.
        run.expect([&] { return activitySignalIsText(signal(section, "source"), source); },
                   "every mark names its helper source (" + section + ")");
    }
    // Only a fragment is searched for, so the rest of the sentence can be reworded without
    // breaking the check.
    run.expect(
        [] { return learningNotFoundMessage("index_missing", learningNeeds).find("Build it") != std::string::npos; },
        "a missing index points at Build index, not at an update or Doctor");
    run.expect([] { return contextUnavailableMessage("graph_unavailable", "NC").find("Doctor") == std::string::npos; },
               "an unavailable class never sends the user to a Doctor that cannot see it");
}

void activitySignalsAbsenceChecks(SelfTestRun& run) {
    // Only the fifth source, learning, answers. Its count of 121 is the sum of 1 pattern and 120
    // task proposals, and it has no needs_you, so the Memories number must be null rather than 121
    // or a part of it.
    const nlohmann::json learningOnly = activitySignalsProjection(
        std::nullopt, std::nullopt, std::nullopt, std::nullopt,
        nlohmann::json{
            {"learning",
             {{"available", true}, {"count", 121}, {"to_review", {{"patterns", 1}, {"task_proposals", 120}}}}}},
        std::nullopt, std::nullopt, std::nullopt, std::nullopt);
    run.expect([&] { return activitySignalIsNull(activitySignal(learningOnly, "memories", "needsYou")); },
               "SIQ to_review must not become the Memories chip");

    // All nine sources are absent, yet the projection must still return its sections with their
    // keys.
    const nlohmann::json quietSignals =
        activitySignalsProjection(std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                  std::nullopt, std::nullopt, std::nullopt);
    const auto quiet = [&](const std::string& section, const std::string& key) {
        return activitySignal(quietSignals, section, key);
    };
    run.expect(
        [&] {
            // Zero would claim that nothing needs the user, while null says that the number is
            // unknown. A section left out altogether fails as well, because the reader then
            // returns nullopt.
            return activitySignalIsNull(quiet("speakers", "needsYou")) &&
                   activitySignalIsNull(quiet("tasks", "needsYou")) &&
                   activitySignalIsNull(quiet("sessions", "needsYou"));
        },
        "an absent source is NSNull, not zero");
    run.expect(
        [&] {
            return activitySignalIsNull(quiet("messages", "newest")) &&
                   activitySignalIsNull(quiet("memories", "newest"));
        },
        "no rows, no newest stamp");

    const nlohmann::json signals = fullActivitySignals();
    run.expect(
        [&] {
            // The first half ties the projected legend to the shared constant, and the second
            // keeps the word Number in that constant.
            return textEntryIs(signals, "legend", activitySignalsLegend) &&
                   std::string(activitySignalsLegend).find("Number") != std::string::npos;
        },
        "the legend line ships with the signals");
}
