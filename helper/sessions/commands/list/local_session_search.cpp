#include "sessions/commands/list/local_session_search.h"

#include <algorithm>
#include <array>
#include <functional>
#include <limits>
#include <map>
#include <set>

#include "json/reply_members.h"
#include "json/object_line_members.h"
#include "frame/kiv_control_helper.h"
#include "frame/test_home.h"
#include "json/meeting_score.h"
#include "sessions/rows/row_labels.h"
#include "sessions/rows/dropped_counts.h"
#include "sessions/rows/server_session_rows.h"
#include "sessions/rows/session_row_reader.h"
#include "sessions/commands/list/session_keyword_scoring.h"
#include "sessions/discovery/agent_files.h"
#include "sessions/discovery/claude_desktop_index.h"
#include "sessions/discovery/claude_sessions.h"
#include "sessions/discovery/codex_sessions.h"
#include "sessions/discovery/cursor_composer_meta.h"
#include "sessions/discovery/cursor_sessions.h"
#include "sessions/discovery/message_text.h"
#include "sessions/discovery/pins_and_stars.h"
#include "text/redaction.h"
#include "sessions/discovery/session_index.h"
#include "sessions/discovery/sqlite_query.h"
#include "sessions/discovery/walk_budget.h"
#include "text/line_breaks.h"
#include "text/unicode_text.h"

namespace {

constexpr std::size_t kProseBudget = 12000;
constexpr int kResultCap = 50;
// The Codex and Cursor titles weighed are every session of the window the Sessions list shows, not
// only the rows of its cap: a session past the cap is found by its name, and a transcript the body
// pass reads finds the row it was listed with, so its hit is named as the list names it. Their
// names cost little beside the body pass (a rollout's head up to its first prompt, a chat's name).
// A Claude title costs a read of the transcript's head and tail apart from the body pass's, so the
// newest 20 are listed. The budget bounds the time.
constexpr int kClaudeTitleLimit = 20;
constexpr int kWholeWindow = std::numeric_limits<int>::max();
// The Cursor pins only mark rows, so their lookup gets a bounded part of the budget: thousands of
// workspaces never spend the time the transcripts' own search needs.
constexpr double kPinLookupShare = 0.25;
// Every member `bodyChunk` reads; the rest of a record is never built.
constexpr std::array<std::string_view, 6> kBodyRecordMembers{"type",    "message", "toolUseResult",
                                                             "isSidechain", "role", "payload"};

std::string textOf(const nlohmann::json& row, const char* key) { return stringMember(&row, key).value_or(""); }

SessionRow titleRow(const std::string& id, const std::string& provider, const std::string& name,
                    const std::string& workspace, bool pinned, const std::string& createdAt,
                    const std::string& updatedAt) {
    return {{"id", id},          {"provider", provider},   {"name", name},         {"workspace", workspace},
            {"state", "recent"}, {"status", "recent"},     {"waitingFor", ""},     {"alive", false},
            {"reachable", false}, {"pinned", pinned},      {"createdAt", createdAt}, {"updatedAt", updatedAt}};
}

std::optional<std::string> rowKey(const nlohmann::json& row) {
    const std::string id = textOf(row, "id");
    if (id.empty()) return std::nullopt;
    return stringMember(&row, "provider").value_or("claude") + ":" + unicode_text::lowercased(id);
}

// The search's time: the product's budget, or under a test home the whole seconds the test asks for
// (KIV_CONTROL_TEST_SEARCH_SECONDS, 1 to 3600), so that a test of what a search shows never races
// the real clock on a loaded machine.
double searchTimeBudget(const KivControlHelper& helper) {
    const auto seconds = honouredTestNumber(helper.environment(), "KIV_CONTROL_TEST_SEARCH_SECONDS");
    return seconds && *seconds >= 1 && *seconds <= 3600 ? static_cast<double>(*seconds) : sessionSearchTimeBudget;
}

bool isYoungEnough(SessionTime modified, SessionTime now, double maxAge) {
    if (modified == distantPast()) return false;
    return secondsBetween(modified, now) <= maxAge;
}

// One search's listed rows, their index and the best hit per session.
class KeywordSearch {
public:
    explicit KeywordSearch(std::vector<std::string> tokens) : tokens_(std::move(tokens)) {}

