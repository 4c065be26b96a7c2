// The installation records' file form and the manifest rules that later installs and rollbacks rely on.
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "frame/json_writer.h"
#include "records/runtime_records.h"

namespace {

using nlohmann::json;

// Covers the JSON form of manifests, transactions and generation records, and the rules that
// derive retained generations, rollback candidates and generation names from them. The builders
// give one manifest with only the required fields and one with optional fields filled in. Round
// trips go through toJSON, compact text and fromJSON, and refusal tests spoil one field of a fresh
// valid copy. Retention and rollback are checked by the versions and paths they yield. The shared
// digest is 64 characters of a repeating pattern, so a prefix of it is easy to check by eye.
const std::string kLauncherDigest = "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef";

RuntimeManifest minimalManifest() {
    return {.version = "6.29.0",
            .generationPath = "/g/6.29.0-0123456789ab",
            .installedAt = "2026-05-01T09:30:00Z",
            .previousVersions = {}};
}

// Leaves every digest unset, so records built this way differ by version and path alone.
GenerationRecord generation(const std::string& version, const std::string& path) {
    return {.version = version, .path = path};
}

RuntimeManifest fullManifest() {
    RuntimeManifest manifest = minimalManifest();
    manifest.previousVersions = {"6.28.0"};
    manifest.workDirectory = "/home/me/work";
    manifest.schemaVersion = 2;
    manifest.registryIntegrity = "sha512-abc=";
    manifest.launcherSHA256 = kLauncherDigest;
    manifest.packageJSONSHA256 = kLauncherDigest;
    // The same 24-character prefix that generationIDFor takes from a launcher digest, which keeps
    // the sample consistent with the naming rule.
    manifest.generationID = kLauncherDigest.substr(0, 24);
    manifest.nodePath = "/usr/bin/node";
    manifest.providerEnvironment = {{"KIV_PROVIDER", "claude"}, {"EMPTY", ""}};
    manifest.retainedGenerations = {{.version = "6.28.0",
                                     .path = "/g/6.28.0-aaaaaaaaaaaa",
                                     .registryIntegrity = "sha512-x",
                                     .launcherSHA256 = "a",
                                     .packageJSONSHA256 = "b"}};
    manifest.desiredState = "stopped";
    return manifest;
}

// Text that is not JSON throws from json::parse, so an empty result here means that fromJSON
// refused well-formed JSON.
std::optional<RuntimeManifest> readManifest(const std::string& text) {
    return RuntimeManifest::fromJSON(json::parse(text));
}

TEST(RuntimeManifestCoding, MinimalManifestHasExactlyTheFourRequiredKeys) {
    const json written = json::parse(json_text::compact(minimalManifest().toJSON()));
    // Comparing the whole set of keys catches an extra key as well as a missing one; an unset
    // optional written as null would fail here.
    std::set<std::string> keys;
    for (const auto& [key, value] : written.items()) keys.insert(key);
    EXPECT_EQ(keys, (std::set<std::string>{"generationPath", "installedAt", "previousVersions", "version"}));
    EXPECT_EQ(RuntimeManifest::fromJSON(written), minimalManifest());
}

TEST(RuntimeManifestCoding, FullManifestRoundTrips) {
    const std::string text = json_text::compact(fullManifest().toJSON());
    EXPECT_EQ(readManifest(text), fullManifest());
}

TEST(RuntimeManifestCoding, UnknownKeysAreReadButNotCarriedAlong) {
    const auto manifest = readManifest(
        R"({"version":"6.29.0","generationPath":"/g/6.29.0-0123456789ab","installedAt":"2026-05-01T09:30:00Z",
            "previousVersions":[],"futureField":{"x":1}})");
    ASSERT_TRUE(manifest);
    EXPECT_EQ(*manifest, minimalManifest());
    // The manifest keeps only the fields it knows, so reading a file and writing it again drops
    // futureField.
    EXPECT_FALSE(manifest->toJSON().contains("futureField"));
}

TEST(RuntimeManifestCoding, NullOptionalsReadAsAbsent) {
    const auto manifest = readManifest(
        R"({"version":"6.29.0","generationPath":"/g/6.29.0-0123456789ab","installedAt":"2026-05-01T09:30:00Z",
            "previousVersions":[],"desiredState":null,"retainedGenerations":null,"schemaVersion":null})");
    ASSERT_TRUE(manifest);
    EXPECT_FALSE(manifest->desiredState);
    // A null state counts as no state, and the effective one then falls back to "running".
    EXPECT_EQ(effectiveDesiredState(*manifest), "running");
    // Absent must stay distinct from an empty list: rollbackCandidates falls back to
    // previousVersions when the list is absent, but offers nothing when it is present and empty.
    EXPECT_FALSE(manifest->retainedGenerations);
    EXPECT_FALSE(manifest->toJSON().contains("desiredState"));
}

