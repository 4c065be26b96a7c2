// The learning, graph and owner keys of the status, the needs-you count and block they rest on,
// and the doctor's learning row.

#include <gtest/gtest.h>

#include <fstream>
#include <sys/stat.h>

#include "status/needs_you.h"
#include "helper/maintenance/maintenance_fixture.h"
#include "frame/property_list.h"
#include "status/learning_summary.h"
#include "support/test_files.h"
#include "text/timestamps.h"

namespace {

using nlohmann::json;

// The needs_you block is asked first, and in it the items win over the count: three items beside a
// count of 7 give 3. A count is capped by its limit, so 12 with limit 5 gives 5, and a limit of -1
// gives 0. A limit that is no number is ignored. If needs_you is no object, needsYou is read, as a
// list or as a number.
TEST(NeedsYouCount, CountsTheBlockOrTheOlderFormNeverTheLearningCount) {
    const struct {
        json learning;
        std::optional<std::int64_t> count;
    } cases[] = {
        {{{"needs_you", {{"items", {1, 2, 3}}, {"count", 7}}}}, 3},
        {{{"needs_you", {{"count", 12}, {"limit", 5}}}}, 5},
        {{{"needs_you", {{"count", 3}, {"limit", -1}}}}, 0},
        {{{"needs_you", {{"count", 3}, {"limit", "1"}}}}, 3},
        {{{"needs_you", {{"count", 4.0}}}}, 4},
        {{{"needs_you", {{"count", 4.5}}}}, std::nullopt},
        {{{"needs_you", {{"count", "4"}}}}, std::nullopt},
        {{{"needs_you", json::object()}, {"needsYou", 9}}, std::nullopt},  // a block without a count ends the search
        {{{"needs_you", "many"}, {"needsYou", {1, 2}}}, 2},
        {{{"needsYou", {1, 2}}}, 2},
        {{{"needsYou", 4}}, 4},
        {{{"count", 40}, {"to_review", {{"patterns", 2}}}}, std::nullopt},
        {json::object(), std::nullopt},
        {json::array(), std::nullopt},
    };
    for (const auto& testCase : cases) {
        // The function takes a pointer, so that a missing learning object can be passed as null,
        // as below.
        EXPECT_EQ(needsYouCount(&testCase.learning), testCase.count) << testCase.learning.dump();
    }
    EXPECT_EQ(needsYouCount(nullptr), std::nullopt);
}

// The flag in the block wins even when it is false and the outer one is true. Unlike the count, a
// block without the flag does not end the search: the outer flag is used then. The text "true" is
// no boolean and gives nullopt.
TEST(LearningRewardEnabled, OnlyABooleanCountsAndTheBlockComesFirst) {
    const struct {
        json learning;
        std::optional<bool> enabled;
    } cases[] = {
        {{{"needs_you", {{"reward_enabled", false}}}, {"reward_enabled", true}}, false},
        {{{"needs_you", {{"count", 1}}}, {"reward_enabled", true}}, true},
        {{{"reward_enabled", "true"}}, std::nullopt},
        {json::object(), std::nullopt},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(learningRewardEnabled(&testCase.learning), testCase.enabled) << testCase.learning.dump();
    }
}

// Values keep their type and are not tidied up: the count "40" stays a text and a null time stays
// null. Two keys are looked up rather than copied from their own place: learningToReview is 3 for
// the three items of the block, and learningRewardEnabled is the flag inside it.
TEST(LearningStatusDetails, CopiesTheServerValuesAsTheyCame) {
    const std::optional<json> context(std::in_place, json{
        {"learning",
         {{"available", true},
          {"state", "ready"},
          {"count", "40"},
          {"to_review", {{"patterns", 2}, {"task_proposals", 1}}},
          {"last_ts", "2026-05-01T09:00:00Z"},
          {"needs_you", {{"items", {1, 2, 3}}, {"reward_enabled", false}}}}},
        {"graph",
         {{"available", false},
          {"state", "indexing"},
          {"entities", 120},
          {"relationships", 340},
          {"source_updated_at", nullptr},
          {"index_state", "fresh"},
          {"queue_pending", 4},
          {"owner_host", "studio.local"},
          {"is_owner", true},
          {"replica", false},
          {"processor_state", "none"},
          {"lock_state", "free"}}}});
    // The whole object is compared, eight learning keys and twelve graph keys, so a key that is
    // added, dropped or renamed fails here.
    EXPECT_EQ(learningStatusDetails(context), (json{{"learningAvailable", true},
                                                    {"learningState", "ready"},
                                                    {"learningCount", "40"},
                                                    {"learningToReview", 3},
                                                    {"learningPatterns", 2},
                                                    {"learningTaskProposals", 1},
                                                    {"learningLastTs", "2026-05-01T09:00:00Z"},
                                                    {"learningRewardEnabled", false},
                                                    {"graphAvailable", false},
                                                    {"graphState", "indexing"},
                                                    {"graphEntities", 120},
                                                    {"graphRelationships", 340},
                                                    {"graphSourceUpdatedAt", nullptr},
                                                    {"graphIndexState", "fresh"},
                                                    {"graphQueuePending", 4},
                                                    {"graphOwnerHost", "studio.local"},
                                                    {"graphIsOwner", true},
                                                    {"graphReplica", false},
                                                    {"graphProcessorState", "none"},
                                                    {"graphLockState", "free"}}));
}

// Null says that the value is not known, while a zero would claim that there is nothing to review.
// The three contexts are none at all, an empty one, and one whose learning and graph are of the
// wrong type.
TEST(LearningStatusDetails, IsAllNullNeverZeroWithoutTheObjects) {
    for (const std::optional<json>& context :
         {std::optional<json>(), std::optional<json>(std::in_place, json::object()),
          std::optional<json>(std::in_place, json{{"learning", "off"}, {"graph", json::array()}})}) {
        const json details = learningStatusDetails(context);
        // The keys stay even when nothing is known, so a reader can rely on finding all twenty.
        EXPECT_EQ(details.size(), 20u);
        for (const auto& [key, value] : details.items()) EXPECT_TRUE(value.is_null()) << key;
    }
}

// The text is trimmed before it is judged, so " YOUR NAME " is recognised as a placeholder despite
// its blanks. Anything that is not an object with a usable text gives nullopt, and broken JSON
// does so without throwing.
TEST(OwnerNameFromProfile, GivesATrimmedRealNameOnly) {
    // Exactly at the limit: 120 letters are accepted, and one more makes the name refused, not
    // shortened.
    const std::string name120(120, 'n');
    const struct {
        std::string bytes;
        std::optional<std::string> name;
    } cases[] = {
        {R"({"owner_name":"  Ada Lovelace \n"})", "Ada Lovelace"},
        {R"({"owner_name":"User"})", std::nullopt},
        {R"({"owner_name":" YOUR NAME "})", std::nullopt},
        {R"({"owner_name":"Wearer"})", std::nullopt},
        {R"({"owner_name":""})", std::nullopt},
        {R"({"owner_name":"Zoë"})", "Zoë"},
        {R"({"owner_name":42})", std::nullopt},
        {"{}", std::nullopt},
        {"[]", std::nullopt},
        {"not json", std::nullopt},
        {"{\"owner_name\":\"" + name120 + "\"}", name120},
        {"{\"owner_name\":\"" + name120 + "n\"}", std::nullopt},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(ownerNameFromProfileJSON(testCase.bytes), testCase.name) << testCase.bytes;
    }
    // 120 user-perceived characters of three bytes each are still a name of 120 characters.
    std::string accented;
    // The letter and its combining accent are two code points but one character to a reader, so
    // counting bytes (360) or code points (240) would wrongly refuse this name.
    for (int index = 0; index < 120; ++index) accented += "e\u0301";
    EXPECT_EQ(ownerNameFromProfileJSON("{\"owner_name\":\"" + accented + "\"}"), accented);
    // The plain e is the 121st character.
    EXPECT_EQ(ownerNameFromProfileJSON("{\"owner_name\":\"" + accented + "e\"}"), std::nullopt);
    // One character in 481 bytes is too long all the same.
    std::string endless = "e";
    // The 240 accents all join the one letter, so the count of characters stays at 1 and cannot
    // stop it. A limit on bytes must: 360 bytes passed above, and 481 are refused here.
    for (int index = 0; index < 240; ++index) endless += "\u0301";
    EXPECT_EQ(ownerNameFromProfileJSON("{\"owner_name\":\"" + endless + "\"}"), std::nullopt);
}

// With neither state known there is no line, even if a count is there. With both ready the line
// gives the counts; otherwise it names the states, and a missing one reads "absent". The lock is
// mentioned when it is held but not when it is free. For ok, both available flags must be the
// boolean true: the text "true" leaves a warning.
TEST(LearningDoctorLine, SummarisesCountsAndStatesWithoutNames) {
    const struct {
        json status;
        std::optional<DoctorCheck> line;
    } cases[] = {
        {{{"learningState", nullptr}, {"graphState", nullptr}, {"learningToReview", 3}}, std::nullopt},
        {{{"learningToReview", 3},
          {"learningState", "ready"},
          {"graphState", "ready"},
          {"graphEntities", 120},
          {"graphRelationships", 340},
          {"graphIndexState", "fresh"},
          {"graphLockState", "free"},
          {"learningAvailable", true},
          {"graphAvailable", true}},
         DoctorCheck{"ok", "3 to review · 120 entities · 340 relationships · index fresh"}},
        {{{"learningState", "idle"}, {"graphState", "empty"}, {"learningAvailable", true}, {"graphAvailable", false}},
         DoctorCheck{"warning", "learning idle · graph empty"}},
        {{{"graphState", "busy"}, {"graphEntities", 5}, {"graphLockState", "held"}, {"learningAvailable", true}},
         DoctorCheck{"warning", "learning absent · graph busy · lock held"}},
        {{{"learningState", "ready"}, {"learningAvailable", "true"}, {"graphAvailable", true}},
         DoctorCheck{"warning", "learning ready · graph absent"}},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(learningDoctorLine(testCase.status), testCase.line) << testCase.status.dump();
    }
}

// The needs-you block comes from the server scripts' stand-in, cached for 90 seconds. The scripts
// folder is the one the server is configured with, never the helper's own KIV_SCRIPTS_DIR.
class NeedsYouBlock : public MaintenanceServerTest {
protected:
    // The launcher kiv_python and learning_events.py have to lie in the same folder, and the
    // server's launch agent has to name that folder, before a block can be fetched. The log is
    // kept in the test's home, so it starts without any runs.
    NeedsYouBlock() {
        environment_["KIV_STANDIN_LOG"] = (home.path() / "tool-runs").string();
        installTools({"kiv_python"});
        writeFile(tools() / "learning_events.py", "# the needs-you queue\n");
        configureServer({{"KIV_SCRIPTS_DIR", tools().string()}});
    }

