#include "sessions/commands/list/session_list_commands.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <utility>

#include "frame/account_home.h"
#include "frame/helper_error.h"
#include "http/loopback_http.h"
#include "json/reply_members.h"
#include "frame/json_writer.h"
#include "frame/kiv_control_helper.h"
#include "files/durable_write.h"
#include "pairing/server_text_redaction.h"
#include "server_answers/authorized_server_call.h"
#include "sessions/commands/live/codex_rollout_activity.h"
#include "sessions/commands/live/peer_rows.h"
#include "sessions/commands/live/pet_live_rows.h"
#include "sessions/rows/session_row_reader.h"
#include "sessions/rows/working_state_rules.h"
#include "sessions/discovery/agent_files.h"
#include "sessions/discovery/claude_desktop_index.h"
#include "sessions/discovery/claude_sessions.h"
#include "sessions/discovery/codex_sessions.h"
#include "sessions/discovery/cursor_composer_meta.h"
#include "sessions/discovery/pins_and_stars.h"
#include "text/redaction.h"
#include "sessions/discovery/scheduled_job_origin.h"
#include "sessions/discovery/session_index.h"
#include "sessions/discovery/session_list_cache.h"
#include "sessions/rows/row_labels.h"
#include "text/unicode_text.h"

namespace {

constexpr int kPeersTimeout = 12;
constexpr int kAgentSessionsTimeout = 15;
constexpr const char* kPeersPath = "/api/claude-sessions";
constexpr const char* kAgentSessionsPath = "/api/agent-sessions?limit=80";

// The body of a 200 answer whose body is a JSON object; nothing for every other outcome.
std::optional<nlohmann::json> serverAnswer(const KivControlHelper& helper, const char* path, const std::string& token,
                                           int timeout) {
    HTTPRequestOptions options;
    options.token = token;
    options.timeout = timeout;
    const auto response = localServerRequest(helper, path, options);
    if (!response || response->status != 200 || !response->body || !response->body->is_object()) return std::nullopt;
    return response->body;
}

std::optional<std::string> tokenIfServer(const KivControlHelper& helper) {
    try {
        return speakerReviewToken(helper);
    } catch (const HelperError&) {
        return std::nullopt;
    }
}

std::vector<SessionRow> objectRows(const nlohmann::json* array) {
    std::vector<SessionRow> rows;
    if (array == nullptr || !array->is_array()) return rows;
    for (const auto& element : *array) {
        if (element.is_object()) rows.push_back(element);
    }
    return rows;
}

// The agent a row from outside the walk names, as one of the three; any other text (the row's own,
// of any length) is never repeated in a reply.
std::string rowAgent(const SessionRow& element, const char* defaultProvider) {
    const std::string provider = stringMember(&element, "provider").value_or("");
    return provider == "claude" || provider == "codex" || provider == "cursor" ? provider : defaultProvider;
}

// Each element read by `read` (a row, or nothing for one refused); an element whose reading fails
// is left out and noted under its agent, so one row never takes the others down.
template <typename Read>
std::vector<SessionRow> readRows(const std::vector<SessionRow>& elements, const char* defaultProvider, UnreadSources& unread,
                                 Read read) {
    std::vector<SessionRow> rows;
    for (const auto& element : elements) {
        unread.read(rowAgent(element, defaultProvider), [&] {
            if (auto row = read(element)) rows.push_back(std::move(*row));
        });
    }
    return rows;
}

std::vector<SessionRow> peerRows(const nlohmann::json& body, SessionTime now, UnreadSources& unread) {
    return readRows(objectRows(anyMember(&body, "peers")), "claude", unread,
                    [now](const SessionRow& peer) { return claudePeerProjection(peer, now); });
}

struct CachedList {
    std::vector<SessionRow> rows;
    DroppedCounts dropped = noDroppedCounts();
    bool enabled = true;
    std::string reason;
    UnreadSources unread;
};

// The cache's rows pass the reader every row from outside the walk passes: the file is only as
// trustworthy as whatever last wrote it.
std::optional<CachedList> readCachedList(const KivControlHelper& helper, SessionTime now) {
    const auto cache = readSessionListCache(helper.paths().sessionListCacheURL(), now);
    if (!cache) return std::nullopt;
    CachedList list{{}, agentSessionDroppedProjection(*cache), boolMember(&*cache, "enabled").value_or(true),
                    stringMember(&*cache, "reason").value_or(""), {}};
    list.rows = readRows(objectRows(anyMember(&*cache, "sessions")), "claude", list.unread,
                         [](const SessionRow& element) { return readSessionRow(element); });
    return list;
}

struct WalkPlaces {
    AgentFolders folders;
    std::filesystem::path codexLocks;
};

WalkPlaces walkPlaces(const KivControlHelper& helper, const std::filesystem::path& home) {
    return {agentFolders(home, helper.environment()), home / ".codex" / "thread-writer-locks"};
}

// What every list reply opens with: the moment it is made at, the folders it walks, and a reply
// that already names the Cursor databases that could not be read.
struct ListStart {
    const CursorComposerMeta& composerMeta;
    SessionTime now;
    WalkPlaces places;
    SessionListReply reply;
};

ListStart startSessionList(const KivControlHelper& helper, const std::filesystem::path& home,
                           const ComposerMetaRead& composer) {
    ListStart start{composer.meta, helper.clock().now(), walkPlaces(helper, home), {}};
    start.reply.unread.add(composer.unread);
    start.reply.counts = zeroSessionCounts();
    return start;
}

// The Codex rollouts a walk of the agents' files has just found, by lower-case thread id.
using WalkedRollouts = decltype(AgentSessionIndex::codexRollouts);

ClaudeActivityReader claudeActivityReader(const std::filesystem::path& projectsRoot, SessionTime now) {
    return [projectsRoot, now](const std::string& id) { return claudeSessionActivity(id, projectsRoot, now); };
}

// The thread ids a Codex process holds open, as codexOpenThreadIds lists them.
using HeldOpenThreads = std::function<std::vector<std::string>()>;

// Rollout tails are read only where their turn can change the row's state: threads written lately,
// and those a Codex process holds open a while longer. Whether a thread is held open matters only to
// a row written between the two windows, so the locks are listed only once such a row asks. A
// rollout the walk has just found (`walked`) is taken with the time and size the walk read of it,
// so that a row its time settles costs no look at all and no day folder is listed again, and one the
// walk read whole is not read again.
CodexActivityReader codexActivityReader(const std::filesystem::path& sessionsRoot, HeldOpenThreads heldOpen,
                                        SessionTime now, WalkedRollouts walked = {}) {
    auto open = std::make_shared<std::optional<std::set<std::string>>>();
    auto listed = std::make_shared<CodexDayFolders>();
    auto known = std::make_shared<const WalkedRollouts>(std::move(walked));
    return [sessionsRoot, heldOpen = std::move(heldOpen), open, now, listed, known](const std::string& id) {
        const std::string key = unicode_text::lowercased(id);
        const CodexMarkerTest worthReading = [&heldOpen, open, &key, now](SessionTime modified) {
            const double age = secondsBetween(modified, now);
            const bool evenIfClosed = codexTurnCanChangeState(age, false);
            if (evenIfClosed || !codexTurnCanChangeState(age, true)) return evenIfClosed;
            if (!*open) {
                const std::vector<std::string> ids = heldOpen();
                *open = std::set<std::string>(ids.begin(), ids.end());
            }
            return (*open)->contains(key);
        };
        if (const auto rollout = known->find(key); rollout != known->end()) {
            FileFacts facts;
            facts.exists = facts.isRegular = true;
            facts.size = rollout->second.size;
            facts.modified = rollout->second.mtime;
            const auto& whole = rollout->second.wholeRollout;
            if (whole && std::cmp_less_equal(whole->size(), codexActivityTailBytes))
                return codexRolloutActivityOfBytes(id, facts, *whole, worthReading);
            return codexRolloutActivity(id, rollout->second.file, facts, codexActivityTailBytes,
                                        codexActivityTailMaxBytes, worthReading);
        }
        return codexThreadActivity(id, sessionsRoot, codexActivityTailBytes, codexActivityTailMaxBytes, worthReading,
                                   listed.get());
    };
}

// The rows' working states as the pet reads them from the same files.
std::vector<SessionRow> withLiveActivity(std::vector<SessionRow> rows, const WalkPlaces& places,
                                         const CursorComposerMeta& composerMeta, SessionTime now,
                                         WalkedRollouts walked = {}) {
    return withLiveActivity(std::move(rows), claudeActivityReader(places.folders.claudeProjects, now),
                            codexActivityReader(places.folders.codexSessions,
                                                [locks = places.codexLocks] { return codexOpenThreadIds(locks); }, now,
                                                std::move(walked)),
                            composerMeta.activity, now);
}

AgentSessionIndex localIndex(const WalkPlaces& places, const std::filesystem::path& home, SessionTime now,
                             const CursorComposerMeta& composerMeta, const SessionIdSet& starred) {
    return collectAgentSessionIndex(home, now, composerMeta.names, starred,
                                    loadCodexPinnedIds(places.folders.codexSessions));
}

// Which rows a list puts first, before the newest: none but the newest, or alive rows, then pinned ones.
enum class RowsFirst { newest, aliveThenPinned };

// The rows in `first`'s order, each row's place read once rather than at every comparison.
void sortRows(std::vector<SessionRow>& rows, RowsFirst first) {
    struct Place {
        bool alive;
        bool pinned;
        std::string updatedAt;
        std::size_t row;
    };
    const bool byLife = first == RowsFirst::aliveThenPinned;
    std::vector<Place> places;
    places.reserve(rows.size());
    for (std::size_t index = 0; index < rows.size(); ++index) {
        const SessionRow& row = rows[index];
        places.push_back({byLife && boolMember(&row, "alive") == true, byLife && boolMember(&row, "pinned") == true,
                          stringMember(&row, "updatedAt").value_or(""), index});
    }
    std::stable_sort(places.begin(), places.end(), [](const Place& a, const Place& b) {
        if (a.alive != b.alive) return a.alive;
        if (a.pinned != b.pinned) return a.pinned;
        return a.updatedAt > b.updatedAt;
    });
    std::vector<SessionRow> sorted;
    sorted.reserve(rows.size());
    for (const Place& place : places) sorted.push_back(std::move(rows[place.row]));
    rows = std::move(sorted);
}

std::string listCountMessage(const SessionListReply& reply) {
    if (reply.rows.empty()) {
        if (reply.liveOnly) return "No live sessions";
        return reply.enabled ? "No sessions" : "No Codex or Cursor sessions";
    }
    return std::to_string(reply.rows.size()) + (reply.liveOnly ? " live session(s)" : " session(s)");
}

// The count, and which agents' sessions could not be read, so a failed walk never reads as an empty one.
std::string listMessage(const SessionListReply& reply) { return listCountMessage(reply) + reply.unread.messageNote(); }

}  // namespace

