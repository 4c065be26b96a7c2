// The transactional runtime proof: real provider queries, then local speech generation and
// playback, against the running server; and the record of the provider outcome.

#include "server_answers/runtime_proof.h"

#include <cstdint>
#include <limits>

#include "http/loopback_http.h"
#include "json/reply_members.h"
#include "frame/kiv_control_helper.h"
#include "process/tool_lookup.h"
#include "records/record_file.h"
#include "files/durable_write.h"
#include "http/json_body.h"
#include "server_answers/maintenance_status.h"
#include "pairing/pairing_token.h"
#include "text/timestamps.h"

namespace {

constexpr int providerQueryTimeout = 130;
// Applies to the prepare request and the playback request separately, not to their sum.
constexpr int speechTimeout = 45;
// A successful status with an empty or tiny body does not count as generated sound; 100 bytes are
// still too few.
constexpr size_t minimumAudioBytes = 101;

// Gathers the outcome over all providers. The entries are finished texts for the user, such as
// "Claude (12s)", and not bare provider names, so they cannot be used to look a provider up.
struct ProofLists {
    std::vector<std::string> proved;
    std::vector<std::string> skipped;
    // Set by a 404, which adds no entry to either list. That lets the caller tell a server without
    // the route from one whose providers failed.
    bool endpointMissing = false;
};

// The phrases and media types compared are ASCII, and the proof must not hinge on loading ICU.
std::string asciiLowercased(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return lower;
}

// "claude" -> "Claude": provider names are ASCII.
std::string capitalised(std::string name) {
    if (!name.empty() && name.front() >= 'a' && name.front() <= 'z') name.front() = static_cast<char>(name.front() - 'a' + 'A');
    return name;
}

std::string joinedProofTexts(const std::vector<std::string>& items, std::string_view separator) {
    std::string text;
    for (const auto& item : items) {
        if (!text.empty()) text += separator;
        text += item;
    }
    return text;
}

// The reply's JSON object, or nothing when its body was not one.
const nlohmann::json* replyObject(const HTTPResponse& reply) { return reply.body ? &*reply.body : nullptr; }

// Milliseconds as whole seconds, rounded to nearest; nothing unless the value is a whole number.
std::optional<std::int64_t> roundedSeconds(const nlohmann::json& reply) {
    auto milliseconds = integerValuedMember(&reply, "durationMs");
    // The limit keeps the addition below from overflowing. Adding 500 before the division rounds
    // to nearest: 1499 ms gives 1 second and 1500 ms gives 2.
    if (!milliseconds || *milliseconds > std::numeric_limits<std::int64_t>::max() - 500) return std::nullopt;
    return (*milliseconds + 500) / 1000;
}

std::string provedEntry(const std::string& provider, const nlohmann::json& reply) {
    std::string entry = capitalised(provider);
    if (auto seconds = roundedSeconds(reply)) entry += " (" + std::to_string(*seconds) + "s)";
    return entry;
}

// The timeout belongs to one request, whereas the deadline is a point in uptime shared by the
// requests of a proof, so it bounds the whole series.
HTTPRequestOptions serverRequest(const std::string& method, int timeout, const std::optional<std::string>& token,
                                 const std::optional<MaintenanceLease>& operation, std::optional<double> deadlineUptime) {
    HTTPRequestOptions options;
    options.method = method;
    options.timeout = timeout;
    options.token = token;
    addMaintenanceCredential(options, operation);
    options.deadlineUptime = deadlineUptime;
    return options;
}

// Files one provider's reply as proved, skipped, endpoint missing or, for a rejected Cursor,
// nothing at all. A failure here does not stop the other providers; the verdict is reached only
// after all have been asked.
void proveProvider(const KivControlHelper& helper, const std::string& provider, const HTTPRequestOptions& base,
                   ProofLists& lists) {
    // The label is what the user is told to expect; the request itself allows every provider 130 s.
    helper.progress("Proving " + capitalised(provider) + " (up to " + (provider == "claude" ? "45s" : "120s") + ")…");
    // Copied so that the shared base request stays without a body for the next provider.
    HTTPRequestOptions options = base;
    options.body = jsonBody({{"provider", provider}});
    auto reply = localServerRequest(helper, "/api/diagnostics/provider-proof", options);

    if (!reply) {
        lists.skipped.push_back(capitalised(provider) + " did not answer");
    } else if (reply->status == 404) {
        lists.endpointMissing = true;
    } else if (reply->status == 400 && provider == "cursor") {
        // A server that does not offer Cursor yet rejects the name; that is not a failed proof.
    } else if (reply->status == 200 && boolMember(replyObject(*reply), "ok") == true) {
        // "ok" can be true only in a body that exists, which is why the body may be dereferenced
        // here.
        lists.proved.push_back(provedEntry(provider, *reply->body));
    } else {
        std::string detail = stringMember(replyObject(*reply), "error").value_or("HTTP " + std::to_string(reply->status));
        // The server's own code takes precedence and the text is classified only without one. An
        // error "Usage limit reached" with no code becomes `provider_quota` and is shown as
        // "session or usage limit". With neither member, "HTTP 500" is classified as
        // `provider_failed` and shown as it stands.
        std::string code = stringMember(replyObject(*reply), "code").value_or(classifyProofFailure(detail));
        lists.skipped.push_back(capitalised(provider) + " skipped: " + proofSkipReason(code, detail));
    }
}

// "/api/tts/play/" and a 36-character identifier of hexadecimal digits and hyphens, nothing else.
bool isPlayPath(const std::string& path) {
    static const std::string prefix = "/api/tts/play/";
    // With the length fixed first, the loop below examines exactly the 36 characters of the
    // identifier.
    if (path.size() != prefix.size() + 36 || path.compare(0, prefix.size(), prefix) != 0) return false;
    for (size_t index = prefix.size(); index < path.size(); ++index) {
        char c = path[index];
        bool hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
        if (!hex && c != '-') return false;
    }
    return true;
}

bool isAudio(const HTTPResponse& reply) {
    if (reply.status != 200 || !reply.data || reply.data->size() < minimumAudioBytes) return false;
    auto type = reply.headers.find("content-type");
    // Tests the beginning only, so parameters after the type are accepted, and lowercasing first
    // lets "Audio/MPEG" pass.
    return type != reply.headers.end() && asciiLowercased(type->second).rfind("audio/", 0) == 0;
}

std::optional<std::string> speechProofFailure(const KivControlHelper& helper, const nlohmann::json& health,
                                              const std::optional<std::string>& token,
                                              const std::optional<MaintenanceLease>& operation,
                                              std::optional<double> deadlineUptime) {
    // A server that does not report local speech as ready passes without being asked, so missing
    // speech is not a proof failure. Once it claims to be ready, both generation and playback must
    // work.
    if (boolMember(objectMember(&health, "tts_local"), "ready") != true) return std::nullopt;

    helper.progress("Proving Kokoro generation…");
    HTTPRequestOptions prepare = serverRequest("POST", speechTimeout, token, operation, deadlineUptime);
    prepare.body = jsonBody({{"engine", "local"},
                             {"fast", false},
                             {"format", "mp3"},
                             {"text", "Kiv speech check."},
                             {"voice", "am_echo"}});
    auto prepared = localServerRequest(helper, "/api/tts/prepare", prepare);
    // A missing answer, another status and a reply without "url" all end as an empty path, which
    // gives the same prepare failure.
    auto playPath = prepared && prepared->status == 200 ? stringMember(replyObject(*prepared), "url") : std::nullopt;
    if (!playPath || !isPlayPath(*playPath)) return "Kokoro prepare proof failed";

    helper.progress("Proving Kokoro playback…");
    // These options carry neither the pairing token nor the lease credential; only the deadline is
    // passed on. The proof therefore holds only when the play path answers a plain GET.
    auto played = localServerRequest(helper, *playPath, serverRequest("GET", speechTimeout, std::nullopt, std::nullopt, deadlineUptime));
    if (!played || !isAudio(*played)) return "Kokoro native playback proof failed";
    return std::nullopt;
}

}  // namespace