    // The server's launch agent environment.
    void configureServer(const Environment& variables) const {
        // The property list is written anew with just these variables. A second call therefore
        // drops what the first one set, including the scripts folder from the constructor.
        PropertyListDictionary dictionary;
        for (const auto& [key, value] : variables) dictionary[key] = PropertyListValue{value};
        const PropertyListDictionary agent{{"EnvironmentVariables", {dictionary}}};
        writeFile(home.path() / "Library" / "LaunchAgents" / (std::string(KivControlHelper::label) + ".plist"),
                  serializePropertyList({agent}, PropertyListFormat::xml).value());
    }

    // The extra variables go into a copy, so they last for one call. The helper is a new one but
    // shares the fixture's clock and home, and with them the age and the content of the cache.
    std::optional<json> blockFor(const Environment& extra) {
        Environment environment = environment_;
        for (const auto& [key, value] : extra) environment[key] = value;
        KivControlHelper configured(environment, clock);
        return fetchNeedsYouBlock(configured);
    }

    std::string runs() const { return readFile(home.path() / "tool-runs"); }

    // The stamp is counted back from the fixture's clock, not the system's, so an age is exact to
    // the second. A negative number puts it in the future: -600 is ten minutes ahead.
    void writeCache(const json& block, int secondsAgo) {
        // An ofstream does not create folders, and it would fail silently if the cache's folder
        // were missing.
        helper().ensureDirectories();
        std::ofstream(helper().paths().needsYouCacheURL())
            << json{{"needs_you", block},
                    {"fetched_at", timestamps::iso8601UTC(clock.now() - std::chrono::seconds(secondsAgo))}}
                   .dump();
    }

