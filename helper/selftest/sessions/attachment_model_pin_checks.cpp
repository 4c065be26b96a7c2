/*
 * Exercises two input filters: the attachment normalizer, which has to keep known kinds with their
 * details and turn away an unknown one, and the model tag mapping, which has to write a pin,
 * remove it or refuse the tag. Each filter has its own group of checks on literal samples, and the
 * two groups share no data. The function at the end runs both.
 */
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "context/recent_messages.h"
#include "selftest/run/self_test_checks.h"
#include "selftest/run/self_test_entries.h"
#include "selftest/run/self_test_run.h"
#include "settings/session_model_commands.h"

namespace {

void attachmentNormalizerChecks(SelfTestRun& run) {
    // This sample carries a size, a duration and a label on top of the fields the document sample
    // below has. The size, duration and category are each checked for on the way out; the label is
    // not.
    const nlohmann::json video{{"id", "m_93c30da025af44a2f617a926"},
                               {"kind", "user_video"},
                               {"mime", "video/quicktime"},
                               {"width", 480},
                               {"height", 360},
                               {"createdAt", "2026-08-26T22:30:20.926Z"},
                               {"category", "video"},
                               {"bytes", 2196720},
                               {"durationMs", 75755},
                               {"label", "80947613953__F2726445.MOV"}};
    // The normalizer answers with an optional, where empty means refused. The field checks test it
    // before dereferencing, so a refused video shows up as failed checks and not as undefined
    // behaviour.
    const std::optional<nlohmann::json> normalizedVideo = normalizeAttachment(video);
    run.expect([&] { return normalizedVideo.has_value(); }, "a video attachment must survive the helper normalizer");
    run.expect([&] { return normalizedVideo && integerEntryIs(*normalizedVideo, "durationMs", 75755); },
               "duration must reach the Mac or the poster cannot say how long the video is");
    run.expect([&] { return normalizedVideo && integerEntryIs(*normalizedVideo, "bytes", 2196720); },
               "size must reach the Mac");
    run.expect([&] { return normalizedVideo && textEntryIs(*normalizedVideo, "category", "video"); },
               "the category discriminator must survive");

    // There is no size, duration or label here, so accepting this sample also shows that an
    // attachment may come without them.
    const nlohmann::json document{{"id", "m_4b754cfbf2164a2722ae1b48"},
                                  {"kind", "user_document"},
                                  {"mime", "application/pdf"},
                                  {"width", 612},
                                  {"height", 792},
                                  {"createdAt", "2026-08-26T22:30:20.926Z"},
                                  {"category", "document"}};
    const std::optional<nlohmann::json> normalizedDocument = normalizeAttachment(document);
    run.expect([&] { return normalizedDocument.has_value(); },
               "a document attachment must survive the helper normalizer");
    run.expect(
        [] {
            // The id and date are those of the document accepted above, so neither can be the
            // reason for the refusal.
            const nlohmann::json executable{{"id", "m_4b754cfbf2164a2722ae1b48"},
                                            {"kind", "executable"},
                                            {"mime", "application/x-mach-binary"},
                                            {"width", 1},
                                            {"height", 1},
                                            {"createdAt", "2026-08-26T22:30:20.926Z"}};
            return !normalizeAttachment(executable);
        },
        "widening the vocabulary must not accept an unknown kind");
}

void modelPinChecks(SelfTestRun& run) {
    // The tag has to arrive unchanged, with its dot and colon, and the edit must not list any key
    // for removal alongside the new value.
    const EnvironmentEdit pinned = ollamaModelEnvironment("qwen3.8:27b");
    run.expect(
        [&] {
            const auto pin = pinned.values.find("KIV_OLLAMA_MODEL");
            return pin != pinned.values.end() && pin->second == "qwen3.8:27b" && pinned.removing.empty();
        },
        "a model tag must write the pin");
    // The removal set is compared as a whole, so clearing any further key would fail the check as
    // surely as leaving this one out.
    const std::set<std::string> pinKey{"KIV_OLLAMA_MODEL"};
    const EnvironmentEdit automatic = ollamaModelEnvironment("Automatic");
    run.expect([&] { return automatic.values.empty() && automatic.removing == pinKey; },
               "Automatic must remove the pin, returning selection to the daemon's newest model");
    // The tag is two spaces, not an empty string, so blank input has to be recognised by its
    // content and not by its length.
    const EnvironmentEdit blank = ollamaModelEnvironment("  ");
    run.expect([&] { return blank.removing == pinKey; },
               "an empty tag reads as Automatic, never as a pin to an empty string");
    // The refusal has to surface as an error from the call, not as an edit that quietly does
    // nothing. The call is made ahead of the check, which then reads only the flag.
    const bool shellRefused = errorTextOf([] { ollamaModelEnvironment("qwen; rm -rf /"); }).has_value();
    run.expect([&] { return shellRefused; },
               "a shell-fragment tag must be rejected before it reaches the LaunchAgent environment");
}

}  // namespace

void attachmentAndModelPinChecks(SelfTestRun& run) {
    attachmentNormalizerChecks(run);
    modelPinChecks(run);
}