nlohmann::json zeroSessionCounts() { return {{"alive", 0}, {"reachable", 0}, {"stale", 0}}; }

void emitSessionList(const KivControlHelper& helper, SessionListReply reply) {
    if (reply.liveOnly) sortRows(reply.rows, RowsFirst::newest);
    const std::string message = listMessage(reply);
    nlohmann::json details{{"enabled", true},
                           {"reason", reply.reason},
                           {"sessions", std::move(reply.rows)},
                           {"counts", reply.counts},
                           {"claudeLiveEnabled", reply.enabled},
                           {"dropped", droppedCountsJSON(reply.dropped)},
                           {"cached", reply.cached},
                           {"partial", reply.partial || !reply.unread.empty()}};
    if (!reply.unread.empty()) details["unread"] = reply.unread.providers();
    helper.emit(true, message, std::move(details));
}

void saveSessionListCache(const KivControlHelper& helper, const std::vector<SessionRow>& sessions,
                          const DroppedCounts& dropped, bool enabled, const std::string& reason) {
    try {
        const nlohmann::json payload =
            sessionListCachePayload(sessions, dropped, enabled, reason, false, helper.clock().now());
        // A support folder that is a link is refused here, and then nothing is written.
        helper.ensureDirectories();
        // A cache that a crash takes back is walked again: no fresh list waits for the disk.
        atomicWriteCacheData(json_text::compact(payload), helper.paths().sessionListCacheURL(), 0600);
    } catch (const std::exception&) {
        // The previous cache stays; the list is answered all the same.
    }
}

