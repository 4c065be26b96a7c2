// The setting commands before they apply anything: arguments, the environment each builds, and
// the version gates, against a scripted server with nothing installed.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "commands/command_table.h"
#include "frame/kiv_control_helper.h"
#include "in_place/in_place_record.h"
#include "settings/meeting_setting_commands.h"
#include "settings/session_model_commands.h"
#include "support/servers/fake_server.h"
#include "support/helper_error_text.h"
#include "support/temp_home.h"
#include "support/test_files.h"

namespace {

using nlohmann::json;
using KeyValues = std::map<std::string, std::string>;

// Checks the setting commands in two stages. The first tests call the functions that turn an
// argument into environment keys, with no server involved. The fixture tests then run whole
// commands against scripted health replies, with nothing installed. Since no command can succeed
// there, the refusal sentence tells how far it got: an argument error, then a version gate, then
// the demand to install. Recorded requests and absent files show that a refused command changed
// nothing.
TEST(SettingEnvironments, TierMapIdleMetalPairAndSwitches) {
    EXPECT_EQ(transcriptionTierEnvironment(" MAX\n"), (KeyValues{{"KIV_WHISPER_TRANSCRIPTION_TIER", "max"},
                                                                 {"KIV_WHISPER_PREVIEW_MODEL", "turbo"},
                                                                 {"KIV_WHISPER_COMMIT_MODEL", "large-v3"},
                                                                 {"KIV_MEETING_PROGRESSIVE_HQ_THREADS", "6"}}));
    EXPECT_EQ(transcriptionTierEnvironment("Balanced"), (KeyValues{{"KIV_WHISPER_TRANSCRIPTION_TIER", "balanced"},
                                                                   {"KIV_WHISPER_PREVIEW_MODEL", "small.en"},
                                                                   {"KIV_WHISPER_COMMIT_MODEL", "turbo"},
                                                                   {"KIV_MEETING_PROGRESSIVE_HQ_THREADS", "2"}}));
    // The two keys always hold opposite values here, so "off" does not just clear the Metal switch
    // but also forces the CPU.
    EXPECT_EQ(idleMetalHqEnvironment("off"), (KeyValues{{"KIV_BATCH_HQ_METAL", "0"}, {"KIV_BATCH_HQ_FORCE_CPU", "1"}}));
    EXPECT_EQ(idleMetalHqEnvironment("ON"), (KeyValues{{"KIV_BATCH_HQ_METAL", "1"}, {"KIV_BATCH_HQ_FORCE_CPU", "0"}}));
    EXPECT_EQ(adaptiveAudioCleanupEnvironment(" Off "), (KeyValues{{"KIV_MEETING_AUDIO_ADAPTIVE_PLAYBACK", "0"}}));
    // The first part of an EnvironmentEdit holds the keys to set and the second the keys to
    // remove. Switching threads off writes "0" and removes nothing, because an absent key would
    // not prove the switch off after a restart.
    EXPECT_EQ(threadAttachEnvironment("off"), (EnvironmentEdit{{{"KIV_THREAD_ATTACH_ENABLED", "0"}}, {}}));

    // Only the words on and off are accepted. "1" is refused although it is the very value that
    // "on" writes to the environment.
    const std::vector<std::pair<std::string, std::string>> refusals = {
        {"yes", "Unknown idle Metal HQ setting. Choose On or Off."},
        {"1", "Unknown idle Metal HQ setting. Choose On or Off."},
        {"", "Unknown idle Metal HQ setting. Choose On or Off."},
    };
    for (const auto& [value, sentence] : refusals) {
        // The name is captured again as a reference because C++17 does not allow a lambda to
        // capture a structured binding directly.
        EXPECT_EQ(helperErrorOf([&, &value = value] { idleMetalHqEnvironment(value); }), sentence) << value;
    }
    EXPECT_EQ(helperErrorOf([] { transcriptionTierEnvironment("high"); }), "Unknown transcription tier. Choose Balanced or Max.");
    EXPECT_EQ(helperErrorOf([] { threadAttachEnvironment("maybe"); }),
              "Unknown Continue agent threads setting. Choose On or Off.");
}

TEST(SettingEnvironments, ModelTagRuleAndAutomatic) {
    // Automatic means having no pinned model, so the edit removes the key and sets nothing.
    // Writing the word itself would pin a model called "automatic".
    const EnvironmentEdit automatic{{}, {"KIV_OLLAMA_MODEL"}};
    // Blank and empty tags also mean automatic, so they do not reach the tag rule, which would
    // refuse them.
    for (const std::string tag : {"automatic", "Automatic", "AUTOMATIC", "   ", ""}) {
        EXPECT_EQ(ollamaModelEnvironment(tag), automatic) << "'" << tag << "'";
    }
    // One letter and 127 digits make 128 characters, the longest tag accepted. The refused list
    // starts with the same tag plus one digit, 129 in all.
    const std::string longest = "q" + std::string(127, '7');
    for (const std::string& tag : {std::string("qwen2.5:7b"), std::string("Library/Llama-3_1:8B"), longest}) {
        // Only the surrounding whitespace goes. The case inside the tag is kept, unlike the tier
        // and switch words, which are matched without regard to case.
        EXPECT_EQ(ollamaModelEnvironment(" " + tag + "\n"), (EnvironmentEdit{{{"KIV_OLLAMA_MODEL", tag}}, {}})) << tag;
    }
    // Each remaining tag breaks one rule: a semicolon, an inner space, a leading dash, a leading
    // dot and a letter outside ASCII.
    for (const std::string& tag : {longest + "7", std::string("qwen;rm"), std::string("qwen 7b"), std::string("-qwen"),
                                  std::string(".qwen"), std::string("qwén")}) {
        EXPECT_EQ(helperErrorOf([&] { ollamaModelEnvironment(tag); }), "That model tag is not something Kiv can pin.")
            << tag;
    }
}

// Nothing installed: the helper run in-process against a scripted server.
class SettingGatesTest : public ::testing::Test {
protected:
    // Captures standard output around the command so that its reply does not mix with the test
    // log, and hands the thrown error to helperErrorOf to be read as text.
    std::string refusalOf(const Arguments& arguments) {
        return helperErrorOf([&] {
            ::testing::internal::CaptureStdout();
            // The capture has to end on both paths. GoogleTest allows one stdout capture at a
            // time, so leaving it open after an exception would break the next call.
            try {
                runCommand(helper, arguments);
            } catch (...) {
                ::testing::internal::GetCapturedStdout();
                // Rethrows the original exception, since helperErrorOf outside the lambda still
                // has to see it.
                throw;
            }
            ::testing::internal::GetCapturedStdout();
        });
    }
    // Resetting first drops the previous reply and the recorded requests, so a later look at the
    // requests covers the current gate only.
    void serveHealth(const json& body) {
        server.reset();
        server.script(json::array({{{"path", "/api/health"}, {"json", body}}}));
    }
    // A health reply, a command, and the sentence the command refuses with against it, having
    // asked the server nothing but questions.
    struct Gate {
        // Stands for the complete health body. A field left out here is really absent from the
        // reply, which several gates treat differently from false or null.
        json health;
        Arguments arguments;
        std::string refusal;
    };
    void expectGatesRefuse(const std::vector<Gate>& gates) {
        for (const Gate& gate : gates) {
            serveHealth(gate.health);
            EXPECT_EQ(refusalOf(gate.arguments), gate.refusal) << gate.arguments.front() << " " << gate.health.dump();
            // Checking a gate may read from the server but must not change it, so every recorded
            // request has to be a GET.
            for (const json& request : server.requests()) EXPECT_EQ(request.at("method"), "GET") << request.dump();
        }
    }