TEST(RuntimeManifestCoding, RefusesRecordsThatBreakTheCodingRules) {
    struct Case {
        const char* name;
        const char* key;
        json value;  // null with `remove` set means: take the key away
        bool remove = false;
    };
    // Required fields may be neither missing nor null. Optional ones may be both, but a wrong type
    // in them refuses the whole manifest instead of dropping the field, and this holds for list
    // elements, map values and the digests inside a retained record.
    const Case cases[] = {
        {"missing previousVersions", "previousVersions", nullptr, true},
        {"missing version", "version", nullptr, true},
        {"null installedAt", "installedAt", nullptr},
        {"installedAt as number", "installedAt", 1777627800},
        {"previousVersions with a number", "previousVersions", json::array({"6.1.0", 6})},
        {"previousVersions with null", "previousVersions", json::array({nullptr})},
        {"schemaVersion with a fraction", "schemaVersion", 1.5},
        {"schemaVersion as string", "schemaVersion", "2"},
        {"desiredState as bool", "desiredState", true},
        {"providerEnvironment with a number", "providerEnvironment", json{{"KEY", 1}}},
        {"providerEnvironment as array", "providerEnvironment", json::array({"KEY=1"})},
        {"retained record without path", "retainedGenerations", json::array({json{{"version", "6.1.0"}}})},
        {"retained record with a numeric digest", "retainedGenerations",
         json::array({json{{"version", "6.1.0"}, {"path", "/g"}, {"launcherSHA256", 7}}})},
        {"retainedGenerations as object", "retainedGenerations", json{{"version", "6.1.0"}, {"path", "/g"}}},
    };
    for (const auto& item : cases) {
        // The full manifest gives the optional fields valid values first, so only the replaced one
        // is at fault.
        json record = fullManifest().toJSON();
        if (item.remove) record.erase(item.key);
        else record[item.key] = item.value;
        EXPECT_FALSE(RuntimeManifest::fromJSON(record)) << item.name;
    }
    EXPECT_FALSE(RuntimeManifest::fromJSON(json::array()));
    EXPECT_FALSE(RuntimeManifest::fromJSON("manifest"));
}

TEST(RuntimeManifestCoding, WholeFloatsCountAsIntegers) {
    json record = minimalManifest().toJSON();
    // 2.0 has no fractional part and reads as 2, while the 1.5 among the refused cases cannot be
    // an integer.
    record["schemaVersion"] = 2.0;
    const auto manifest = RuntimeManifest::fromJSON(record);
    ASSERT_TRUE(manifest);
    EXPECT_EQ(manifest->schemaVersion, 2);
}

TEST(RuntimeTransactionCoding, FirstInstallHasNoPreviousAndRollbackNoPlist) {
    const RuntimeTransaction firstInstall{.candidate = minimalManifest(),
                                          .previousLaunchAgentPlist = std::string("<plist>\0\xff", 9),
                                          .phase = "staged",
                                          .startedAt = "2026-05-01T09:30:00Z"};
    const json written = json::parse(json_text::compact(firstInstall.toJSON()));
    EXPECT_FALSE(written.contains("previous"));
    // Nine bytes give exactly twelve base64 characters, so no padding appears.
    EXPECT_EQ(written["previousLaunchAgentPlist"], "PHBsaXN0PgD/");
    EXPECT_EQ(RuntimeTransaction::fromJSON(written), firstInstall);

    const RuntimeTransaction rollback{.previous = fullManifest(),
                                      .candidate = minimalManifest(),
                                      .phase = "rollback",
                                      .startedAt = "2026-05-01T09:31:00Z"};
    const json rollbackWritten = json::parse(json_text::compact(rollback.toJSON()));
    // A rollback that holds no plist leaves the key out, so reading it back gives an absent value
    // and not an empty plist.
    EXPECT_FALSE(rollbackWritten.contains("previousLaunchAgentPlist"));
    EXPECT_EQ(RuntimeTransaction::fromJSON(rollbackWritten), rollback);
}