void emitLiveClaudeSessions(const KivControlHelper& helper, const std::filesystem::path& home,
                            const ComposerMetaRead& composer) {
    auto [composerMeta, now, places, reply] = startSessionList(helper, home, composer);
    reply.liveOnly = true;
    reply.enabled = false;
    reply.dropped = noDroppedCounts();
    std::vector<SessionRow> cachedRows;
    if (auto cache = readCachedList(helper, now)) {
        cachedRows = cache->rows;
        reply.dropped = cache->dropped;
        reply.enabled = cache->enabled;
        reply.reason = cache->reason;
        reply.cached = true;
        reply.unread.add(cache->unread);
    }

    std::optional<std::vector<SessionRow>> livePeers;
    if (auto token = tokenIfServer(helper)) {
        if (auto body = serverAnswer(helper, kPeersPath, *token, kPeersTimeout)) {
            reply.enabled = boolMember(&*body, "enabled").value_or(reply.enabled);
            if (auto reason = stringMember(&*body, "reason")) reply.reason = ServerTextRedaction(helper).sentence(*reason);
            if (const nlohmann::json* counts = anyMember(&*body, "counts")) reply.counts = *counts;
            if (reply.enabled) livePeers = peerRows(*body, now, reply.unread);
        }
    }

    std::set<std::string> knownIds;
    for (const auto& row : cachedRows) {
        if (auto id = stringMember(&row, "id")) knownIds.insert(unicode_text::lowercased(*id));
    }
    const std::vector<std::string> openIds = codexOpenThreadIds(places.codexLocks);
    std::vector<std::string> unlisted;
    for (const auto& id : openIds) {
        if (!knownIds.contains(id)) unlisted.push_back(id);
    }
    // An open thread the cache never listed is named as its row in the list would be.
    std::map<std::string, std::string> codexNames;
    const std::filesystem::path& codexSessions = places.folders.codexSessions;
    reply.unread.read("codex", [&] { codexNames = codexThreadTitles(codexSessions, unlisted); });

    PetLiveInputs inputs;
    inputs.cached = cachedRows;
    inputs.livePeers = std::move(livePeers);
    inputs.transcriptActivity = claudeActivityReader(places.folders.claudeProjects, now);
    inputs.composerActivity = composerMeta.activity;
    inputs.codexActivity = codexActivityReader(places.folders.codexSessions, [openIds] { return openIds; }, now);
    inputs.discovered = discoveredPetRows(knownIds, unlisted, codexNames, composerMeta, now);
    reply.rows = annotatedScheduledJobs(helper, petLiveRows(inputs, now), home, cachedRows);
    emitSessionList(helper, std::move(reply));
}

