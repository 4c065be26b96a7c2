// The bounded JSON reader every record, cache and server answer passes: it takes exactly the JSON
// texts nested at most `maximumJSONDepth` deep, and what it gives back survives the reply writer
// unchanged.

#include <cmath>

#include "kiv_common/bounded_input.h"
#include "frame/json_writer.h"
#include "fuzz_target.h"
#include "json_depth.h"

namespace {

// The depth of the deepest array or object of a text the plain parser accepts, counted as it reads.
int boundedJSONTextDepth(std::string_view text) {
    int deepest = 0;
    auto measure = [&deepest](int depth, nlohmann::json::parse_event_t event, nlohmann::json&) {
        if (event == nlohmann::json::parse_event_t::object_start || event == nlohmann::json::parse_event_t::array_start) {
            deepest = std::max(deepest, depth + 1);
        }
        // Nothing is kept: only the depth is wanted, so memory stays flat however large the text.
        return event == nlohmann::json::parse_event_t::object_start || event == nlohmann::json::parse_event_t::array_start ||
               event == nlohmann::json::parse_event_t::key;
    };
    [[maybe_unused]] const nlohmann::json skeleton = nlohmann::json::parse(text, measure, /*allow_exceptions=*/false);
    return deepest;
}

bool containsNonFiniteNumber(const nlohmann::json& value) {
    if (value.is_number_float()) return !std::isfinite(value.get<double>());
    if (!value.is_structured()) return false;
    for (const auto& element : value) {
        if (containsNonFiniteNumber(element)) return true;
    }
    return false;
}

}  // namespace

KIV_FUZZ_TARGET(parse_bounded_json) {
    const std::optional<nlohmann::json> value = parseBoundedJSON(bytes);
    const bool plainlyValid = nlohmann::json::accept(bytes);
    if (!value) {
        KIV_FUZZ_PROMISE(!plainlyValid || boundedJSONTextDepth(bytes) > maximumJSONDepth);
        return;
    }
    KIV_FUZZ_PROMISE(plainlyValid);
    KIV_FUZZ_PROMISE(kiv_fuzz::jsonDepth(*value) <= maximumJSONDepth);
    // Numbers beyond a double's range read as infinities, which JSON cannot write back.
    if (containsNonFiniteNumber(*value)) return;
    const std::string written = json_text::compact(*value);
    KIV_FUZZ_PROMISE(written.find('\n') == std::string::npos);
    const std::optional<nlohmann::json> reread = parseBoundedJSON(written);
    KIV_FUZZ_PROMISE(reread.has_value());
    KIV_FUZZ_PROMISE(reread && *reread == *value);
}
