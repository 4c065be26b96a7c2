// Digests of files and texts against published vectors, the generation layout, the Node.js
// version check, and the random identifiers the runtime names files with.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <regex>
#include <set>
#include <system_error>
#include <thread>

#include "frame/helper_error.h"
#include "encoding/secure_random.h"
#include "encoding/digests.h"
#include "generations/generation_layout.h"
#include "launch/node_version.h"
#include "runtime_state_fixture.h"

namespace {

namespace fs = std::filesystem;

// Larger than one read chunk, so that the streamed digest must join pieces correctly.
std::string largeContent() {
    std::string bytes(200000, '\0');
    // The pattern repeats every 251 bytes, a prime, so it never lines up with a chunk size that is
    // a power of two, and chunks that were swapped or repeated would change the digest.
    for (size_t index = 0; index < bytes.size(); ++index) bytes[index] = static_cast<char>(index % 251);
    return bytes;
}

struct FileVector {
    const char* name;
    std::string content;
    const char* sha256;
    const char* integrity;
};

// GoogleTest finds this by argument type and prints the name alone, which keeps the 200000 bytes
// of the large vector out of its messages.
void PrintTo(const FileVector& vector, std::ostream* out) { *out << vector.name; }

class FileDigests : public RuntimeStateTest, public ::testing::WithParamInterface<FileVector> {};

TEST_P(FileDigests, MatchTheStandardVectors) {
    const fs::path file = home_.path() / "artifact.tgz";
    writeFile(file, GetParam().content);
    EXPECT_EQ(sha256(file), GetParam().sha256);
    const std::string integrity = registryIntegrity(file);
    EXPECT_EQ(integrity, GetParam().integrity);
    // SHA-512 gives 64 bytes, which base64 turns into 88 characters; with the 7 of "sha512-" that
    // makes 95.
    EXPECT_EQ(integrity.size(), 95u);
}

INSTANTIATE_TEST_SUITE_P(
    Vectors, FileDigests,
    ::testing::Values(
        FileVector{"abc", "abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad",
                   "sha512-3a81oZNherrMQXNJriBBMRLm+k6JqX6iCp7u5ktV05ohkpkqJ0/BqDa6PCOj/uu9RU1EI2Q86A4qmslPpUyknw=="},
        FileVector{"empty", "", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855",
                   "sha512-z4PhNX7vuL3xVChQ1m2AB9Yg5AULVxXcg/SpIdNs6c5H0NE8XYXysP+DGNKHfuwvY7kxvUdBeoGlODJ6+SfaPg=="},
        FileVector{"largerThanOneChunk", largeContent(),
                   "e24bc62381f1224fbbb74688663f8f9743b9680b193edd666835e97b06e730eb",
                   "sha512-JRJ2vsfsipeS48XFgfFajIJFOzeUGiZhf+L+1OdXoR+OzXZn/DkSmMJ5LhTxkjHS7+MUELiY6kPklL+D9wkt+g=="}),
    [](const auto& info) { return std::string(info.param.name); });

using DigestFailures = RuntimeStateTest;

TEST_F(DigestFailures, UnreadableFilesFailEachDigestInItsOwnWay) {
    const fs::path missing = home_.path() / "missing";
    EXPECT_EQ(errorOf([&] { sha256(missing); }), "Could not verify installed server files.");
    // A folder does exist, so this covers a path that is present but is no regular file.
    EXPECT_EQ(errorOf([&] { sha256(home_.path()); }), "Could not verify installed server files.");
    EXPECT_THROW(registryIntegrity(missing), std::system_error);
}

// A FIFO put where a file was listed fails at once, never waiting for a writer. Should a digest
// wait, a writer opens the other end after five seconds, so the test ends and fails on its time.
TEST_F(DigestFailures, AFIFOInAFilesPlaceFailsWithoutWaiting) {
    const fs::path fifo = home_.path() / "staged-file";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::atomic<bool> finished = false;
    // Safety net for a digest that blocks: it counts ticks of 50 ms and does nothing for the first
    // 100, which makes the five seconds. After that it tries on every tick, since both digests
    // below could block in turn.
    std::thread unblocker([&] {
        for (int tick = 0; !finished; ++tick) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            if (tick < 100) continue;
            // With O_NONBLOCK this open fails at once while no reader waits, so the helper thread
            // cannot get stuck itself. When a reader does wait, the open releases it and the close
            // gives it the end of the file.
            const int writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (writer >= 0) ::close(writer);
        }
    });
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(errorOf([&] { sha256(fifo); }), "Could not verify installed server files.");
    EXPECT_THROW(registryIntegrity(fifo), std::system_error);
    // Two seconds lie well under the five after which the thread steps in, so a digest that had to
    // be released cannot pass.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(2));
    // Must come before the join, because the loop ends only on this flag; the join then waits for
    // about one tick at most.
    finished = true;
    unblocker.join();
}