    void list(SessionRow row) {
        const auto key = rowKey(row);
        if (!key || !listedKeys_.insert(*key).second) return;
        listed_.push_back(std::move(row));
    }

    void titlePass() {
        for (const SessionRow& row : listed_) {
            index_.emplace(*rowKey(row), row);
            consider(row, textOf(row, "name") + "\n" + textOf(row, "workspace"));
        }
    }

    const SessionRow* indexed(const std::string& key) const {
        const auto found = index_.find(key);
        return found == index_.end() ? nullptr : &found->second;
    }

    const std::vector<std::string>& tokens() const { return tokens_; }

    bool mayHoldAToken(std::string_view rawText) const { return sessionJSONTextMayHoldAToken(tokens_, rawText); }

    bool nameHoldsEveryToken(const std::string& name) const {
        const std::string lower = unicode_text::lowercased(name);
        return std::all_of(tokens_.begin(), tokens_.end(),
                           [&](const std::string& token) { return lower.find(token) != std::string::npos; });
    }

    // The haystack is redacted whole before a snippet is cut from it, so a credential whose name
    // ends one record and whose value opens the next is found as the joined text holds it.
    void consider(const SessionRow& row, std::string_view haystack) {
        const std::string title = textOf(row, "name");
        SessionKeywordResult result = scoreSessionKeyword(tokens_, title, redactSecrets(haystack));
        if (result.score == 0) return;
        const auto key = rowKey(row);
        if (!key) return;
        const auto held = best_.find(*key);
        if (held != best_.end() && held->second.score >= result.score) return;
        if (result.snippet.empty()) result.snippet = title;
        best_[*key] = ScoredRow{row, std::move(result.snippet), result.score};
    }

    // The best hits, one a session. Each is made here from its row read as the list reads a row
    // (`readSessionRow`): an id that names no session gives none, and each text is redacted and cut
    // to its bound. Only the rows the answer holds are read, however many sessions scored.
    std::vector<nlohmann::json> best(int limit) const {
        std::vector<const ScoredRow*> ranked;
        for (const auto& [key, scored] : best_) ranked.push_back(&scored);
        std::stable_sort(ranked.begin(), ranked.end(),
                         [](const ScoredRow* a, const ScoredRow* b) { return a->score > b->score; });
        const auto wanted = static_cast<std::size_t>(std::clamp(limit, 1, kResultCap));
        std::vector<nlohmann::json> hits;
        std::set<std::string> shownKeys;
        for (const ScoredRow* scored : ranked) {
            if (hits.size() == wanted) break;
            auto read = readSessionRow(scored->row);
            if (!read) continue;
            // Two ids that differ only where a credential was masked read as one session.
            const auto shownKey = rowKey(*read);
            if (!shownKey || !shownKeys.insert(*shownKey).second) continue;
            nlohmann::json hit = std::move(*read);
            hit["snippet"] = scored->snippet;
            hit["match"] = "keyword";
            hit["keywordScore"] = scored->score;
            hit["semanticScore"] = 0;
            hit["score"] = scored->score;
            hits.push_back(std::move(hit));
        }
        return hits;
    }

private:
    // A session's best hit so far, as its listed row and what the search found in it.
    struct ScoredRow {
        SessionRow row;
        std::string snippet;
        double score = 0;
    };

