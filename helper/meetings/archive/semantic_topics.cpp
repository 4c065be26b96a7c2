/*
 * Turns archived days into one-line summaries and remembers them between runs. semanticTopics
 * loads the cache, fetches each date it lacks through semanticDayChats, condenses the chats with
 * semanticDaySummary and saves the whole map once at the end. The cache is only a shortcut: when
 * it cannot be read or written, the summaries are still built from the server's answers.
 */
#include "meetings/archive/semantic_topics.h"

#include <algorithm>

#include "frame/http_response.h"
#include "http/loopback_http.h"
#include "json/reply_members.h"
#include "frame/json_writer.h"
#include "frame/kiv_control_helper.h"
#include "records/record_file.h"
#include "meetings/archive/archive_text.h"
#include "meetings/archive/archive_topic.h"
#include "files/durable_write.h"

namespace {

constexpr int semanticServerTimeout = 30;
constexpr std::size_t semanticSummaryTopics = 12;
constexpr mode_t semanticTopicsFileMode = 0600;

// An unreadable cache, or one holding anything but texts, is no cache: every day is asked again.
std::map<std::string, std::string> loadSemanticTopics(const std::filesystem::path& file) {
    const auto cache = readJSONFile(file);
    if (!cache || !cache->is_object()) return {};
    // One value that is not a string discards the whole cache, whereas a key that is not an
    // archive date costs only its own entry below.
    const bool textsOnly =
        std::all_of(cache->begin(), cache->end(), [](const nlohmann::json& value) { return value.is_string(); });
    if (!textsOnly) return {};
    std::map<std::string, std::string> summaries;
    for (const auto& [date, summary] : cache->items()) {
        if (isArchiveDateString(date)) summaries.emplace(date, summary.get<std::string>());
    }
    return summaries;
}

void saveSemanticTopics(const KivControlHelper& helper, const std::map<std::string, std::string>& summaries) {
    try {
        helper.ensurePrivateDirectory(helper.paths().support());
        atomicWriteData(json_text::compact(nlohmann::json(summaries)), semanticTopicsURL(helper),
                        semanticTopicsFileMode);
    } catch (const std::exception&) {
    }
}

}  // namespace

std::filesystem::path semanticTopicsURL(const KivControlHelper& helper) {
    return helper.paths().support() / "semantic-topics-v2.json";
}

std::optional<nlohmann::json> semanticDayChats(const KivControlHelper& helper, const std::string& date,
                                               const std::string& token) {
    HTTPRequestOptions options;
    options.token = token;
    options.timeout = semanticServerTimeout;
    const auto answer = localServerRequest(helper, "/api/archive/" + date, options);
    if (!answer || answer->status != 200 || !answer->body || !answer->body->is_object()) return std::nullopt;
    const nlohmann::json* chats = objectListMember(&*answer->body, "chats");
    if (chats == nullptr) return std::nullopt;
    // The list is copied because chats points into answer, which is destroyed on return.
    return std::optional<nlohmann::json>(std::in_place, *chats);
}

std::string semanticDaySummary(const nlohmann::json& chats) {
    std::string summary;
    std::size_t kept = 0;
    for (const nlohmann::json& chat : chats) {
        // The limit counts topics kept, not chats seen, so chats without a topic do not use up
        // places.
        if (kept == semanticSummaryTopics) break;
        const nlohmann::json* exchanges = objectListMember(&chat, "exchanges");
        // A chat whose exchanges are missing or malformed is treated as one with no exchanges; it
        // yields an empty topic and is skipped, without spoiling the day.
        const std::string topic = archiveChatTopic(exchanges != nullptr ? *exchanges : nlohmann::json::array(), 4);
        if (topic.empty()) continue;
        // The separator goes before every kept topic but the first, so topics "a", "" and "b" give
        // "a | b" with no gap for the empty one.
        if (kept++ > 0) summary += " | ";
        summary += topic;
    }
    return summary;
}

std::map<std::string, std::string> semanticTopics(const KivControlHelper& helper,
                                                  const std::vector<std::string>& dates, const std::string& token) {
    std::map<std::string, std::string> summaries = loadSemanticTopics(semanticTopicsURL(helper));
    bool changed = false;
    for (const std::string& date : dates) {
        if (summaries.contains(date)) continue;
        const auto chats = semanticDayChats(helper, date, token);
        // A day that could not be fetched gets no entry, so the next run asks for it again.
        // Storing an empty summary here would hide the day for good.
        if (!chats) continue;
        summaries[date] = semanticDaySummary(*chats);
        changed = true;
    }
    if (changed) saveSemanticTopics(helper, summaries);
    // The map may also hold cached dates that are not in dates, so a caller should look up its own
    // dates rather than walk the map.
    return summaries;
}
