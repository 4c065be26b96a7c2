// Generation verification: what a verified folder's record holds, and each way a folder that was
// tampered with, left incomplete or staged from another release is refused.

#include "generations/generation_verification.h"

#include <functional>
#include <nlohmann/json.hpp>

#include "generation_fixture.h"
#include "support/helper_error_text.h"

namespace fs = std::filesystem;

namespace {

// Builds one complete generation folder per test, damages it or changes what is expected of it,
// and checks what verifyGeneration returns or which sentence it refuses with. The fixture's two
// members are made in order: folder needs the helper that the base constructor created, and layout
// is worked out from folder. The table test deletes and rebuilds the folder at the same path for
// each case, so layout stays right throughout.
class GenerationVerification : public GenerationTest {
protected:
    fs::path folder = makeGeneration("6.29.0-abcdef012345");
    RuntimePaths layout = runtimePaths(folder);
};

TEST_F(GenerationVerification, AVerifiedFolderGivesItsStandardisedPathVersionAndBothDigests) {
    const std::string integrity = integrityOf(folder);
    // The detour through node_modules and back names the same folder; the record must hold
    // folder.string(), without the dots or a trailing slash.
    const fs::path roundabout = folder / "node_modules" / ".." / ".";
    const GenerationRecord record = verifyGeneration(*helper, roundabout, "6.29.0", integrity);
    EXPECT_EQ(record, (GenerationRecord{.version = "6.29.0",
                                        .path = folder.string(),
                                        .registryIntegrity = integrity,
                                        .launcherSHA256 = sha256(layout.launcher),
                                        .packageJSONSHA256 = sha256(layout.packageJSON)}));
    EXPECT_EQ(record.launcherSHA256->size(), 64u);

    // The record a manifest keeps verifies again by its own expectations.
    EXPECT_EQ(verifyGeneration(*helper, record), record);
}

TEST_F(GenerationVerification, WithoutAnIntegrityExpectationTheTarballIsNotLookedAt) {
    // With the tarball gone, an integrity expectation would end in refusal, as the table's missing
    // tarball case shows; passing none leaves registryIntegrity empty while the version and both
    // digests are still filled in.
    fs::remove(registryArtifact(folder));
    const GenerationRecord record = verifyGeneration(*helper, folder, std::nullopt, std::nullopt);
    EXPECT_EQ(record.version, "6.29.0");
    EXPECT_EQ(record.registryIntegrity, std::nullopt);
    EXPECT_TRUE(record.launcherSHA256 && record.packageJSONSHA256);
}

// The defaults describe an undamaged folder from makeGeneration, so a case names just the
// expectation it changes.
struct Expectations {
    std::optional<std::string> version = "6.29.0";
    // A flag, not a digest: the loop computes the digest after rebuilding the folder and passes it
    // on when this is true.
    bool integrity = true;
    std::optional<std::string> launcherHash{};
    std::optional<std::string> packageHash{};
};

struct RefusalCase {
    const char* name;
    // Damages the folder (or leaves it) and says what verification is asked to prove.
    std::function<Expectations(const fs::path& folder, const RuntimePaths& layout)> arrange;
    std::string message;
};

const std::string kIdentity = "The staged npm package identity/version does not match the requested release.";
const std::string kArtifact = "The installed package does not match the immutable npm registry artifact.";
const std::string kIntegrity = "The active server generation failed its integrity check.";

// Moves the file aside, managed-server.cjs becoming real-managed-server.cjs, and links to it, so
// the content still reads the same and the link itself is the sole ground for refusal.
void linkInPlaceOf(const fs::path& file) {
    const fs::path real = file.parent_path() / ("real-" + file.filename().string());
    fs::rename(file, real);
    fs::create_symlink(real, file);
}

TEST_F(GenerationVerification, RefusesEachDamagedOrForeignFolderWithItsSentence) {
    // Taken once for the whole table: makeGeneration derives the launcher and package.json text
    // from the folder name, version and package name, so each rebuild gives the same digests.
    const std::string launcherDigest = sha256(layout.launcher);
    const std::string packageDigest = sha256(layout.packageJSON);
    const std::string unsafeLauncher =
        "Unsafe file path: ~/Library/Application Support/Kiv Control/runtime/generations/"
        "6.29.0-abcdef012345/node_modules/@orrin/ziradez-ezoduv/bin/managed-server.cjs";
    const std::vector<RefusalCase> cases = {
        {"missing launcher",
         [](auto&, auto& l) {
             fs::remove(l.launcher);
             return Expectations{};
         },
         "The staged server is incomplete (missing managed-server.cjs)."},
        {"missing package.json",
         [](auto&, auto& l) {
             fs::remove(l.packageJSON);
             return Expectations{};
         },
         "The staged server is incomplete (missing package.json)."},
        {"missing server entry",
         [](auto&, auto& l) {
             fs::remove(l.server);
             return Expectations{};
         },
         "The staged server is incomplete (missing index.ts)."},
        {"missing loader only",
         [](auto&, auto& l) {
             fs::remove(l.tsx);
             return Expectations{};
         },
         "The staged server is incomplete (missing index.mjs)."},
        {"launcher is a link",
         [](auto&, auto& l) {
             linkInPlaceOf(l.launcher);
             return Expectations{};
         },
         unsafeLauncher},
        {"loader is a folder",
         [](auto&, auto& l) {
             fs::remove(l.tsx);
             // A folder at the loader's path exists but is no regular file, so the refusal is the
             // unsafe path one and not the missing one.
             fs::create_directories(l.tsx);
             return Expectations{};
         },
         "Unsafe file path: ~/Library/Application Support/Kiv Control/runtime/generations/"
         "6.29.0-abcdef012345/node_modules/tsx/dist/esm/index.mjs"},
        {"another package",
         [](auto&, auto& l) {
             writeFile(l.packageJSON, R"({"name":"@orrin/other","version":"6.29.0"})");
             return Expectations{};
         },
         kIdentity},
        {"another package, no version expected",
         [](auto&, auto& l) {
             writeFile(l.packageJSON, R"({"name":"@orrin/other","version":"6.29.0"})");
             return Expectations{.version = std::nullopt};
         },
         kIdentity},
        {"another version", [](auto&, auto&) { return Expectations{.version = "6.30.0"}; }, kIdentity},
        {"version is a number",
         [](auto&, auto& l) {
             // No version is expected, so nothing is compared with 6; a version that is not text
             // is refused by itself.
             writeFile(l.packageJSON, R"({"name":"@orrin/ziradez-ezoduv","version":6})");
             return Expectations{.version = std::nullopt};
         },
         kIdentity},
        {"package.json is an array",
         [](auto&, auto& l) {
             // Valid JSON of the wrong shape gives the identity sentence, whereas text that cannot
             // be parsed throws the parser's error, as a later test shows.
             writeFile(l.packageJSON, "[]");
             return Expectations{};
         },
         kIdentity},
        {"tarball missing",
         [](auto& f, auto&) {
             fs::remove(registryArtifact(f));
             return Expectations{};
         },
         kArtifact},
        {"tarball altered",
         [](auto& f, auto&) {
             writeFile(registryArtifact(f), "other bytes");
             return Expectations{};
         },
         kArtifact},
        {"launcher digest differs",
         [&](auto&, auto&) { return Expectations{.launcherHash = std::string(64, '0'), .packageHash = packageDigest}; },
         kIntegrity},
        {"right launcher digest, wrong package digest",
         [&](auto&, auto&) {
             return Expectations{.launcherHash = launcherDigest, .packageHash = std::string(64, 'f')};
         },
         kIntegrity},
        {"launcher edited after install",
         [&](auto&, auto& l) {
             // The tarball is untouched and still matches its integrity; the recorded launcher
             // digest is what catches the edit.
             writeFile(l.launcher, "// patched\n");
             return Expectations{.launcherHash = launcherDigest, .packageHash = packageDigest};
         },
         kIntegrity},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // Damage from the case before must go first: writing over the old folder would meet, for
        // one, the folder left in the loader's place.
        fs::remove_all(folder);
        makeGeneration(folder.filename().string());
        // The digest is read before arrange runs, so a case that removes or alters the tarball is
        // judged against the original bytes.
        const std::string integrity = integrityOf(folder);
        const Expectations expected = testCase.arrange(folder, layout);
        EXPECT_EQ(helperErrorOf([&] {
                      verifyGeneration(*helper, folder, expected.version,
                                       expected.integrity ? std::optional(integrity) : std::nullopt,
                                       expected.launcherHash, expected.packageHash);
                  }),
                  testCase.message);
    }
}

TEST_F(GenerationVerification, AnUnparseablePackageFileFailsWithTheParserError) {
    writeFile(layout.packageJSON, "{\"name\": ");
    EXPECT_THROW(verifyGeneration(*helper, folder, "6.29.0", std::nullopt), nlohmann::json::parse_error);
}

TEST_F(GenerationVerification, ADanglingLinkCountsAsAMissingFile) {
    fs::remove(layout.server);
    // The link itself exists but its target does not. It is reported as missing, unlike the
    // launcher's link to a real file, which is an unsafe path.
    fs::create_symlink(folder / "nowhere.ts", layout.server);
    EXPECT_EQ(helperErrorOf([&] { verifyGeneration(*helper, folder, "6.29.0", std::nullopt); }),
              "The staged server is incomplete (missing index.ts).");
}

}  // namespace
