// What the helper accepts from version requests and from npm's answers: outside text that would
// otherwise choose a package specifier, a folder name or a file path.

#include <gtest/gtest.h>

#include "install/npm_answers.h"

namespace {

const std::string goodIntegrity = "sha512-" + std::string(86, 'A') + "==";

TEST(ServerVersionForm, AcceptsOnlyThreeRunsOfAsciiDigits) {
    for (const char* accepted : {"6.29.0", "0.0.0", "10.200.3000", "06.1.1"}) {
        EXPECT_TRUE(isServerVersion(accepted)) << accepted;
    }
    for (const char* refused : {"latest", "v6.21.35", "6.21", "6.21.35-beta.1", "6.21.35+build", "6.29.0.1",
                                "6..0", ".6.29", "6.29.", "", " 6.29.0", "6.29.0 ", "6.29.0\n",
                                "\xd9\xa6.\xd9\xa2.\xd9\xa0" /* Arabic-Indic digits */, "../6.29.0", "6.29.0/.."}) {
        EXPECT_FALSE(isServerVersion(refused)) << refused;
    }
}

TEST(RegistryReleaseAnswer, NeedsAServerVersionAndASha512Integrity) {
    // npm before 12 answers with the version's fields, npm 12 with an array of the one version's.
    const std::string fields = R"({"version":"6.30.1","dist.integrity":")" + goodIntegrity + R"("})";
    for (const std::string& answer : {fields, "[" + fields + "]"}) {
        auto release = registryReleaseFrom(answer);
        ASSERT_TRUE(release) << answer;
        EXPECT_EQ(release->version, "6.30.1");
        EXPECT_EQ(release->integrity, goodIntegrity);
    }

    const std::vector<std::string> unusable{
        R"({"version":"6.30.1","dist.integrity":"sha1-2jmj7l5rSw0yVb/vlWAYkK/YBwk="})",
        R"({"version":"v6.30.1","dist.integrity":")" + goodIntegrity + R"("})",
        R"({"version":"6.30.1-beta.1","dist.integrity":")" + goodIntegrity + R"("})",
        R"({"version":"6.30.1"})",
        R"({"dist.integrity":")" + goodIntegrity + R"("})",
        R"({"version":6,"dist.integrity":")" + goodIntegrity + R"("})",
        R"({"version":"6.30.1","dist":{"integrity":")" + goodIntegrity + R"("}})",
        // more than one version, or no object in the array
        "[" + fields + "," + fields + "]",
        "[]",
        R"(["6.30.1"])",
        R"([{"version":"v6.30.1","dist.integrity":")" + goodIntegrity + R"("}])",
        R"({"error":{"code":"E404","summary":"No match found for version 9.9.9"}})",
        "",
        "npm warn config something\n{}",
    };
    for (const auto& answer : unusable) EXPECT_FALSE(registryReleaseFrom(answer)) << answer;
}

TEST(PackedTarballName, IsUsedOnlyWhenItIsAPlainName) {
    const std::string name = "orrin-ziradez-ezoduv-6.29.0.tgz";
    EXPECT_EQ(packedTarballName(R"([{"filename":")" + name + R"(","size":1896},{"filename":"other.tgz"}])"), name);
    // npm 12 answers with an object that holds the one package's facts under its name.
    EXPECT_EQ(packedTarballName(R"({"@orrin/ziradez-ezoduv":{"filename":")" + name + R"(","size":1896}})"), name);

    for (const char* refused : {"../escape.tgz", "..", ".", "", "a/b.tgz", "/tmp/absolute.tgz", "a..b.tgz",
                                "name\\u0000.tgz"}) {
        EXPECT_FALSE(packedTarballName(std::string(R"([{"filename":")") + refused + R"("}])")) << refused;
    }
}

TEST(PackedTarballName, NeedsAnArrayWhoseFirstObjectNamesTheFile) {
    for (const char* answer : {R"({"filename":"a.tgz"})", "[]", R"(["a.tgz"])", R"([{"name":"a.tgz"}])",
                               R"([{"filename":7}])", "not json", "", "{}", R"({"a":{"filename":"a.tgz"},"b":{}})",
                               R"({"a":{"name":"a.tgz"}})"}) {
        EXPECT_FALSE(packedTarballName(answer)) << answer;
    }
}

}  // namespace
