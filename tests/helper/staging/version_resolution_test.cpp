// Which release `npm view` is asked for and what of its answer is believed, with a stand-in npm.

#include "install/npm_staging.h"
#include "stand_in_npm.h"
#include "support/helper_error_text.h"

namespace {

// A SHA-512 digest is 64 bytes, which base64 writes as 86 characters and two pads, so this has the
// shape of a real integrity string. Q encodes 16, whose low four bits are zero, so it is also
// valid as the last character before the padding.
const std::string integrity = "sha512-" + std::string(86, 'Q') + "==";

// Both keys are flat members: "dist.integrity" is one key with a dot in it, not an integrity
// nested under dist.
std::string viewAnswer(const std::string& version, const std::string& integrityText) {
    return nlohmann::json{{"version", version}, {"dist.integrity", integrityText}}.dump(2);
}

class VersionResolution : public StandInNpm {};

TEST_F(VersionResolution, LatestAsksForTheBarePackageAndAVersionForItsOwnRelease) {
    struct Case {
        std::string requested;
        std::string specifier;
    };
    // The answer has to be set before resolveVersion is called. Both rounds are given 6.30.1,
    // which differs from the requested 6.29.0, so a result copied from the request would show.
    for (const Case& c : {Case{"latest", "@orrin/ziradez-ezoduv"}, Case{"6.29.0", "@orrin/ziradez-ezoduv@6.29.0"}}) {
        answerView(0, viewAnswer("6.30.1", integrity));
        const RegistryRelease release = resolveVersion(helper(), c.requested);
        EXPECT_EQ(release.version, "6.30.1") << "the answer is believed, not compared with the request";
        EXPECT_EQ(release.integrity, integrity);
        // An assertion, because calling back() on an empty list is undefined behaviour.
        ASSERT_FALSE(npmRuns().empty());
        EXPECT_EQ(npmRuns().back(),
                  (std::vector<std::string>{"--silent", "view", c.specifier, "version", "dist.integrity", "--json"}));
    }
    EXPECT_EQ(registrySeenByNpm(), "http://127.0.0.1:9/") << "npm keeps the registry of the helper's environment";
}

TEST_F(VersionResolution, RequestsOfAnotherFormAreRefusedBeforeNpmRuns) {
    // The newline row catches a pattern that lets a line end slip past its end anchor, and the
    // last row would reach npm as an option rather than as a version.
    for (const char* requested : {"v6.21.35", "6.21", "6.21.35-beta.1", "6.29.0\n", "", "Latest", "--registry=x"}) {
        EXPECT_EQ(helperErrorOf([&] { resolveVersion(helper(), requested); }), "invalid server version") << requested;
    }
    EXPECT_TRUE(npmRuns().empty());
}

TEST_F(VersionResolution, AnUnusableAnswerSaysWhichRequestFailed) {
    struct Answer {
        int status;
        std::string text;
    };
    // The fourth row has a perfectly good body, so its exit status alone must make it unusable.
    // The first two rows exit with 0 and fail on one member each, the digest kind and the
    // prerelease version.
    const std::vector<Answer> unusable{
        {0, viewAnswer("6.29.0", "sha1-2jmj7l5rSw0yVb/vlWAYkK/YBwk=")},
        {0, viewAnswer("6.29.0-beta.1", integrity)},
        {1, R"({"error":{"code":"E404","summary":"No match found for version 6.29.0"}})"},
        {1, viewAnswer("6.29.0", integrity)},
        {0, ""},
        {0, "not json"},
    };
    for (const auto& answer : unusable) {
        answerView(answer.status, answer.text);
        EXPECT_EQ(helperErrorOf([&] { resolveVersion(helper(), "latest"); }),
                  "Could not resolve the latest npm server release.")
            << answer.text;
        EXPECT_EQ(helperErrorOf([&] { resolveVersion(helper(), "6.29.0"); }),
                  "Server 6.29.0 is not published on npm yet.")
            << answer.text;
    }
}

// npm's own account of a full disk (its npm cache lives in the home), by exit status or by the
// code in its JSON error, is told as such, never as a release that is not published.
TEST_F(VersionResolution, NpmOutOfSpaceAsksForFreeSpace) {
    const std::string advice = " There is not enough free space on this computer. Free some space, then try again.";
    // Either sign is enough by itself: the second row exits with a plain 1 and has just the error
    // code, the third has just the status and no text to parse.
    const std::vector<std::pair<int, std::string>> outOfSpace{
        {228, R"({"error":{"code":"ENOSPC","summary":"ENOSPC: no space left on device, write"}})"},
        {1, R"({"error":{"code":"EDQUOT","summary":"EDQUOT: disk quota exceeded, write"}})"},
        {228, ""},
    };
    for (const auto& [status, text] : outOfSpace) {
        answerView(status, text);
        EXPECT_EQ(helperErrorOf([&] { resolveVersion(helper(), "latest"); }),
                  "Could not resolve the latest npm server release." + advice)
            << text;
        // This wording differs from the "not published" sentence for the same request in the test
        // above, so the cause has to be settled before the sentence is chosen.
        EXPECT_EQ(helperErrorOf([&] { resolveVersion(helper(), "6.29.0"); }),
                  "Could not resolve server 6.29.0 on npm." + advice)
            << text;
    }
}

}  // namespace