// Returns the sentence of the first failure, or nothing when the proof holds. Providers come first
// and one proved provider is enough; speech is tried only after that stage has let the server
// through.
std::optional<std::string> transactionalRuntimeProofFailure(const KivControlHelper& helper,
                                                            const nlohmann::json& health,
                                                            const std::set<std::string>& expectedProviders,
                                                            bool requireProviderEndpoint,
                                                            const std::optional<MaintenanceLease>& operation,
                                                            std::optional<double> deadlineUptime) {
    std::string token;
    try {
        token = readToken(helper);
    } catch (const std::exception&) {
        return "pairing token is unavailable for transactional proof";
    }

    ProofLists lists;
    const HTTPRequestOptions query = serverRequest("POST", providerQueryTimeout, token, operation, deadlineUptime);
    // Asked one after another, so the time adds up: three silent providers could take 390 seconds
    // if no deadline were given.
    for (const auto& provider : transactionalProofProviders(helper, expectedProviders)) {
        proveProvider(helper, provider, query, lists);
    }

    // A 404 counts as a missing route only when no provider produced any other entry. If Claude
    // gets a 404 and Codex does not answer, the skipped entry makes this false and the ordinary
    // verdict applies.
    bool onlyMissingEndpoint = lists.endpointMissing && lists.proved.empty() && lists.skipped.empty();
    if (onlyMissingEndpoint && requireProviderEndpoint) {
        return "provider proof endpoint is missing on a server that must have it";
    }
    // When the route is missing and not required, the provider stage is passed over without a
    // record, so the previous summary stays in place and speech is still judged.
    if (!onlyMissingEndpoint) {
        if (lists.proved.empty()) {
            recordProofSummary(helper, lists.proved, lists.skipped, false);
            // The skipped list is empty when there was no provider to ask, or when the only one
            // was a Cursor that the server rejected with 400.
            std::string reason = lists.skipped.empty() ? "no provider could be proved" : joinedProofTexts(lists.skipped, "; ");
            return "no AI provider proved a real query (" + reason + ")";
        }
        // Recorded before speech is tried, so `committed` speaks for the providers only and stays
        // true if speech then fails.
        recordProofSummary(helper, lists.proved, lists.skipped, true);
        helper.progress("Provider proof: " + proofSummaryLine(lists.proved, lists.skipped));
    }
    return speechProofFailure(helper, health, token, operation, deadlineUptime);
}