    TempHome home;
    FakeServer server;
    KivControlHelper helper{server.helperEnvironment(home)};
};

TEST_F(SettingGatesTest, InvalidAndMissingArgumentsAreRefusedBeforeAnyServerContact) {
    // A missing argument and an unknown one get different sentences, and an empty string counts as
    // unknown, not missing. The whole table runs against one server without a reset, so the empty
    // request list afterwards covers all the rows.
    const std::vector<std::pair<Arguments, std::string>> cases = {
        {{"set-transcription-tier"}, "missing transcription tier"},
        {{"set-background-jobs"}, "missing background jobs setting"},
        // A positional argument is never an option, whatever it begins with.
        {{"set-background-jobs", "--current-version"}, "Unknown background jobs setting. Choose On or Off."},
        {{"set-background-jobs", "yes"}, "Unknown background jobs setting. Choose On or Off."},
        {{"set-meeting-preview", "1"}, "Unknown meeting preview setting. Choose On or Off."},
        {{"set-adaptive-audio-cleanup", ""}, "Unknown adaptive audio cleanup setting. Choose On or Off."},
        {{"set-video-upload-v2", "enable"}, "Unknown reliable video upload setting. Choose On or Off."},
        {{"set-claude-sessions", "true"}, "Unknown Claude sessions setting. Choose On or Off."},
        {{"set-thread-attach"}, "missing Continue agent threads setting"},
        {{"set-ollama-model"}, "missing model tag"},
    };
    for (const auto& [arguments, sentence] : cases) EXPECT_EQ(refusalOf(arguments), sentence) << arguments.front();
    EXPECT_TRUE(server.requests().empty());
}

TEST_F(SettingGatesTest, VersionGatesPassOnlyThreeNumbersAtLeastTheMinimum) {
    const std::string videoGate = "Update the managed server to 6.27.3 or newer before enabling Reliable video uploads.";
    // With nothing installed, this is the refusal that follows a passed gate. In the table below
    // it therefore means that the version or capability was accepted.
    const std::string installFirst = "Install the managed server or choose Manage in place first.";
    // "6.27" has too few numbers and "6.27.3-beta" has a suffix, so neither counts as 6.27.3. Some
    // gates look for a field instead of a version: 6.30.0 without the tier field is refused, while
    // requestedTier set to null or durableQueryJobs set to false passes, because presence is what
    // counts. For threads the reported support wins over the number: 6.1.0 with true passes, and
    // 6.29.0 passes with no such field.
    expectGatesRefuse({
        {{{"server_version", "6.27"}}, {"set-video-upload-v2", "on"}, videoGate},
        {{{"server_version", "6.27.3-beta"}}, {"set-video-upload-v2", "off"}, videoGate},
        {{{"server_version", "6.27.3"}}, {"set-video-upload-v2", "off"}, installFirst},
        {{{"server_version", "6.30.0"}}, {"set-transcription-tier", "max"},
         "Update the managed server to 6.21.0 or newer before changing the transcription tier."},
        {{{"capabilities", {{"transcription", {{"live", {{"requestedTier", nullptr}}}}}}}}, {"set-transcription-tier", "max"},
         installFirst},
        {{{"server_version", "6.30.0"}}, {"set-background-jobs", "on"},
         "Update the managed server to 6.21.5 or newer before changing Background jobs."},
        {{{"features", {{"durableQueryJobs", false}}}}, {"set-background-jobs", "on"}, installFirst},
        {{{"server_version", "6.21.19"}}, {"set-idle-metal-hq", "on"},
         "Update the managed server to 6.21.20 or newer before changing Idle Metal HQ."},
        {{{"server_version", "6.21.7"}}, {"set-meeting-preview", "off"}, installFirst},
        {{{"server_version", "6.28.9"}, {"threadAttachSupported", false}}, {"set-thread-attach", "on"},
         "Update the managed server to 6.29.0 or newer before changing Continue agent threads."},
        {{{"server_version", "6.1.0"}, {"threadAttachSupported", true}}, {"set-thread-attach", "on"}, installFirst},
        {{{"server_version", "6.29.0"}}, {"set-thread-attach", "off"}, installFirst},
    });
}

TEST_F(SettingGatesTest, AnAdoptedServerThatGaveNoVersionIsAskedToStartOnce) {
    // An empty reply carries no version, and both halves of this test use it. Only the in-place
    // record saved between them changes the sentence.
    serveHealth(json::object());
    const std::string gate = "Update the managed server to 6.21.32 or newer before changing Adaptive audio cleanup.";
    EXPECT_EQ(refusalOf({"set-adaptive-audio-cleanup", "on"}), gate);
    // This record is what makes the server count as adopted. It is written directly, so no real
    // launch agent is needed.
    saveInPlace(helper, InPlaceRecord{.plistPath = helper.paths().plistURL().string(), .adoptedAt = "2026-05-01T09:30:00Z"});
    EXPECT_EQ(refusalOf({"set-adaptive-audio-cleanup", "on"}),
              "Start the adopted server once so Kiv Control can verify version 6.21.32 or newer before changing "
              "Adaptive audio cleanup.");
    // The advice to start the server once does not apply to each gate: the meeting preview keeps
    // the general sentence even with the record in place.
    EXPECT_EQ(refusalOf({"set-meeting-preview", "on"}),
              "Update the managed server to 6.21.7 or newer before changing Meeting Turbo preview.");
}

TEST_F(SettingGatesTest, FolderChoicesWaitForAServerNewEnoughForThem) {
    // Both folders are made valid choices, the library with a month and a meeting, the notes with
    // a memory folder. Otherwise a complaint about the folder could come before the version
    // refusal.
    std::filesystem::create_directories(home.path() / "library" / "2026-08");
    writeFile(home.path() / "library" / "2026-08" / "standup.md", "# notes\n");
    std::filesystem::create_directories(home.path() / "notes" / "memory");
    const std::string library = (home.path() / "library").string();
    const std::string notes = (home.path() / "notes").string();
    const std::string libraryGate = "Update the server to 6.21.33 or newer before choosing this meetings library.";
    const std::string notesGate = "Update the server to 6.22.0 or newer before enabling Memory and Threads.";
    // Versions just under each minimum are used: 6.21.32 against 6.21.33, and 6.21.99 against
    // 6.22.0, where the middle number decides however large the last one is. A reply without a
    // version is refused in the same way.
    expectGatesRefuse({
        {{{"server_version", "6.21.32"}}, {"set-operations-dir", library}, libraryGate},
        {json::object(), {"set-operations-dir", library}, libraryGate},
        {{{"server_version", "6.21.99"}}, {"set-context-dir", notes, "--tier", "files"}, notesGate},
        {json::object(), {"set-context-dir", notes}, notesGate},
    });
    // A refusal at the gate must come before the first write. A leftover transaction or in-place
    // record would block later changes until it was repaired.
    EXPECT_FALSE(std::filesystem::exists(helper.paths().manifestURL()));
    EXPECT_FALSE(std::filesystem::exists(helper.paths().transactionURL()));
    EXPECT_FALSE(std::filesystem::exists(helper.paths().inPlaceConfigurationURL()));
}

}  // namespace
