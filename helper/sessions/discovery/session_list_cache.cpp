#include "sessions/discovery/session_list_cache.h"

#include "json/reply_members.h"
#include "records/record_file.h"

std::optional<nlohmann::json> readSessionListCache(const std::filesystem::path& file, SessionTime now) {
    auto cache = readJSONFile(file);
    if (!cache || !cache->is_object()) return std::nullopt;
    const auto savedAtText = stringMember(&*cache, "savedAt");
    if (!savedAtText) return std::nullopt;
    const auto savedAt = parseISODate(*savedAtText);
    if (!savedAt) return std::nullopt;
    // A list saved "later" than now tells nothing of when it was walked (a clock set back, or a
    // file dated ahead to outlive its week), so it is no list.
    const double age = secondsBetween(*savedAt, now);
    if (age < 0 || age > sessionListCacheMaxAge) return std::nullopt;
    return cache;
}

nlohmann::json sessionListCachePayload(const std::vector<SessionRow>& sessions, const DroppedCounts& dropped,
                                       bool enabled, const std::string& reason, bool partial, SessionTime savedAt) {
    // Member by member: a braced list would copy the rows once more.
    nlohmann::json payload = nlohmann::json::object();
    payload["savedAt"] = isoString(savedAt);
    payload["sessions"] = sessions;
    payload["dropped"] = droppedCountsJSON(dropped);
    payload["enabled"] = enabled;
    payload["reason"] = reason;
    payload["partial"] = partial;
    return payload;
}