std::set<std::string> detectedManagedProviders(const KivControlHelper& helper) {
    std::set<std::string> providers;
    for (const char* tool : {"claude", "codex"}) {
        if (findExecutable(helper, tool)) providers.insert(tool);
    }
    return providers;
}

// The order is the order of the queries and of the summary. Cursor depends on its binary being
// found and not on `expectedProviders`, so it can be asked although the caller did not expect it.
std::vector<std::string> transactionalProofProviders(const KivControlHelper& helper,
                                                     const std::set<std::string>& expectedProviders) {
    std::vector<std::string> providers;
    for (const char* provider : {"claude", "codex"}) {
        if (expectedProviders.count(provider)) providers.push_back(provider);
    }
    if (resolveAgentBinary(helper)) providers.push_back("cursor");
    return providers;
}

// Groups are tried in order and the first phrase found decides, so moving a group changes results:
// "Timed out, please log in" is `provider_auth` because that group precedes the time-out group.
// New phrases must be lower case, since the text is lowercased before the search.
std::string classifyProofFailure(std::string_view detail) {
    struct Group {
        std::vector<const char*> phrases;
        const char* code;
    };
    static const std::vector<Group> groups = {
        {{"usage limit", "session limit", "rate limit", "too many requests", "quota", "resets at"}, "provider_quota"},
        {{"not logged in", "sign in", "log in", "unauthorized", "api key"}, "provider_auth"},
        {{"too long", "context window"}, "provider_context_overflow"},
        {{"timed out"}, "provider_timeout"},
        {{"canceled"}, "provider_canceled"},
        {{"not installed", "before launch"}, "provider_missing"},
    };
    const std::string text = asciiLowercased(detail);
    for (const auto& group : groups) {
        for (const char* phrase : group.phrases) {
            if (text.find(phrase) != std::string::npos) return group.code;
        }
    }
    return "provider_failed";
}

// A code outside the table, such as `provider_failed`, shows the detail itself.
// `provider_bad_answer` can come only from the server, because `classifyProofFailure` never
// returns it.
std::string proofSkipReason(std::string_view code, std::string_view detail) {
    static const std::vector<std::pair<std::string_view, const char*>> reasons = {
        {"provider_quota", "session or usage limit"},
        {"provider_auth", "not signed in"},
        {"provider_context_overflow", "proof prompt too long"},
        {"provider_missing", "binary not found"},
        {"provider_timeout", "timed out"},
        {"provider_canceled", "canceled"},
        {"provider_bad_answer", "wrong answer"},
    };
    for (const auto& [known, reason] : reasons) {
        if (code == known) return reason;
    }
    return std::string(detail);
}

// One proved and one skipped entry give "Claude (12s) proved · Codex skipped: timed out".
std::string proofSummaryLine(const std::vector<std::string>& proved, const std::vector<std::string>& skipped) {
    std::string line = proved.empty() ? "No provider proved" : joinedProofTexts(proved, ", ") + " proved";
    if (!skipped.empty()) line += " · " + joinedProofTexts(skipped, " · ");
    return line;
}

void recordProofSummary(const KivControlHelper& helper, const std::vector<std::string>& proved,
                        const std::vector<std::string>& skipped, bool committed) {
    try {
        nlohmann::json record = {{"at", timestamps::iso8601UTC(helper.clock().now())},
                                 {"committed", committed},
                                 {"line", proofSummaryLine(proved, skipped)},
                                 {"proved", proved},
                                 {"skipped", skipped}};
        // Mode 0600 lets only the file's owner read and write the record.
        atomicWriteData(jsonBody(record), helper.paths().lastProofURL(), 0600);
    } catch (const std::exception&) {
        // The record only informs the status report; the proof's verdict never depends on it.
    }
}

std::optional<std::string> lastProofSummaryLine(const KivControlHelper& helper) {
    auto record = readJSONFile(helper.paths().lastProofURL());
    if (!record || !record->is_object()) return std::nullopt;
    auto line = record->find("line");
    // The type is tested because `get` would throw on a value that is not a string; a record of
    // another shape gives nothing instead.
    if (line == record->end() || !line->is_string()) return std::nullopt;
    return line->get<std::string>();
}
