#include "frame/kiv_control_helper.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <string_view>
#include <unistd.h>

#include "frame/account_home.h"
#include "frame/test_home.h"

namespace {

std::filesystem::path chooseHome(const Environment& environment) {
    if (auto testHome = honouredTestHome(environment)) return *testHome;
    return accountHomeFolder(environment);
}

}  // namespace

namespace {

// The keys the server's provider settings may set in its environment; a constant table, so that no
// helper run builds a set of them before it reads its command.
constexpr std::string_view providerEnvironmentKeys[] = {
    "KIV_HARNESS", "KIV_LLM_BACKEND", "KIV_G2_DEFAULT_MODEL", "KIV_CODEX_MODEL",
    "KIV_CODEX_REASONING_EFFORT", "KIV_CODEX_SANDBOX", "KIV_CODEX_EXEC_READY", "KIV_CLAUDE_TRUST_MODE",
    "KIV_EXTRA_TOOLS", "KIV_CLAUDE_MCP_CONFIG", "KIV_CURSOR_AGENT_BIN", "KIV_OLLAMA_MODEL",
    "KIV_OLLAMA_THINK", "KIV_OLLAMA_HOST", "KIV_SCRIPTS_DIR", "KIV_CONTEXT_DIR", "KIV_OPERATIONS_DIR",
    "KIV_MEETINGS_ROOT", "DIROR_EROREZE_REDUVUV", "KIV_DURABLE_QUERY_JOBS", "KIV_THREAD_FENCE_DURABLE",
    "KIV_TTS_BOOTSTRAP_PYTHON", "KIV_TTS_PYTHON", "KIV_TTS_ENGINE", "KIV_TTS_KOKORO_VOICE",
    "KIV_WHISPER_PREVIEW_MODEL", "KIV_WHISPER_REALTIME_MODEL", "KIV_WHISPER_TRANSCRIPTION_TIER",
    "KIV_WHISPER_COMMIT_MODEL", "KIV_WHISPER_MEETING_PREVIEW", "KIV_MEETING_EARLY_SYNC",
    "KIV_MEETING_PROGRESSIVE_HQ", "KIV_MEETING_PROGRESSIVE_HQ_THREADS", "KIV_BATCH_HQ_METAL",
    "KIV_BATCH_HQ_FORCE_CPU", "KIV_MEETING_SUMMARY", "KIV_MEETING_SUMMARY_DAILY_CAP",
    "KIV_MEETING_AUDIO_ADAPTIVE_PLAYBACK", "KIV_VIDEO_UPLOAD_V2", "KIV_CLAUDE_SESSIONS_ENABLED",
    "KIV_CLAUDE_SESSIONS_SHOW_NAMES", "KIV_THREAD_ATTACH_ENABLED", "KIV_CONTINUE_LIVE",
    "KIV_CODEX_LIVE_QUEUE", "KIV_SESSION_HOOKS", "KIV_PERMISSION_BROKER", "KIV_PERMISSION_BROKER_DESK_IDLE_S",
    "KIV_PERMISSION_BROKER_TIMEOUT_S", "KIV_MESSAGES_TRAIL", "KIV_SESSION_HOOKS_SPOOL_DIR",
    "KIV_SESSION_HOOK_SSE",
};

}  // namespace

bool KivControlHelper::isProviderEnvironmentKey(std::string_view key) {
    return std::find(std::begin(providerEnvironmentKeys), std::end(providerEnvironmentKeys), key) !=
           std::end(providerEnvironmentKeys);
}

KivControlHelper::KivControlHelper() : KivControlHelper(currentProcessEnvironment()) {}

void KivControlHelper::setEnvironmentValue(const std::string& key, const std::optional<std::string>& value) {
    if (value) {
        environment_[key] = *value;
    } else {
        environment_.erase(key);
    }
}

KivControlHelper::KivControlHelper(Environment environment, const Clock& clock)
    : environment_(std::move(environment)),
      clock_(clock),
      windowScale_(testWindowScale(environment_)),
      home_(chooseHome(environment_)),
      paths_(home_) {}