TEST(TokenDigest, IsTheLowerCaseSHA256OfTheText) {
    EXPECT_EQ(tokenDigest(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(tokenDigest("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    // The accented letter takes two bytes in UTF-8, so five bytes are hashed for four characters.
    EXPECT_EQ(tokenDigest("café"), "850f7dc43910ff890f8879c0ed26fe697c93a067ad93a7d50f466a7028a9bf4e");
}

// Nothing is created under /r: the layout is checked as plain path arithmetic on the generation
// folder.
TEST(GenerationLayout, PlacesTheLoaderInTheGenerationsOwnDependencies) {
    const fs::path generation = "/r/generations/6.29.0-0123456789ab";
    const RuntimePaths paths = runtimePaths(generation);
    const std::string root = "/r/generations/6.29.0-0123456789ab/node_modules/@orrin/ziradez-ezoduv";
    EXPECT_EQ(packageRoot(generation), root);
    EXPECT_EQ(paths.root, root);
    EXPECT_EQ(paths.launcher, root + "/bin/managed-server.cjs");
    EXPECT_EQ(paths.packageJSON, root + "/package.json");
    EXPECT_EQ(paths.server, root + "/server/index.ts");
    // The loader sits beside the package in the node_modules of the generation, not below the
    // package root as the other three files do.
    EXPECT_EQ(paths.tsx, "/r/generations/6.29.0-0123456789ab/node_modules/tsx/dist/esm/index.mjs");
    EXPECT_EQ(registryArtifact(generation), "/r/generations/6.29.0-0123456789ab/.registry-artifact.tgz");
}

struct VersionCase {
    const char* printed;
    bool valid;
    // The printed text without its leading v and otherwise unchanged, for refused versions too.
    const char* display;
};

void PrintTo(const VersionCase& version, std::ostream* out) { *out << version.printed; }

class NodeVersions : public ::testing::TestWithParam<VersionCase> {};

TEST_P(NodeVersions, NeedTwentyElevenOrNewer) {
    const NodeVersionCheck check = judgeNodeVersion(GetParam().printed);
    EXPECT_EQ(check.valid, GetParam().valid);
    EXPECT_EQ(check.display, GetParam().display);
}

// The limit is tested from both sides: 20.10.9 fails on its minor number, 21.0 passes on its major
// number alone, and a bare v20 fails because no minor number shows that it is new enough. The
// malformed entries pin down how odd text is judged.
INSTANTIATE_TEST_SUITE_P(Printed, NodeVersions,
                         ::testing::Values(VersionCase{"v20.11.0", true, "20.11.0"},
                                           VersionCase{"v20.10.9", false, "20.10.9"},
                                           VersionCase{"22.1.0", true, "22.1.0"}, VersionCase{"21.0", true, "21.0"},
                                           VersionCase{"v20", false, "20"}, VersionCase{"v18.19.1", false, "18.19.1"},
                                           VersionCase{"v20.x.11", true, "20.x.11"},
                                           VersionCase{"v20..11-pre", false, "20..11-pre"}));

class NodeVersionRuns : public RuntimeStateTest {
protected:
    // Writes a shell script as the node to run. Each call overwrites the same file, so a returned
    // path stands for the latest body only.
    std::string node(const std::string& body) {
        const fs::path file = home_.path() / "node";
        writeFile(file, "#!/bin/sh\n" + body + "\n");
        fs::permissions(file, fs::perms::owner_all);
        return file.string();
    }
};

TEST_F(NodeVersionRuns, RunsTheExecutableAndTreatsAnyFailureAsUnavailable) {
    // The script prints a version only if its first argument is --version, so this also checks how
    // the executable is called.
    const NodeVersionCheck good = nodeVersion(helper_, node("[ \"$1\" = --version ] && echo v20.11.0"));
    EXPECT_TRUE(good.valid);
    EXPECT_EQ(good.display, "20.11.0");

    // The version printed here would be accepted, so the refusal can come only from the exit
    // status.
    const NodeVersionCheck failing = nodeVersion(helper_, node("echo v22.0.0; exit 1"));
    EXPECT_FALSE(failing.valid);
    EXPECT_EQ(failing.display, "unavailable");

    const NodeVersionCheck missing = nodeVersion(helper_, (home_.path() / "no-node").string());
    EXPECT_FALSE(missing.valid);
    EXPECT_EQ(missing.display, "unavailable");
}

TEST(RandomUUID, IsAFreshLowerCaseVersion4UUID) {
    std::set<std::string> seen;
    for (int round = 0; round < 20; ++round) {
        const std::string uuid = randomUUID();
        // The fixed 4 is the version digit, and the first digit of the fourth group is 8, 9, a or
        // b because its top two bits are 10 in this UUID variant.
        EXPECT_TRUE(std::regex_match(uuid, std::regex("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}")))
            << uuid;
        seen.insert(uuid);
    }
    // A set drops duplicates, so a single repeated identifier would leave fewer than 20 entries.
    EXPECT_EQ(seen.size(), 20u);
}

}  // namespace
