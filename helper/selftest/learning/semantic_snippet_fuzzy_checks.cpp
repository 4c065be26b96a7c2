/*
 * Pins the text rules around the semantic search of the meeting archive, from the model's reply to
 * the words a query may match. The first checks take a JSON array out of a free-form reply and
 * hold the model and daily cap to their limits. The next ones clean a snippet cut out of raw JSON,
 * and the last ones cover typo-tolerant matching and the edit distance with its budget.
 */
#include <string>
#include <vector>

#include "meetings/archive/archive_matching.h"
#include "meetings/archive/archive_text.h"
#include "meetings/archive/semantic_prompt.h"
#include "meetings/archive/semantic_search_ledger.h"
#include "selftest/run/self_test_checks.h"
#include "selftest/run/self_test_run.h"
#include "text/unicode_text.h"

void semanticReplySnippetAndFuzzyChecks(SelfTestRun& run) {
    run.expect(
        [] { return firstJSONArray("```json\n[{\"date\":\"2026-08-30\"}]\n```") == R"([{"date":"2026-08-30"}])"; },
        "a fenced reply must yield its array");
    run.expect([] { return firstJSONArray("[]\n\nNone of the days relate to that.") == "[]"; },
               "trailing prose after the array must be ignored");
    run.expect([] { return !firstJSONArray("I could not answer"); },
               "a reply with no array must parse as no array, not as a crash");
    // Stopping at the first closing bracket would return [{"a":[1,2] and lose the last two
    // characters.
    run.expect([] { return firstJSONArray(R"([{"a":[1,2]}])") == R"([{"a":[1,2]}])"; },
               "a nested array must not end the scan early");
    run.expect([] { return std::string(semanticModel).find("haiku") != std::string::npos; },
               "the model must stay pinned to haiku; an unpinned claude -p can resolve to Opus");
    // Accepts 1 to 100; a cap of zero would turn the search off and fails too.
    run.expect([] { return semanticDailyCap > 0 && semanticDailyCap <= 100; },
               "the daily cap must exist and stay small");

    // A fragment cut from the middle of a JSON record: it has no opening brace, and its last
    // string is never closed, so a JSON parser could not read it.
    const std::string raw = std::string(R"("sessionId": "f5ce4bee", "exchanges": [ { "role": "user", )") +
                            R"("content": "Alright, so our stroller, the inner wall of the tire)";
    const std::string cleaned = cleanedSnippet(raw);
    // Searching backwards from position 0 can only match at the very start, which makes this a
    // prefix test.
    run.expect([&] { return cleaned.rfind("Alright, so our stroller", 0) == 0; },
               "the snippet must start at the human sentence, got: " + cleaned);
    for (const std::string marker : {"sessionId", "exchanges", "role\":", "{", "["}) {
        run.expect([&] { return cleaned.find(marker) == std::string::npos; },
                   "JSON debris survived snippet cleaning: " + marker + " in " + cleaned);
    }
    run.expect([] { return cleanedSnippet("plain prose with no json") == "plain prose with no json"; },
               "a clean snippet must pass through untouched");

    run.expect([] { return fuzzyMatches("the thule urban glide double", "thulle"); },
               "a single-typo query must still find the word");
    run.expect([] { return fuzzyMatches("we compared thule and bob", "thule"); }, "an exact word must still match");
    run.expect([] { return !fuzzyMatches("the stroller has a flat tire", "helicopter"); },
               "an unrelated word must not fuzzy-match");
    // One substitution turns "cat" into "bat", the same distance that lets "thulle" find "thule"
    // above, so word length has to decide.
    run.expect([] { return !fuzzyMatches("the cat sat", "bat"); },
               "short words must not fuzz: every three-letter word is one edit from another");
    run.expect([] { return fuzzyMatches("the cat sat", "cat"); }, "an exact short word must still match");
    run.expect([] { return fuzzyMatches("psi readings", "psi"); },
               "an exact short query must match once case is folded");
    run.expect([] { return !fuzzyMatches("PSI readings", "psi"); },
               "fuzzyMatches does not fold case itself; callers must");
    // Dropping one "l" from "thulle" gives "thule". The budget of 2 leaves room, so the exact
    // distance must come back.
    run.expect([] { return editDistance(unicode_text::graphemes("thulle"), unicode_text::graphemes("thule"), 2) == 1; },
               "one inserted letter is one edit");
    // The real distance is 3, but with a budget of 1 any result above 1 passes; callers can rely
    // only on "over budget", not on the number.
    run.expect([] { return editDistance(unicode_text::graphemes("abc"), unicode_text::graphemes("xyz"), 1) > 1; },
               "the edit budget must cut off rather than compute the whole matrix");
}