    const json scriptBlock = json::parse(
        R"({"count":2,"limit":20,"reward_enabled":true,"items":[{"id":"ny-1","kind":"fact","text":"Confirm the new office address"},{"id":"ny-2","kind":"person","text":"Is Dana the same person as Dana K.?"}]})");
};

// The learning object has a count of 40, but that is not a needs-you count, so the script is still
// asked.
TEST_F(NeedsYouBlock, IsAddedWhenTheServerGaveNoCountAndThenCached) {
    const std::optional<json> context(std::in_place, json{{"learning", {{"count", 40}}}, {"graph", {{"state", "ready"}}}});
    auto enriched = enrichLearningWithNeedsYou(helper(), context);
    ASSERT_TRUE(enriched);
    // The block is added beside the existing count, and the graph passes through unchanged.
    EXPECT_EQ(*enriched, (json{{"learning", {{"count", 40}, {"needs_you", scriptBlock}}}, {"graph", {{"state", "ready"}}}}));
    // The status counts the two items of the added block and not the 40.
    EXPECT_EQ(learningStatusDetails(enriched).at("learningToReview"), 2);
    EXPECT_EQ(runs(), "kiv_python " + (tools() / "learning_events.py").string() + " needs-you\n");

    // Without any context a learning object is made just to hold the block. The graph is not
    // invented along with it.
    EXPECT_EQ(enrichLearningWithNeedsYou(helper(), std::nullopt), (json{{"learning", {{"needs_you", scriptBlock}}}}));
    EXPECT_EQ(runs(), "kiv_python " + (tools() / "learning_events.py").string() + " needs-you\n");  // from the cache
}

// The older needsYou form is enough to make the script unnecessary; the context comes back as it
// was and the log shows no run.
TEST_F(NeedsYouBlock, IsNotAskedForWhenTheServerCountedAlready) {
    const std::optional<json> context(std::in_place, json{{"learning", {{"needsYou", 4}}}});
    EXPECT_EQ(enrichLearningWithNeedsYou(helper(), context), context);
    EXPECT_EQ(runs(), "");
}

TEST_F(NeedsYouBlock, AnOldCacheServesWhenTheScriptsFailAndLosesItsRewardFlagAfterAnHour) {
    // The script fails throughout this test, so whatever is served can only come from the cache.
    environment_["KIV_STANDIN_KIV_PYTHON_EXIT"] = "1";
    const json block = {{"count", 5}, {"reward_enabled", true}};
    // At 120 seconds the cache is past its 90, so the script is tried first and the old block is
    // the fallback. The hour is sharp: at 3599 seconds the reward flag is still there, at 3600 it
    // is gone while the count stays.
    const struct {
        int secondsAgo;
        json served;
    } cases[] = {
        {120, block},
        {3599, block},
        {3600, {{"count", 5}}},
        {-600, block},  // stamped in the future: not fresh, so the scripts were asked, but not old either
    };
    for (const auto& testCase : cases) {
        writeCache(block, testCase.secondsAgo);
        EXPECT_EQ(fetchNeedsYouBlock(helper()), testCase.served) << testCase.secondsAgo;
    }
    // With neither a working script nor a cache there is no block, and the context stays nullopt
    // instead of becoming an object with an empty learning part.
    std::filesystem::remove(helper().paths().needsYouCacheURL());
    EXPECT_EQ(fetchNeedsYouBlock(helper()), std::nullopt);
    EXPECT_EQ(enrichLearningWithNeedsYou(helper(), std::nullopt), std::nullopt);
}

TEST_F(NeedsYouBlock, ACacheStampedInTheFutureIsNotServedAsFresh) {
    // Such a stamp would hold its answer until the clock caught up with it.
    writeCache({{"count", 5}, {"reward_enabled", false}}, -600);
    // The script works in this test, so its block replaces the cached count of 5. The same stamp
    // served that 5 in the test before, where the script failed.
    EXPECT_EQ(fetchNeedsYouBlock(helper()), scriptBlock);
    EXPECT_EQ(runs(), "kiv_python " + (tools() / "learning_events.py").string() + " needs-you\n");
}

// An array, an object with neither key, and a text that is no JSON are refused alike, though the
// script itself ended well.
TEST_F(NeedsYouBlock, TakesOnlyAnObjectWithACountOrItems) {
    for (const std::string output : {"[1,2]", "{\"state\":\"ok\"}", "not json"}) {
        Environment environment = environment_;
        environment["KIV_STANDIN_NEEDS_YOU"] = output;
        KivControlHelper configured(environment, clock);
        EXPECT_EQ(fetchNeedsYouBlock(configured), std::nullopt) << output;
    }
    Environment environment = environment_;
    // The block is not passed on whole: count and partial are kept, while the key secret, which is
    // not one the helper knows, is dropped.
    environment["KIV_STANDIN_NEEDS_YOU"] = R"({"count":1,"secret":"x","partial":true})";
    KivControlHelper configured(environment, clock);
    EXPECT_EQ(fetchNeedsYouBlock(configured), (json{{"count", 1}, {"partial", true}}));
}

// Lines before the object are skipped, as a script may print warnings first, but text after it
// makes the output invalid. The exit status matters too: the same {"count":2} is taken with 0 and
// refused with 1.
TEST_F(NeedsYouBlock, TakesTheObjectTheScriptPrintedAfterItsWarnings) {
    const struct {
        const char* output;
        const char* exit;
        std::optional<json> block;
    } cases[] = {
        {R"({"count":2})", "0", json{{"count", 2}}},
        {"warning: slow disk\n{\"count\":2}", "0", json{{"count", 2}}},
        {"{\"count\":2}\ndone", "0", std::nullopt},
        {R"({"count":2})", "1", std::nullopt},
        {R"({"total":2})", "0", std::nullopt},
        {"", "0", std::nullopt},
    };
    for (const auto& testCase : cases) {
        // The cases that succeed leave their block in the cache, where it would stay fresh for 90
        // seconds and answer for the failing cases after them.
        std::filesystem::remove(helper().paths().needsYouCacheURL());
        EXPECT_EQ(blockFor({{"KIV_STANDIN_KIV_PYTHON_OUTPUT", testCase.output},
                            {"KIV_STANDIN_KIV_PYTHON_EXIT", testCase.exit}}),
                  testCase.block)
            << testCase.output << " exit " << testCase.exit;
    }
}

TEST_F(NeedsYouBlock, RunsOnlyTheServersOwnScriptsWithTheServersEnvironment) {
    const auto elsewhere = home.path() / "elsewhere";
    // This folder gets the launcher but no learning_events.py, so the launcher alone must not be
    // enough for a run.
    linkStandIns(elsewhere, {"kiv_python"});
    // The case that runs must stay last, because its block is cached and a later case would find
    // it. Its folder has a blank before it and a line break after it, which must be trimmed, and
    // its output is set in the server's environment alone, so a count of 9 shows that the script
    // received that environment.
    const struct {
        const char* name;
        Environment server;
        bool runs;
    } cases[] = {
        {"the helper's own folder is no server's", {}, false},
        {"a relative folder", {{"KIV_SCRIPTS_DIR", "tools"}}, false},
        {"no learning script beside the launcher", {{"KIV_SCRIPTS_DIR", elsewhere.string()}}, false},
        {"the server's environment reaches the script",
         {{"KIV_SCRIPTS_DIR", " " + tools().string() + "\n"}, {"KIV_STANDIN_KIV_PYTHON_OUTPUT", R"({"count":9})"}},
         true},
    };
    for (const auto& testCase : cases) {
        // The log is removed for every case, so that it tells about this case alone.
        std::filesystem::remove(home.path() / "tool-runs");
        configureServer(testCase.server);
        // The helper's own variable names a folder that would work in all the cases, and it must
        // make no difference.
        const auto block = blockFor({{"KIV_SCRIPTS_DIR", tools().string()}});
        EXPECT_EQ(block.has_value(), testCase.runs) << testCase.name;
        // A missing block could also come from a script that ran and failed; the empty log shows
        // that it was not started.
        EXPECT_EQ(runs().empty(), !testCase.runs) << testCase.name;
        if (testCase.runs) {
            EXPECT_EQ(block, (json{{"count", 9}}));
        }
    }
}

TEST_F(NeedsYouBlock, ACacheStampedInSecondsSince1970IsReadToo) {
    // With the script failing, the cached block is served whatever its age, and its reward flag
    // shows whether the stamp was taken as old.
    environment_["KIV_STANDIN_KIV_PYTHON_EXIT"] = "1";
    helper().ensureDirectories();
    const double now = timestamps::unixSeconds(clock.now());
    // Thirty seconds ago keeps the flag, two hours ago loses it. A stamp that cannot be read as a
    // time counts as old too: the count is still served, without the flag.
    const struct {
        json stamp;
        json served;
    } cases[] = {
        {now - 30, {{"count", 5}, {"reward_enabled", true}}},
        {now - 7200, {{"count", 5}}},
        {1e300, {{"count", 5}}},  // no time: old
        {"yesterday", {{"count", 5}}},
    };
    for (const auto& testCase : cases) {
        // Written here directly because writeCache stamps the block with an ISO 8601 text, and
        // these cases need numbers. Opening the file anew replaces the previous case's content.
        std::ofstream(helper().paths().needsYouCacheURL())
            << json{{"needs_you", {{"count", 5}, {"reward_enabled", true}}}, {"fetched_at", testCase.stamp}}.dump();
        EXPECT_EQ(fetchNeedsYouBlock(helper()), testCase.served) << testCase.stamp.dump();
    }
    EXPECT_EQ(needsYouCacheStamp(nullptr), std::nullopt);
}

// Parsing starts at the first brace and has to reach the end of the text, blanks aside. That is
// why a note containing {x} spoils the valid object on the next line: the search does not go on to
// a second brace.
TEST(ParseJSONObject, SkipsLeadingLinesButNotTrailingOnes) {
    const struct {
        const char* text;
        std::optional<json> object;
    } cases[] = {
        {" {\"a\":1}\n", json{{"a", 1}}},
        {"note {x}\n{\"a\":1}", std::nullopt},  // the first brace opens no object
        {"warn\n{\"a\":{\"b\":2}}", json{{"a", {{"b", 2}}}}},
        {"[1]", std::nullopt},
        {"{\"a\":1} trailing", std::nullopt},
    };
    for (const auto& testCase : cases) EXPECT_EQ(parseJSONObject(testCase.text), testCase.object) << testCase.text;
}

TEST_F(NeedsYouBlock, TheProfileIsReadFromTheHomeFolderByDefault) {
    const auto profile = home.path() / ".kiv-glasses/.kiv-profile.json";
    // No profile has been written yet, and a missing file means no name, not an error.
    EXPECT_EQ(profileOwnerName(helper()), std::nullopt);
    std::filesystem::create_directories(profile.parent_path());
    // Opening a pipe for reading normally waits until something opens it for writing. Nothing does
    // so here, so a plain read would hang this test.
    ASSERT_EQ(mkfifo(profile.c_str(), 0600), 0);
    EXPECT_EQ(profileOwnerName(helper()), std::nullopt);  // a pipe there does not hang the status
    // The pipe must be gone before the profile is written: opening it for writing would wait for a
    // reader in the same way.
    std::filesystem::remove(profile);
    std::ofstream(profile) << R"({"owner_name":" Ada "})";
    EXPECT_EQ(profileOwnerName(helper()), "Ada");
}

// The two profiles hold different names, so the name returned shows which file was read.
TEST_F(NeedsYouBlock, AnAbsoluteProfilePathOfTheLoadedServerWinsOverTheDefault) {
    std::filesystem::create_directories(home.path() / ".kiv-glasses");
    std::ofstream(home.path() / ".kiv-glasses/.kiv-profile.json") << R"({"owner_name":"Default"})";
    const auto profile = home.path() / "elsewhere.json";
    std::ofstream(profile) << R"({"owner_name":"Grace"})";
    // A relative path is ignored and the default profile is used. An absolute path is followed
    // even when its file is missing: that gives no name and does not fall back to the default.
    const struct {
        std::optional<std::string> loaded;
        std::optional<std::string> owner;
    } cases[] = {
        {profile.string(), "Grace"},
        {std::nullopt, "Default"},
        {"elsewhere.json", "Default"},  // relative to whose folder? not the helper's
        {(home.path() / "missing.json").string(), std::nullopt},
    };
    for (const auto& testCase : cases) {
        // The lookup stands for the loaded server's environment and answers for this one variable;
        // for any other key it has no value.
        auto lookup = [&](const std::string& key) { return key == "KIV_PROFILE_PATH" ? testCase.loaded : std::nullopt; };
        EXPECT_EQ(profileOwnerName(helper(), lookup), testCase.owner) << testCase.loaded.value_or("(none)");
    }
}

// No lookup is passed here, so the path has to come from what the service manager's program prints
// about the loaded job.
TEST_F(NeedsYouBlock, TheProfileOfTheLoadedServerWins) {
    const auto launchctl = home.path() / "launchctl";
    const auto profile = home.path() / "elsewhere.json";
    std::ofstream(profile) << R"({"owner_name":"Grace"})";
    // The script prints the same job description whatever its arguments are. The doubled
    // backslashes leave \t and \n for the shell's printf, which turns them into the tabs and line
    // breaks of the environment block.
    std::ofstream(launchctl) << "#!/bin/sh\nprintf '\\tpid = 12\\n\\tenvironment = {\\n\\t\\tKIV_PROFILE_PATH => "
                             << profile.string() << "\\n\\t}\\n'\n";
    // A file written by an ofstream is not executable, so the service manager could not start it
    // without this.
    std::filesystem::permissions(launchctl, std::filesystem::perms::owner_all);
    KivControlHelper configured(environment_, clock);
    configured.useServiceManager(ServiceManager(launchctl));
    EXPECT_EQ(profileOwnerName(configured), "Grace");
}

}  // namespace
