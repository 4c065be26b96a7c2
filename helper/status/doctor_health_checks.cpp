// The doctor rows read from a health body. The body counts whatever the HTTP status, since a
// server that is still starting says the most about what holds it up.

#include "status/doctor_health_checks.h"

#include "json/reply_members.h"
#include "text/unicode_text.h"
#include "frame/whitespace_trim.h"

namespace {

// A long error is cut so that the row stays one readable line.
constexpr std::size_t kWhisperErrorCharacters = 240;

}  // namespace

std::optional<DoctorCheck> ollamaCheck(const std::optional<nlohmann::json>& health) {
    const nlohmann::json* root = health ? &*health : nullptr;
    const nlohmann::json* models = objectMember(root, "ollama_models");
    if (boolMember(objectMember(root, "features"), "ollama") != true || boolMember(models, "ready") != true) {
        return std::nullopt;
    }
    std::string model = trimWhitespaceAndNewlines(stringMember(models, "model").value_or(""));
    if (model.empty()) return std::nullopt;
    return DoctorCheck{"ok", model};
}

std::optional<DoctorCheck> whisperServerCheck(const std::optional<nlohmann::json>& health) {
    const nlohmann::json* whisper = objectMember(health ? &*health : nullptr, "whisper_health");
    if (!whisper) return std::nullopt;
    std::string state = boolMember(whisper, "server") == true             ? "ok"
                        : boolMember(whisper, "serverConfigured") == true ? "error"
                                                                          : "warning";
    std::string detail = stringMember(whisper, "startupState").value_or("unknown");
    if (auto lastError = stringMember(whisper, "lastError")) {
        detail += ": " + unicode_text::graphemePrefix(*lastError, kWhisperErrorCharacters);
    }
    return DoctorCheck{state, detail};
}