    std::vector<std::string> tokens_;
    std::vector<SessionRow> listed_;
    std::set<std::string> listedKeys_;
    std::map<std::string, SessionRow> index_;
    std::map<std::string, ScoredRow> best_;
};

// The budget only bounds the work: code points count it without a break iterator per record.
std::size_t codePointCount(std::string_view text) {
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

const ClaudeDesktopSession* desktopSessionFor(const ClaudeDesktopIndex& index, const std::string& id) {
    const std::string lower = unicode_text::lowercased(id);
    auto found = index.find(lower);
    if (found == index.end()) found = index.find(unicode_text::graphemePrefix(lower, 8));
    return found == index.end() ? nullptr : &found->second;
}

// A record's prose as the agent wrote it.
std::optional<std::string> bodyChunk(const nlohmann::json& record) {
    if (!record.is_object()) return std::nullopt;
    const std::string type = textOf(record, "type");
    const nlohmann::json* message = objectMember(&record, "message");
    if (type == "user" || type == "assistant") {
        if (record.contains("toolUseResult")) return std::nullopt;
        if (boolMember(&record, "isSidechain") == true) return std::nullopt;
        if (message != nullptr) return claudeMessageText(*message);
    }
    const std::string role = textOf(record, "role");
    if ((role == "user" || role == "assistant") && message != nullptr) return claudeMessageText(*message);
    if (type == "response_item") {
        const nlohmann::json* payload = objectMember(&record, "payload");
        if (payload != nullptr && textOf(*payload, "type") == "message") {
            const auto text = payloadText(*payload);
            if (text && !isWrapperPrompt(*text)) return text;
        }
    }
    return std::nullopt;
}

}  // namespace

std::string gatherSessionSearchBody(std::string_view head, const std::function<bool(std::string_view)>& enough) {
    // Lines are read only until the budget is spent: most of a long head is never split or parsed.
    std::string body;
    std::size_t total = 0;
    std::string repaired;
    forEachNonEmptyLine(head, [&](std::string_view line) {
        if (!unicode_text::isValidUTF8(line)) line = repaired = unicode_text::validUTF8(line);
        const auto record = boundedJSONObjectMembers(line, kBodyRecordMembers);
        if (!record) return true;
        const auto chunk = bodyChunk(*record);
        if (!chunk) return true;
        const std::size_t pieceStart = body.size();
        if (pieceStart != 0) body += '\n';
        body += *chunk;
        total += codePointCount(*chunk);
        if (enough && enough(std::string_view(body).substr(pieceStart))) return false;
        return total < kProseBudget;
    });
    return body;
}

std::string peekSessionSearchBody(const std::filesystem::path& file, std::size_t maxBytes) {
    // The character the byte limit cuts is dropped, so a long transcript stays searchable.
    const auto head = readByteHead(file, maxBytes);
    return head ? gatherSessionSearchBody(*head) : std::string();
}

std::vector<SessionSearchTranscript> listSessionSearchTranscripts(const std::filesystem::path& claudeProjects,
                                                                  const std::filesystem::path& codexRoot,
                                                                  const std::filesystem::path& cursorProjects,
                                                                  SessionTime now, UnreadSources& unread, double maxAge,
                                                                  int limit) {
    std::vector<SessionSearchTranscript> found;
    // The path is made only for a transcript that is listed.
    const auto listIfYoung = [&](const std::string& provider, const std::string& id, const std::string& file,
                                 const FileFacts& facts) {
        if (facts.isRegular && isYoungEnough(facts.modified, now, maxAge)) found.push_back({provider, id, file, facts.modified});
    };
    const UnlistedFolderNote claude{&unread, "claude"};
    for (const FolderEntry& project : folderEntries(claudeProjects, false, claude)) {
        if (!isFolderEntry(project)) continue;
        for (const auto& [name, file, facts] : datedFolderEntries(project.path, isClaudeTranscriptName, claude)) {
            listIfYoung("claude", name.substr(0, name.size() - 6), file, facts);
        }
    }
    for (const auto& [name, file, facts] : datedCodexRollouts(codexRoot, {&unread, "codex"})) {
        listIfYoung("codex", idFromCodexFilename(name).value_or(fileStem(name)), file, facts);
    }
    const UnlistedFolderNote cursor{&unread, "cursor"};
    for (const FolderEntry& project : folderEntries(cursorProjects, false, cursor)) {
        if (!isFolderEntry(project) || isSkippedCursorFolder(project.name)) continue;
        const auto isSession = [](std::string_view name) { return name != "subagents"; };
        const auto transcripts = project.path / "agent-transcripts";
        for (const auto& [name, file, facts] : datedNamesakeFiles(transcripts, ".jsonl", isSession, cursor)) {
            listIfYoung("cursor", name, file, facts);
        }
    }
    std::stable_sort(found.begin(), found.end(),
                     [](const SessionSearchTranscript& a, const SessionSearchTranscript& b) { return a.mtime > b.mtime; });
    found.resize(std::min<std::size_t>(found.size(), static_cast<std::size_t>(std::clamp(limit, 1, sessionSearchBodyFileLimit))));
    return found;
}

LocalSessionSearch localSessionKeywordSearch(const KivControlHelper& helper, const std::string& query, int limit,
                                             const std::filesystem::path& home) {
    const double seconds = searchTimeBudget(helper);
    WalkBudget budget(helper.clock(), seconds);
    // Each agent's titles and transcripts are read on their own, so one that fails leaves the
    // others searched and is named in the reply.
    UnreadSources unread;
    // What the budget cut is named apart from what could not be read.
    const auto answer = [&budget, &unread](std::vector<nlohmann::json> hits) {
        DroppedCounts dropped = noDroppedCounts();
        dropped["limit"] = budget.skipped();
        return LocalSessionSearch{std::move(hits), std::move(dropped), unread, budget.cut()};
    };
    try {
        std::vector<std::string> tokens = tokenizeSessionQuery(query);
        if (tokens.empty()) return answer({});
        const SessionTime now = helper.clock().now();
        const AgentFolders folders = agentFolders(home, helper.environment());
        SqliteQueryRunner sqlite = platformSqliteQueryRunner(helper);
        sqlite.budget = &budget;
        SessionIdSet starred;
        ClaudeDesktopIndex desktop;
        unread.read("claude", [&] {
            starred = loadClaudeStarredIds(folders.claudeDesktopConfig);
            desktop = loadClaudeDesktopIndex(folders.claudeDesktopSessions);
        });
        std::map<std::string, std::string> composerNames;
        SessionIdSet pinnedCursor;
        WalkBudget pinBudget = budget.part(seconds * kPinLookupShare);
        SqliteQueryRunner pinSqlite = sqlite;
        pinSqlite.budget = &pinBudget;
        unread.read("cursor", [&] {
            composerNames = loadCursorComposerNames(folders.cursorGlobalState, sqlite, unread);
            pinnedCursor = loadCursorPinnedIds(folders.cursorWorkspaceStorage, pinSqlite, unread);
        });
        budget.addCut(pinBudget);

        KeywordSearch search(std::move(tokens));
        unread.read("claude", [&] {
            for (const auto& [key, session] : desktop) {
                const std::string ownId = normalizeClaudeSessionId(session.id);
                if (key != ownId) continue;
                search.list(titleRow(unicode_text::graphemePrefix(ownId, 8), "claude",
                                     session.title.empty() ? "Claude session" : session.title, workspaceLabel(session.cwd),
                                     starred.count(ownId) != 0, isoString(session.created), isoString(session.mtime)));
            }
            ClaudeListingOptions claudeOptions;
            claudeOptions.maxAge = sessionSearchBodyMaxAge;
            claudeOptions.limit = kClaudeTitleLimit;
            claudeOptions.starredIds = starred;
            claudeOptions.desktopSessionsRoot = folders.claudeDesktopSessions;
            claudeOptions.desktopIndex = desktop;
            claudeOptions.budget = &budget;
            claudeOptions.unread = &unread;
            for (SessionRow& row : recentClaudeConversations(folders.claudeProjects, now, claudeOptions)) search.list(std::move(row));
        });
        unread.read("codex", [&] {
            for (const auto& [id, name] : loadCodexThreadNames(folders.codexSessions)) {
                search.list(titleRow(id, "codex", name, "", false, "", ""));
            }
        });
        unread.read("codex", [&] {
            for (SessionRow& row : recentCodexConversations(folders.codexSessions, now, sessionSearchBodyMaxAge, kWholeWindow, &budget, &unread)) {
                search.list(std::move(row));
            }
        });
        unread.read("cursor", [&] {
            for (const auto& [id, name] : composerNames) {
                search.list(titleRow(id, "cursor", name, "", pinnedCursor.count(unicode_text::lowercased(id)) != 0, "", ""));
            }
            CursorListingOptions cursorOptions;
            cursorOptions.maxAge = sessionSearchBodyMaxAge;
            cursorOptions.limit = kWholeWindow;
            cursorOptions.composerNames = composerNames;
            cursorOptions.pinnedIds = pinnedCursor;
            cursorOptions.unread = &unread;
            cursorOptions.budget = &budget;
            for (SessionRow& row : recentCursorConversations(folders.cursorProjects, now, cursorOptions)) search.list(std::move(row));
        });

        search.titlePass();

        for (const SessionSearchTranscript& transcript :
             listSessionSearchTranscripts(folders.claudeProjects, folders.codexSessions, folders.cursorProjects, now, unread)) {
            const std::string lowerId = unicode_text::lowercased(transcript.id);
            const std::string shortId = unicode_text::graphemePrefix(lowerId, 8);
            const ClaudeDesktopSession* desktopSession =
                transcript.provider == "claude" ? desktopSessionFor(desktop, transcript.id) : nullptr;
            SessionRow row;
            const SessionRow* listedRow = search.indexed(transcript.provider + ":" + lowerId);
            if (listedRow == nullptr) listedRow = search.indexed(transcript.provider + ":" + shortId);
            if (listedRow != nullptr) {
                row = *listedRow;
            } else {
                const std::string name = desktopSession != nullptr && !desktopSession->title.empty()
                                             ? desktopSession->title
                                             : sessionFallbackTitle(transcript.provider);
                row = titleRow(transcript.provider == "claude" ? unicode_text::graphemePrefix(transcript.id, 8) : transcript.id,
                               transcript.provider, name, workspaceLabel(desktopSession != nullptr ? desktopSession->cwd : ""),
                               false, "", isoString(transcript.mtime));
            }
            const std::string name = textOf(row, "name");
            const std::string workspace = textOf(row, "workspace");
            if (search.nameHoldsEveryToken(name)) continue;
            // The desktop application's own row for the session is weighed with the same prose.
            const SessionRow* desktopRow = nullptr;
            if (desktopSession != nullptr) {
                const std::string desktopShort = unicode_text::lowercased(unicode_text::graphemePrefix(desktopSession->id, 8));
                if (desktopShort != unicode_text::lowercased(textOf(row, "id"))) desktopRow = search.indexed("claude:" + desktopShort);
            }
            if (budget.skips(transcript.provider, transcript.file)) continue;
            unread.read(transcript.provider, [&] {
                // Decoded line by line as the body is gathered: most of a head is never read past the pre-filter.
                const auto head = readByteHead(transcript.file, sessionSearchBodyBytes);
                if (!head) return;
                // A head that cannot hold a token adds nothing to a row the title pass weighed already,
                // nor to one whose name and workspace hold no token either.
                if (!search.mayHoldAToken(*head) && (listedRow || !search.mayHoldAToken(name + "\n" + workspace))) return;
                std::vector<std::pair<const SessionRow*, std::string>> weighed{{&row, name + "\n" + workspace + "\n"}};
                if (desktopRow != nullptr) {
                    weighed.emplace_back(desktopRow, textOf(*desktopRow, "name") + "\n" + textOf(*desktopRow, "workspace") + "\n");
                }
                // Prose past the point where no weighed row's score or snippet can change is never parsed.
                std::vector<SessionKeywordProgress> progress;
                for (const auto& [weighedRow, start] : weighed) progress.emplace_back(search.tokens(), start);
                const std::string body = gatherSessionSearchBody(*head, [&](std::string_view piece) {
                    for (SessionKeywordProgress& each : progress) each.append(piece);
                    return std::all_of(progress.begin(), progress.end(), [](const SessionKeywordProgress& each) { return each.settled(); });
                });
                if (body.empty()) return;
                for (const auto& [weighedRow, start] : weighed) search.consider(*weighedRow, start + body);
            });
        }
        return answer(search.best(limit));
    } catch (const std::exception&) {
        // What failed lies outside any one agent's files: none of them can be said to be searched.
        for (const char* provider : {"claude", "codex", "cursor"}) unread.note(provider);
        return answer({});
    }
}

std::vector<nlohmann::json> localSessionKeywordHits(const KivControlHelper& helper, const std::string& query,
                                                    int limit, const std::filesystem::path& home) {
    return localSessionKeywordSearch(helper, query, limit, home).hits;
}
