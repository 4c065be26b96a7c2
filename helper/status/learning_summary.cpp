// The learning, knowledge-graph and owner keys of the status reply and the doctor's learning row.
// Server values are copied as they came: the application reads each with its own type and default.

#include "status/learning_summary.h"

#include <algorithm>
#include <cctype>

#include "status/needs_you.h"
#include "frame/kiv_control_helper.h"
#include "json/reply_members.h"
#include "records/record_file.h"
#include "launch/launchd_control.h"
#include "text/unicode_text.h"
#include "frame/whitespace_trim.h"

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kOwnerNameMaximumCharacters = 120;
// A profile is a few lines; anything far larger is not one, and is not read whole into memory.
constexpr std::size_t kProfileMaximumBytes = 1 << 20;

template <class Value>
nlohmann::json valueOrNull(const std::optional<Value>& value) {
    return value ? nlohmann::json(*value) : nlohmann::json(nullptr);
}

// Every placeholder is ASCII, and no other character lower-cases to one of their letters, so a
// name with any other character is never a placeholder and the status need not load ICU for it.
bool isPlaceholderName(std::string name) {
    if (!unicode_text::isASCII(name)) return false;
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    return placeholderOwnerNames.contains(name);
}

bool isTooLong(const std::string& name) { return !unicode_text::fitsCharacters(name, kOwnerNameMaximumCharacters); }

// The loaded server's profile path when launchd holds an absolute one; a relative value would be
// read against the helper's own working folder, which is not the server's.
fs::path profilePath(const KivControlHelper& helper, const LoadedEnvironmentLookup& loadedValue) {
    auto configured = loadedValue("KIV_PROFILE_PATH");
    if (configured && fs::path(*configured).is_absolute()) return *configured;
    return helper.home() / ".kiv-glasses/.kiv-profile.json";
}

}  // namespace

std::optional<nlohmann::json> enrichLearningWithNeedsYou(const KivControlHelper& helper,
                                                         const std::optional<nlohmann::json>& contextStatus) {
    nlohmann::json object = contextStatus && contextStatus->is_object() ? *contextStatus : nlohmann::json::object();
    const nlohmann::json* given = objectMember(&object, "learning");
    nlohmann::json learning = given ? *given : nlohmann::json::object();
    if (!needsYouCount(&learning)) {
        if (auto block = fetchNeedsYouBlock(helper)) {
            learning["needs_you"] = std::move(*block);
            object["learning"] = std::move(learning);
        }
    }
    if (object.empty()) return std::nullopt;
    return object;
}

nlohmann::json learningStatusDetails(const std::optional<nlohmann::json>& contextStatus) {
    const nlohmann::json* root = contextStatus ? &*contextStatus : nullptr;
    const nlohmann::json* learning = objectMember(root, "learning");
    const nlohmann::json* graph = objectMember(root, "graph");
    const nlohmann::json* toReview = objectMember(learning, "to_review");
    return {
        {"learningAvailable", receivedMember(learning, "available")},
        {"learningState", receivedMember(learning, "state")},
        {"learningCount", receivedMember(learning, "count")},
        {"learningToReview", valueOrNull(learningToReview(learning))},
        {"learningPatterns", receivedMember(toReview, "patterns")},
        {"learningTaskProposals", receivedMember(toReview, "task_proposals")},
        {"learningLastTs", receivedMember(learning, "last_ts")},
        {"learningRewardEnabled", valueOrNull(learningRewardEnabled(learning))},
        {"graphAvailable", receivedMember(graph, "available")},
        {"graphState", receivedMember(graph, "state")},
        {"graphEntities", receivedMember(graph, "entities")},
        {"graphRelationships", receivedMember(graph, "relationships")},
        {"graphSourceUpdatedAt", receivedMember(graph, "source_updated_at")},
        {"graphIndexState", receivedMember(graph, "index_state")},
        {"graphQueuePending", receivedMember(graph, "queue_pending")},
        {"graphOwnerHost", receivedMember(graph, "owner_host")},
        {"graphIsOwner", receivedMember(graph, "is_owner")},
        {"graphReplica", receivedMember(graph, "replica")},
        {"graphProcessorState", receivedMember(graph, "processor_state")},
        {"graphLockState", receivedMember(graph, "lock_state")},
    };
}

std::optional<std::string> profileOwnerName(const KivControlHelper& helper) {
    return profileOwnerName(helper, [&](const std::string& key) { return loadedEnvironmentValue(helper, key); });
}

std::optional<std::string> profileOwnerName(const KivControlHelper& helper, const LoadedEnvironmentLookup& loadedValue) {
    auto bytes = readBoundedRegularFile(profilePath(helper, loadedValue), kProfileMaximumBytes);
    if (!bytes) return std::nullopt;
    return ownerNameFromProfileJSON(*bytes);
}

std::optional<std::string> ownerNameFromProfileJSON(std::string_view bytes) {
    auto profile = parseBoundedJSON(bytes);
    if (!profile || !profile->is_object()) return std::nullopt;
    auto name = profile->find("owner_name");
    if (name == profile->end() || !name->is_string()) return std::nullopt;
    std::string trimmed = trimWhitespaceAndNewlines(name->get<std::string>());
    if (isPlaceholderName(trimmed) || isTooLong(trimmed)) return std::nullopt;
    return trimmed;
}

std::optional<DoctorCheck> learningDoctorLine(const nlohmann::json& status) {
    auto learningState = stringMember(&status, "learningState");
    auto graphState = stringMember(&status, "graphState");
    if (!learningState && !graphState) return std::nullopt;
    std::vector<std::string> parts;
    if (auto toReview = integerValuedMember(&status, "learningToReview")) {
        parts.push_back(std::to_string(*toReview) + " to review");
    } else {
        parts.push_back("learning " + (learningState ? *learningState : std::string("absent")));
    }
    auto entities = integerValuedMember(&status, "graphEntities");
    auto relationships = integerValuedMember(&status, "graphRelationships");
    if (entities && relationships) {
        parts.push_back(std::to_string(*entities) + " entities" + std::string(kDetailSeparator) +
                        std::to_string(*relationships) + " relationships");
    } else {
        parts.push_back("graph " + (graphState ? *graphState : std::string("absent")));
    }
    if (auto index = stringMember(&status, "graphIndexState")) parts.push_back("index " + *index);
    if (auto lock = stringMember(&status, "graphLockState"); lock && *lock != "free") {
        parts.push_back("lock " + *lock);
    }
    std::string detail;
    for (const auto& part : parts) {
        if (!detail.empty()) detail += kDetailSeparator;
        detail += part;
    }
    bool available = boolMember(&status, "learningAvailable") == true && boolMember(&status, "graphAvailable") == true;
    return DoctorCheck{available ? "ok" : "warning", detail};
}