TEST(RuntimeTransactionCoding, RefusesBadBytesAndBadNestedManifests) {
    const json valid = RuntimeTransaction{.previous = fullManifest(),
                                          .candidate = minimalManifest(),
                                          .phase = "switching",
                                          .startedAt = "2026-05-01T09:30:00Z"}
                           .toJSON();
    // Without this check the refusals below would prove nothing, since a sample that is already
    // unreadable would pass them all.
    ASSERT_TRUE(RuntimeTransaction::fromJSON(valid));

    struct Case {
        const char* name;
        std::function<void(json&)> damage;
    };
    // The base64 reading is strict: the two groups around the line break are valid on their own,
    // but the break refuses the value. A nested manifest follows its own rules, so a previous or
    // candidate that lacks one required field refuses the whole transaction.
    const Case cases[] = {
        {"plist not base64", [](json& t) { t["previousLaunchAgentPlist"] = "not base64!"; }},
        {"plist with line break", [](json& t) { t["previousLaunchAgentPlist"] = "Zm9v\nYmFy"; }},
        {"plist as bytes array", [](json& t) { t["previousLaunchAgentPlist"] = json::array({1, 2}); }},
        {"candidate missing", [](json& t) { t.erase("candidate"); }},
        {"candidate incomplete", [](json& t) { t["candidate"].erase("installedAt"); }},
        {"previous incomplete", [](json& t) { t["previous"].erase("version"); }},
        {"previous as string", [](json& t) { t["previous"] = "6.28.0"; }},
        {"phase missing", [](json& t) { t.erase("phase"); }},
    };
    for (const auto& item : cases) {
        json damaged = valid;
        item.damage(damaged);
        EXPECT_FALSE(RuntimeTransaction::fromJSON(damaged)) << item.name;
    }

    json nullPrevious = valid;
    // Null means the same as a missing previous, as in a first install. A previous that is present
    // but broken is refused instead, so it cannot pass for a first install.
    nullPrevious["previous"] = nullptr;
    const auto read = RuntimeTransaction::fromJSON(nullPrevious);
    ASSERT_TRUE(read);
    EXPECT_FALSE(read->previous);
}

TEST(GenerationRecordCoding, AbsentDigestsAreLeftOutAndCompareEqual) {
    const GenerationRecord bare = generation("6.20.1", "/g/6.20.1");
    // The compact form puts path before version and escapes each slash, and this exact comparison
    // depends on both.
    EXPECT_EQ(json_text::compact(bare.toJSON()), R"({"path":"\/g\/6.20.1","version":"6.20.1"})");
    EXPECT_EQ(GenerationRecord::fromJSON(bare.toJSON()), bare);
    GenerationRecord withDigest = bare;
    withDigest.launcherSHA256 = kLauncherDigest;
    // Digests take part in equality: the same version and path with a digest on one side only is a
    // different record.
    EXPECT_NE(withDigest, bare);
}

TEST(RetainedGenerations, FollowTheMakingRule) {
    RuntimeManifest active = minimalManifest();
    active.version = "6.28.0";
    active.generationPath = "/g/B";
    // The active generation is B and it already keeps C and D, so an update has three older
    // generations to choose from.
    active.retainedGenerations = {generation("6.27.0", "/g/C"), generation("6.26.0", "/g/D")};

    struct Case {
        const char* name;
        GenerationRecord newGeneration;
        std::optional<RuntimeManifest> previous;
        std::vector<GenerationRecord> passed;
        std::vector<std::string> expectedPaths;
    };
    RuntimeManifest legacy = active;
    // A manifest without the list stands for one that records no retained generations at all.
    legacy.retainedGenerations.reset();
    // At most two are kept, newest first, without the new generation itself. Updating to A gives
    // B, C, D, cut to B, C. Reinstalling B skips B, which leaves room for both C and D. Passing B
    // twice while B is also the replaced one still yields it once, then C. A rollback to C passes
    // B, D, E and keeps B, D.
    const Case cases[] = {
        {"first install", generation("6.29.0", "/g/A"), std::nullopt, {}, {}},
        {"update keeps the replaced one, then its first retained", generation("6.29.0", "/g/A"), active, {},
         {"/g/B", "/g/C"}},
        {"reinstall of the active folder", generation("6.28.0", "/g/B"), active, {}, {"/g/C", "/g/D"}},
        {"duplicates keep the first", generation("6.29.0", "/g/A"), active,
         {generation("6.28.0", "/g/B"), generation("6.28.0", "/g/B")}, {"/g/B", "/g/C"}},
        {"rollback passes the generation it leaves", generation("6.27.0", "/g/C"), std::nullopt,
         {generation("6.28.0", "/g/B"), generation("6.26.0", "/g/D"), generation("6.25.0", "/g/E")},
         {"/g/B", "/g/D"}},
        {"absent retained list counts as empty", generation("6.29.0", "/g/A"), legacy, {}, {"/g/B"}},
    };
    for (const auto& item : cases) {
        const auto kept = retainedGenerationsFor(item.newGeneration, item.previous, item.passed);
        std::vector<std::string> paths;
        for (const auto& record : kept) paths.push_back(record.path);
        EXPECT_EQ(paths, item.expectedPaths) << item.name;
    }

    const auto kept = retainedGenerationsFor(generation("6.29.0", "/g/A"), active, {});
    EXPECT_EQ(versionsOf(kept), (std::vector<std::string>{"6.28.0", "6.27.0"}));
    // The replaced generation is kept as the full record built from its manifest, not just as a
    // matching path.
    EXPECT_EQ(kept.front(), currentGenerationRecord(active));
}

