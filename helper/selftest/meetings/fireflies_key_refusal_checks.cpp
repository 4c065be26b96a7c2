/*
 * Checks what is accepted as a Fireflies key and what the user is told when the server refuses a
 * request. Input text is trimmed and then held to length and single-line rules before it counts as
 * a key. Server refusals are reduced to a code and a message, whatever shape the body has, and
 * each key check status maps to a sentence.
 */
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "meetings/sync/fireflies_key_commands.h"
#include "meetings/sync/merge_route.h"
#include "selftest/run/self_test_checks.h"
#include "selftest/run/self_test_run.h"

void firefliesKeyAndRefusalChecks(SelfTestRun& run) {
    run.expect([] { return firefliesKeyFromStdin("  mnpq7302rstv9146  \n") == "mnpq7302rstv9146"; },
               "a pasted key is trimmed of the whitespace a web-page copy carries");
    run.expect([] { return !firefliesKeyFromStdin(""); }, "an empty stdin is not a key");
    run.expect([] { return !firefliesKeyFromStdin("short"); }, "a key under 8 characters is refused");
    // Each line is ten characters long and would pass the length rule alone, so it is the newline
    // inside that causes the refusal.
    run.expect([] { return !firefliesKeyFromStdin("aaaaaaaaaa\nbbbbbbbbbb"); },
               "a multi-line paste is refused rather than sent with an embedded newline");
    run.expect([] { return !firefliesKeyFromStdin(std::string(4097, 'k')); },
               "a paste larger than the cap never becomes a request body");

    // The version appears both in the constant and in the sentence, so raising the requirement
    // means changing both expectations.
    run.expect(
        [] {
            return std::string(meetingMergeNeeds) == "6.47.0" &&
                   meetingMergeUpdateMessage() == "Update the Kiv server to 6.47.0";
        },
        "a 404 names the route's own requirement");
    run.expect(
        [] {
            const std::string words =
                "Your Kiv pipeline already brings in Fireflies meetings, so the server does not import them here.";
            const MergeRefusal refusal = mergeRouteRefusal(
                nlohmann::json{{"error", {{"code", "operations_pipeline_owns_fireflies"}, {"message", words}}}}, 409);
            return refusal.code == "operations_pipeline_owns_fireflies" && refusal.message == words;
        },
        "a refusal keeps both its code and the server's own words");
    // In this form "error" is a plain string rather than an object, and the string itself is the
    // code.
    run.expect(
        [] {
            return mergeRouteRefusal(nlohmann::json{{"error", "advise_mode"}}, 409).code == "advise_mode";
        },
        "the older flat error form still resolves to a code");
    // Without a body the code falls back to "request_failed", and the status, here 503, survives
    // only in the message.
    run.expect(
        [] {
            const MergeRefusal refusal = mergeRouteRefusal(std::nullopt, 503);
            return refusal.code == "request_failed" && refusal.message == "Request failed (503).";
        },
        "a body-less refusal still names its status");

    // Only a telling fragment of each sentence is compared, case included, so the wording around
    // it may change.
    const std::vector<std::pair<std::string, std::string>> sentences{
        {"ok", "accepted"},      {"invalid_key", "refused"}, {"rate_limited", "rate limiting"},
        {"vendor_down", "down"}, {"unreachable", "reached"}, {"not_configured", "No Fireflies key"}};
    // Named references, since clang 14 lets no lambda capture a structured binding.
    for (const auto& [status, fragment] : sentences) {
        const std::string& wanted = fragment;
        const std::string& checked = status;
        run.expect([&] { return firefliesCheckMessage(checked).find(wanted) != std::string::npos; },
                   "the " + status + " key check has its own sentence");
    }
}
