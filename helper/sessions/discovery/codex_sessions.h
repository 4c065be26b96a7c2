#pragma once
// Recent Codex threads from the rollout files of the sessions folder: the names the user gave
// threads, and what the head of a rollout says (thread id, working folder, title, subagent).

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "sessions/rows/server_session_rows.h"
#include "sessions/rows/session_limits.h"
#include "sessions/discovery/unread_sources.h"
#include "sessions/discovery/walk_budget.h"

struct CodexRolloutMeta {
    std::string id;
    std::string cwd;
    std::string title;
    bool subagent = false;
    // The creation time as the rollout writes it, not parsed.
    std::string created;
};

// "session_index.jsonl" beside the sessions folder: thread id to name (a later line wins).
std::map<std::string, std::string> loadCodexThreadNames(const std::filesystem::path& sessionsRoot);
// The first 256 KiB of a rollout, read until the thread id and a title are known.
std::optional<CodexRolloutMeta> peekCodexMeta(const std::filesystem::path& rollout);
// The same of a head already read as `peekCodexMeta` reads it (`readByteHead`, `titleWindowBytes`).
CodexRolloutMeta codexMetaOfHead(std::string head);
// The name a Codex thread's row carries wherever it is listed: the name the user gave the thread
// (`names` at its id as written), else the rollout's own title (a subagent's nickname or its first
// real prompt, `peekCodexMeta`), else "Codex session".
std::string codexThreadTitle(const std::map<std::string, std::string>& names, const std::string& id,
                             const std::string& rolloutTitle);
// The names of the threads as their rows carry them (`codexThreadTitle`), each from the rollout
// that holds its id; a thread without a rollout is left out.
std::map<std::string, std::string> codexThreadTitles(const std::filesystem::path& sessionsRoot,
                                                     const std::vector<std::string>& ids);
// Pinned threads first, then the newest `limit` others; subagent threads never. A rollout that
// cannot be among them is not opened, nor is any once `budget` (when given) is spent. A folder that
// cannot be listed is noted in `unread` (when given).
std::vector<SessionRow> recentCodexConversations(const std::filesystem::path& sessionsRoot, SessionTime now,
                                                 double maxAge = agentSessionMaxAge, int limit = agentSessionListLimit,
                                                 WalkBudget* budget = nullptr, UnreadSources* unread = nullptr);
