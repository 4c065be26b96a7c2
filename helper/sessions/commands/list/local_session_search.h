#pragma once
// The keyword search the helper runs on the user's own session files when the server cannot
// search: the titles of every session it can list without a server, then the prose at the head of
// the newest transcripts of the last week. Best hit per session, best first.

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "sessions/rows/dropped_counts.h"
#include "sessions/rows/server_session_rows.h"
#include "sessions/rows/session_time_texts.h"
#include "sessions/discovery/unread_sources.h"

class KivControlHelper;

inline constexpr std::size_t sessionSearchBodyBytes = 98304;
inline constexpr int sessionSearchBodyFileLimit = 80;
inline constexpr double sessionSearchBodyMaxAge = 604800;

struct SessionSearchTranscript {
    std::string provider;
    std::string id;
    std::filesystem::path file;
    SessionTime mtime;
};

// The prose of the records of a transcript head (Claude Code, Cursor or Codex) as the agent wrote
// it, unredacted: the search redacts the whole text it cuts a snippet from, this prose joined to
// the row's name and workspace, so that no credential split over two records shows in a snippet.
// Gathered until 12,000 characters, each line read
// with its ill-formed sequences as U+FFFD; `enough`, when given, sees each piece as it joins the
// body (a line break, then a record's prose; the first without the break) and ends the gathering
// early by answering true.
std::string gatherSessionSearchBody(std::string_view head,
                                    const std::function<bool(std::string_view piece)>& enough = {});
// The prose of the records in the first `maxBytes` of the file (a character cut by the limit
// dropped), gathered until 12,000 characters; empty when nothing can be read.
std::string peekSessionSearchBody(const std::filesystem::path& file, std::size_t maxBytes = sessionSearchBodyBytes);
// The transcripts modified within `maxAge` seconds, newest first, at most `limit` (1 to 80); an
// agent with a folder that cannot be listed is noted in `unread`, its other folders walked.
std::vector<SessionSearchTranscript> listSessionSearchTranscripts(const std::filesystem::path& claudeProjects,
                                                                  const std::filesystem::path& codexRoot,
                                                                  const std::filesystem::path& cursorProjects,
                                                                  SessionTime now, UnreadSources& unread,
                                                                  double maxAge = sessionSearchBodyMaxAge,
                                                                  int limit = sessionSearchBodyFileLimit);
// The whole local search's time on the helper's clock, within the application's 12 s wait.
inline constexpr double sessionSearchTimeBudget = 8;

struct LocalSessionSearch {
    std::vector<nlohmann::json> hits;
    // Transcripts left unopened once the time budget was spent, under "limit" ("age" and
    // "oversized" stay 0).
    DroppedCounts dropped;
    // Agents whose files could not be read (some or all): their sessions may be missing from the hits.
    UnreadSources unread;
    // Agents whose files (some or all) the time budget left unread: named as cut for time.
    UnreadSources cut;
};
// At most `limit` (1 to 50) hit rows for the query under `home`, best first, and what the time
// budget skipped; never throws. Only the transcripts the result can use are opened.
LocalSessionSearch localSessionKeywordSearch(const KivControlHelper& helper, const std::string& query, int limit,
                                             const std::filesystem::path& home);
// The hits of localSessionKeywordSearch alone.
std::vector<nlohmann::json> localSessionKeywordHits(const KivControlHelper& helper, const std::string& query,
                                                    int limit, const std::filesystem::path& home);