void emitQuickClaudeSessions(const KivControlHelper& helper, const std::filesystem::path& home,
                             const ComposerMetaRead& composer) {
    auto [composerMeta, now, places, reply] = startSessionList(helper, home, composer);
    const auto cache = readCachedList(helper, now);
    if (cache && !cache->rows.empty()) {
        reply.rows = withLiveActivity(cache->rows, places, composerMeta, now);
        reply.enabled = cache->enabled;
        reply.reason = cache->reason;
        reply.dropped = cache->dropped;
        reply.cached = true;
        reply.unread.add(cache->unread);
    } else {
        const auto starred = loadClaudeStarredIds(places.folders.claudeDesktopConfig);
        AgentSessionIndex index = localIndex(places, home, now, composerMeta, starred);
        reply.rows = withLiveActivity(std::move(index.rows), places, composerMeta, now, std::move(index.codexRollouts));
        reply.dropped = index.dropped;
        reply.partial = true;
        reply.unread.add(index.unread);
    }
    emitSessionList(helper, std::move(reply));
}

void emitFreshClaudeSessions(const KivControlHelper& helper, const std::filesystem::path& home,
                             const ComposerMetaRead& composer) {
    auto [composerMeta, now, places, reply] = startSessionList(helper, home, composer);
    const auto starred = loadClaudeStarredIds(places.folders.claudeDesktopConfig);
    const ClaudeDesktopIndex desktopIndex = loadClaudeDesktopIndex(places.folders.claudeDesktopSessions);

    std::vector<SessionRow> peers;
    if (auto token = tokenIfServer(helper)) {
        if (auto body = serverAnswer(helper, kPeersPath, *token, kPeersTimeout)) {
            const bool liveEnabled = boolMember(&*body, "enabled").value_or(false);
            reply.reason = ServerTextRedaction(helper).sentence(stringMember(&*body, "reason").value_or(""));
            const nlohmann::json* counts = anyMember(&*body, "counts");
            reply.counts = counts != nullptr ? *counts : zeroSessionCounts();
            if (liveEnabled) peers = peerRows(*body, now, reply.unread);
            for (auto& peer : peers) {
                const std::string id = stringMember(&peer, "id").value_or("");
                if (auto title = claudeSidebarTitle(id, places.folders.claudeProjects, desktopIndex)) {
                    peer["name"] = redactedTitle(*title, titleRecordMaxChars);
                }
                peer["provider"] = "claude";
                peer["workspace"] = workspaceLabel(stringMember(&peer, "workspace").value_or(""));
                peer["pinned"] = starred.contains(normalizeClaudeSessionId(id));
            }
        }
    }

    std::vector<SessionRow> agentRows;
    WalkedRollouts walkedRollouts;
    reply.dropped = noDroppedCounts();
    // The server is probed again before its second route, as every caller of the token does.
    if (auto token = tokenIfServer(helper)) {
        if (auto body = serverAnswer(helper, kAgentSessionsPath, *token, kAgentSessionsTimeout)) {
            const nlohmann::json* sessions = anyMember(&*body, "sessions");
            if (sessions != nullptr && sessions->is_array()) {
                agentRows = readRows(objectRows(sessions), "claude", reply.unread,
                                     [](const SessionRow& record) { return agentSessionRowProjection(record); });
                reply.dropped = agentSessionDroppedProjection(*body);
            }
        }
    }
    // Without the server's rows the agents' own files are walked: the cache holds the rows of an
    // earlier walk, and saving those again would date them anew and freeze the list.
    if (agentRows.empty()) {
        AgentSessionIndex index = localIndex(places, home, now, composerMeta, starred);
        agentRows = std::move(index.rows);
        walkedRollouts = std::move(index.codexRollouts);
        reply.dropped = index.dropped;
        reply.unread.add(index.unread);
    }

    auto rows = overlayLiveState(agentRows, peers);
    rows = applyClaudeDesktopTitles(std::move(rows), desktopIndex);
    rows = withLiveActivity(std::move(rows), places, composerMeta, now, std::move(walkedRollouts));
    const auto previous = readCachedList(helper, now);
    rows = annotatedScheduledJobs(helper, rows, home, previous ? previous->rows : std::vector<SessionRow>{});
    sortRows(rows, RowsFirst::aliveThenPinned);
    // Only a complete walk is cached: one that could not read an agent's rows would stand for a week as if it had none.
    if (reply.unread.empty()) saveSessionListCache(helper, rows, reply.dropped, true, reply.reason);
    reply.rows = std::move(rows);
    reply.enabled = true;
    emitSessionList(helper, std::move(reply));
}

void emitClaudeSessions(const KivControlHelper& helper, bool liveOnly, const CommandArguments& args) {
    const bool fresh = args.flag("--fresh");
    const bool quick = args.flag("--quick");
    const std::filesystem::path home = accountHomeFolder(helper.environment());
    ComposerMetaRead composer;
    composer.meta = loadCursorComposerMeta(agentFolders(home, helper.environment()).cursorGlobalState,
                                           platformSqliteQueryRunner(helper), composer.unread);
    if (liveOnly) {
        emitLiveClaudeSessions(helper, home, composer);
    } else if (quick && !fresh) {
        emitQuickClaudeSessions(helper, home, composer);
    } else {
        emitFreshClaudeSessions(helper, home, composer);
    }
}