TEST(RollbackCandidates, LegacyManifestRollsBackToFoldersNamedByVersion) {
    RuntimeManifest manifest = minimalManifest();
    manifest.previousVersions = {"6.20.1", "6.19.0"};
    // This manifest has no retained list, so each previous version becomes a folder under the
    // given root, in the stored order: 6.20.1 becomes /home/me/gen/6.20.1.
    const auto candidates = rollbackCandidates(manifest, "/home/me/gen");
    ASSERT_EQ(candidates.size(), 2u);
    EXPECT_EQ(candidates[0], generation("6.20.1", "/home/me/gen/6.20.1"));
    EXPECT_EQ(candidates[1], generation("6.19.0", "/home/me/gen/6.19.0"));

    // The version text becomes part of a path here. Entries such as ".." that would lead out of
    // the root are skipped one by one, and the usable 6.18.0 is still offered.
    manifest.previousVersions = {"..", "../../etc", "", "6.18.0"};
    EXPECT_EQ(rollbackCandidates(manifest, "/home/me/gen"),
              (std::vector<GenerationRecord>{generation("6.18.0", "/home/me/gen/6.18.0")}));

    // An empty list is an answer in itself: 6.18.0 is still in previousVersions but is no longer
    // offered.
    manifest.retainedGenerations = std::vector<GenerationRecord>{};
    EXPECT_TRUE(rollbackCandidates(manifest, "/home/me/gen").empty());
}

TEST(GenerationIdentifiers, ComeFromTheLauncherDigest) {
    GenerationRecord record = generation("6.29.0", "/g/x");
    record.launcherSHA256 = kLauncherDigest;
    const std::string uuid = "E621E1F8-C36C-495A-93FC-0C247A3E6E5F";
    const std::string id = generationIDFor(record, uuid);
    EXPECT_EQ(id.size(), 24u);
    // Searching backwards from position 0 can match only at the start, so this is a prefix check.
    EXPECT_EQ(kLauncherDigest.rfind(id, 0), 0u);
    // The folder name uses the first 12 characters of the digest, half as many as the generation
    // ID.
    EXPECT_EQ(generationFolderName("6.29.0", kLauncherDigest, uuid), "6.29.0-0123456789ab");

    record.launcherSHA256.reset();
    // Without a digest the UUID takes its place and is cut to the same lengths, dashes counted and
    // case kept: 24 characters end in a dash, and 12 give E621E1F8-C36.
    EXPECT_EQ(generationIDFor(record, uuid), "E621E1F8-C36C-495A-93FC-");
    EXPECT_EQ(generationFolderName("6.29.0", std::nullopt, uuid), "6.29.0-E621E1F8-C36");

    RuntimeManifest manifest = minimalManifest();
    // The ID is chosen in order of preference: a stored generationID, then the digest's
    // 24-character prefix, then the version. The manifest gains one field at a time, so each step
    // shows the new field overriding the previous answer.
    EXPECT_EQ(launchGenerationID(manifest), "6.29.0");
    manifest.launcherSHA256 = kLauncherDigest;
    EXPECT_EQ(launchGenerationID(manifest), kLauncherDigest.substr(0, 24));
    manifest.generationID = "stored";
    EXPECT_EQ(launchGenerationID(manifest), "stored");
}

}  // namespace
