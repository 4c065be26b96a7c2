/*
 * Walks the session folders of Claude, Codex and Cursor and turns what it finds into a short list
 * of rows. Three collectors fill one vector of records from names and file facts, the selection
 * cuts it down, and only then are kept transcripts opened for titles and workspaces, which bounds
 * the reading. Folders that cannot be listed are noted in an UnreadSources while the walk goes on.
 * The functions at the end walk Codex's day folders and take an id and a start time from a
 * rollout's name.
 */
#include "sessions/discovery/session_index.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <unordered_map>
#include <utility>

#include "sessions/discovery/agent_files.h"
#include "sessions/discovery/claude_sessions.h"
#include "sessions/discovery/codex_sessions.h"
#include "sessions/discovery/cursor_sessions.h"
#include "sessions/rows/row_labels.h"
#include "sessions/rows/working_state_rules.h"
#include "text/unicode_text.h"
#include "text/zoned_dates.h"

namespace {

// Strict, so records of equal time count as equal and the stable sorts below leave them in the
// order they came.
bool newerFirst(const AgentSessionIndexRecord& a, const AgentSessionIndexRecord& b) { return a.mtime > b.mtime; }

AgentSessionIndexRecord recordOf(std::string id, std::string provider, std::string workspace, std::string file,
                                 const FileFacts& facts) {
    // Filled by position, so the order must follow the fields of AgentSessionIndexRecord. The
    // `false` is `pinned`, which the Claude and Codex collectors set afterwards.
    return {std::move(id), std::move(provider), std::move(workspace), facts.modified, facts.size, false, std::move(file)};
}

void collectClaude(const std::filesystem::path& projects, const std::set<std::string>& starred,
                   std::vector<AgentSessionIndexRecord>& records, const UnlistedFolderNote& unlisted) {
    for (const auto& project : folderEntries(projects, false, unlisted)) {
        if (!isFolderEntry(project)) continue;
        // Placed only once kept, from its transcript (placeByTranscript): weighing needs no workspace.
        for (auto& [name, file, facts] : datedFolderEntries(project.path, isClaudeTranscriptName, unlisted)) {
            // The 6 is the length of ".jsonl": a name of 42 characters leaves an id of 36.
            auto record = recordOf(name.substr(0, name.size() - 6), "claude", "", std::move(file), facts);
            // Only the lookup is lower-cased, so the starred set must hold lower-case ids; the
            // record keeps the id as the file name spells it.
            record.pinned = starred.contains(unicode_text::lowercased(record.id));
            records.push_back(std::move(record));
        }
    }
}

void collectCodex(const std::filesystem::path& sessions, const std::set<std::string>& pinned,
                  std::vector<AgentSessionIndexRecord>& records, const UnlistedFolderNote& unlisted) {
    for (auto& [name, file, facts] : datedCodexRollouts(sessions, unlisted)) {
        // A rollout whose name yields no thread id is still listed, under its file stem.
        auto record = recordOf(idFromCodexFilename(name).value_or(fileStem(name)), "codex", "", std::move(file), facts);
        record.pinned = pinned.contains(unicode_text::lowercased(record.id));
        records.push_back(std::move(record));
    }
}

void collectCursor(const std::filesystem::path& projects, std::vector<AgentSessionIndexRecord>& records,
                   const UnlistedFolderNote& unlisted) {
    // A session listed under two project folders is its newest transcript.
    std::vector<AgentSessionIndexRecord> cursor;
    // Session id to its position in `cursor`. A position stays valid when the vector grows, where
    // a pointer or reference would not.
    std::unordered_map<std::string, std::size_t> heldAt;
    for (const auto& project : folderEntries(projects, false, unlisted)) {
        if (!isFolderEntry(project) || isSkippedCursorFolder(project.name)) continue;
        const auto transcripts = project.path / "agent-transcripts";
        if (!fileFacts(transcripts).isDirectory) continue;
        // Named once per project, and only for a project with a transcript: naming looks at the disk.
        std::optional<std::string> workspace;
        // "subagents" is a folder beside the session folders, not a session id.
        const auto isSession = [](std::string_view name) { return name != "subagents"; };
        for (auto& [name, file, facts] : datedNamesakeFiles(transcripts, ".jsonl", isSession, unlisted)) {
            if (!facts.isRegular) continue;
            if (!workspace) workspace = projectFolderLabel(project.path);
            auto record = recordOf(name, "cursor", *workspace, std::move(file), facts);
            // The size before the push is the slot a new id is about to fill. An id already held
            // keeps its slot, and its record is replaced only by a strictly newer one, so on equal
            // times the first found stays.
            const auto [held, added] = heldAt.try_emplace(record.id, cursor.size());
            if (added) {
                cursor.push_back(std::move(record));
            } else if (record.mtime > cursor[held->second].mtime) {
                cursor[held->second] = std::move(record);
            }
        }
    }
    records.insert(records.end(), std::make_move_iterator(cursor.begin()), std::make_move_iterator(cursor.end()));
}

// A Claude record's title is its transcript's, given by placeByTranscript.
std::string indexTitle(const AgentSessionIndexRecord& record, const std::map<std::string, std::string>& composerNames) {
    if (record.provider == "cursor") {
        const auto name = composerNames.find(record.id);
        // An empty composer name counts as none, the same test titleByCursorTranscript makes; the
        // two must agree for the placeholder to be replaced.
        return name != composerNames.end() && !name->second.empty() ? name->second : "Cursor session";
    }
    if (record.provider == "codex") return "Codex session";
    return "";
}

// A kept Claude record is named and placed from its own transcript as search names it; the
// desktop app's titles are laid over the list's rows afterwards.
void placeByTranscript(AgentSessionIndexRecord& record, std::string& title) {
    // Called for each kept record whatever its provider, so a record of another agent passes
    // through with its title untouched.
    if (record.provider != "claude" || record.file.empty()) return;
    const std::filesystem::path file(record.file);
    ClaudeSessionNaming naming = claudeSessionNaming(claudeTranscriptHead(file), file.parent_path(), nullptr);
    record.workspace = std::move(naming.workspace);
    title = std::move(naming.title);
}

// A kept Cursor record without a sidebar name is named from its transcript as the chat's own
// listing and search name it, so that the list never calls "Cursor session" a chat they title.
void titleByCursorTranscript(const AgentSessionIndexRecord& record, std::string& title,
                             const std::map<std::string, std::string>& composerNames) {
    if (record.provider != "cursor" || record.file.empty()) return;
    if (const auto name = composerNames.find(record.id); name != composerNames.end() && !name->second.empty()) return;
    // When the transcript yields no title either, the "Cursor session" from indexTitle stays.
    if (auto titled = cursorTranscriptTitle(record.file, record.size)) title = std::move(*titled);
}

// A kept Codex record is named and placed from its rollout as search names the same thread: by
// the name the user gave it, else its first real prompt, in the folder it ran in.
void placeByRollout(AgentSessionIndexRecord& record, std::string& title,
                    const std::map<std::string, std::string>& threadNames, SessionTime now) {
    if (record.provider != "codex" || record.file.empty()) return;
    std::optional<std::string> head = readByteHead(record.file, titleWindowBytes);
    // Whether the thread is held open is learned later, so the wider of the two windows counts.
    const bool turnMayBeRead = codexTurnCanChangeState(secondsBetween(record.mtime, now), true);
    // A head that fills the window may have been cut, so it does not count as whole. The size must
    // also equal the one the walk saw, which rules out a file that has grown since. std::cmp_equal
    // compares the unsigned length with the signed size without a conversion going wrong.
    const bool whole = head && head->size() < titleWindowBytes && std::cmp_equal(head->size(), record.size);
    // Copied here because the next statement moves the head's bytes away.
    if (whole && turnMayBeRead) record.wholeRollout = std::make_shared<const std::string>(*head);
    const std::optional<CodexRolloutMeta> meta =
        head ? std::optional(codexMetaOfHead(std::move(*head))) : std::nullopt;
    if (meta) record.workspace = workspaceLabel(meta->cwd);
    // Search keys a thread by the id its rollout names, as the index of thread names does.
    const std::string id = meta && !meta->id.empty() ? meta->id : record.id;
    // This replaces the "Codex session" placeholder even when the head could not be read; the
    // title passed on is then empty and the name can only come from `threadNames`.
    title = codexThreadTitle(threadNames, id, meta ? meta->title : "");
}

}  // namespace

AgentSessionSelection agentSessionIndexSelection(const std::vector<AgentSessionIndexRecord>& records,
                                                 SessionTime now, const SelectionLimits& limits) {
    // The records are weighed by reference; only the few kept are copied.
    using RecordRef = const AgentSessionIndexRecord*;
    // The pointers lead into `records`, which must stay unchanged until the kept ones are copied
    // at the end.
    const auto newerRecordFirst = [](RecordRef a, RecordRef b) { return newerFirst(*a, *b); };
    DroppedCounts dropped = noDroppedCounts();
    std::map<std::string, std::vector<RecordRef>> byProvider;
    // Providers in the order they first appear. The map would give them alphabetically, and the
    // order decides which of two records of equal time comes first in the final stable sort.
    std::vector<std::string> providerOrder;
    for (const auto& record : records) {
        // Each dropped record is counted under one reason. Size is tested before age, so an
        // unpinned Cursor record that is both too large and too old counts as "oversized" only.
        // Other providers have no size limit here.
        if (!record.pinned && record.provider == "cursor" && record.size > limits.maxFileBytes) {
            ++dropped["oversized"];
        } else if (!record.pinned && secondsBetween(record.mtime, now) > limits.window) {
            ++dropped["age"];
        } else {
            // Must come before the next line, whose operator[] creates the entry and would make
            // `contains` true.
            if (!byProvider.contains(record.provider)) providerOrder.push_back(record.provider);
            byProvider[record.provider].push_back(&record);
        }
    }
    std::vector<RecordRef> kept;
    for (const auto& provider : providerOrder) {
        std::vector<RecordRef> pinned;
        std::vector<RecordRef> unpinned;
        for (RecordRef record : byProvider[provider]) (record->pinned ? pinned : unpinned).push_back(record);
        std::stable_sort(pinned.begin(), pinned.end(), newerRecordFirst);
        std::stable_sort(unpinned.begin(), unpinned.end(), newerRecordFirst);
        kept.insert(kept.end(), pinned.begin(), pinned.end());
        // A negative limit becomes 0; cast directly to size_t it would turn into a huge number and
        // cut nothing.
        const size_t perProvider = static_cast<size_t>(std::max(0, limits.perProviderLimit));
        if (unpinned.size() > perProvider) {
            // With a limit of 10, 12 unpinned records keep the newest 10 and add 2 to "limit".
            // Pinned records neither count towards this limit nor are cut by it.
            dropped["limit"] += static_cast<std::int64_t>(unpinned.size() - perProvider);
            unpinned.resize(perProvider);
        }
        kept.insert(kept.end(), unpinned.begin(), unpinned.end());
    }
    // Pinned and unpinned records of all providers are now mixed by time alone. A pin spares a
    // record the size, age and provider limits but not the list limit: with room for 3 and 4 kept,
    // the oldest goes even if it is pinned.
    std::stable_sort(kept.begin(), kept.end(), newerRecordFirst);
    const size_t listLimit = static_cast<size_t>(std::max(0, limits.listLimit));
    if (kept.size() > listLimit) {
        // Added to what the provider limits already dropped, so "limit" is the sum of both cuts.
        dropped["limit"] += static_cast<std::int64_t>(kept.size() - listLimit);
        kept.resize(listLimit);
    }
    std::vector<AgentSessionIndexRecord> selected;
    selected.reserve(kept.size());
    for (RecordRef record : kept) selected.push_back(*record);
    return {std::move(selected), std::move(dropped)};
}

DroppedCounts agentSessionIndexDropped(const std::vector<AgentSessionIndexRecord>& records, SessionTime now,
                                       const SelectionLimits& limits) {
    // Runs the whole selection and discards the kept records, so the counts cannot drift from the
    // ones the list reports.
    return agentSessionIndexSelection(records, now, limits).dropped;
}

SessionRow agentSessionIndexRow(const AgentSessionIndexRecord& record, const std::string& title) {
    const std::string time = isoString(record.mtime);
    // A rollout's name says when the session was opened; its last write says only when it was touched.
    const std::optional<SessionTime> opened =
        record.provider == "codex" ? createdFromCodexFilename(std::filesystem::path(record.file).filename().string()) : std::nullopt;
    // The walk knows nothing of running processes, so the state is always "recent" and `alive` and
    // `reachable` are false. Where no start time can be read from the name, `createdAt` equals
    // `updatedAt`.
    return {{"id", record.id},       {"provider", record.provider}, {"name", title},
            {"workspace", record.workspace}, {"state", "recent"},   {"status", ""},
            {"waitingFor", ""},      {"alive", false},              {"reachable", false},
            {"createdAt", opened ? isoString(*opened) : time},      {"updatedAt", time},
            {"pinned", record.pinned},       {"discussion_summary", ""}};
}

AgentSessionIndex collectAgentSessionIndex(const std::filesystem::path& home, SessionTime now,
                                           const std::map<std::string, std::string>& composerNames,
                                           const std::set<std::string>& claudeStarred,
                                           const std::set<std::string>& codexPinned) {
    std::vector<AgentSessionIndexRecord> records;
    // An agent with a folder that cannot be listed is named; its other folders are walked.
    UnreadSources unread;
    collectClaude(home / ".claude" / "projects", claudeStarred, records, {&unread, "claude"});
    const std::filesystem::path codexSessions = home / ".codex" / "sessions";
    collectCodex(codexSessions, codexPinned, records, {&unread, "codex"});
    collectCursor(home / ".cursor" / "projects", records, {&unread, "cursor"});
    auto selection = agentSessionIndexSelection(records, now);
    // From here on notes must go to `index.unread`, as the local `unread` has been moved from. The
    // collectors, which were given its address, have finished by now.
    AgentSessionIndex index{{}, std::move(selection.dropped), std::move(unread)};
    const bool keepsCodex = std::any_of(selection.kept.begin(), selection.kept.end(),
                                        [](const AgentSessionIndexRecord& record) { return record.provider == "codex"; });
    std::map<std::string, std::string> threadNames;
    // Loaded once for all Codex rows, and not at all when the selection kept none.
    if (keepsCodex) index.unread.read("codex", [&] { threadNames = loadCodexThreadNames(codexSessions); });
    for (AgentSessionIndexRecord& record : selection.kept) {
        // The row is added only after the title and workspace are settled, so a reading step that
        // throws leaves no half-filled row behind.
        index.unread.read(record.provider, [&] {
            // The placeholder comes first; the three calls after it overwrite it where they find
            // something better for their own provider.
            std::string title = indexTitle(record, composerNames);
            placeByTranscript(record, title);
            placeByRollout(record, title, threadNames, now);
            titleByCursorTranscript(record, title, composerNames);
            index.rows.push_back(agentSessionIndexRow(record, title));
            // Stored after placeByRollout, so the copy carries the workspace and any
            // `wholeRollout`. The kept records run newest first and emplace does not overwrite, so
            // of two rollouts with the same id the newer one is held.
            if (record.provider == "codex") index.codexRollouts.emplace(unicode_text::lowercased(record.id), record);
        });
    }
    return index;
}

namespace {

bool isRolloutName(std::string_view name) { return name.ends_with(".jsonl"); }

// Goes exactly three levels down (year, month, day) and returns the third. Folder names are not
// checked for being numbers, and files lying at the upper levels are passed over.
std::vector<std::filesystem::path> codexDayFolders(const std::filesystem::path& sessionsRoot,
                                                   const UnlistedFolderNote& unlisted) {
    std::vector<std::filesystem::path> days;
    // `unlisted` is handed on at each level, so a year or month that cannot be listed is noted
    // just as a day is.
    auto folders = [&unlisted](const std::filesystem::path& parent) {
        std::vector<FolderEntry> result;
        for (auto& entry : folderEntries(parent, false, unlisted)) {
            if (isFolderEntry(entry)) result.push_back(std::move(entry));
        }
        return result;
    };
    for (const auto& year : folders(sessionsRoot)) {
        for (const auto& month : folders(year.path)) {
            for (auto& day : folders(month.path)) days.push_back(std::move(day.path));
        }
    }
    return days;
}

}  // namespace

std::vector<std::filesystem::path> listCodexJsonlFiles(const std::filesystem::path& sessionsRoot,
                                                       const UnlistedFolderNote& unlisted) {
    std::vector<std::filesystem::path> files;
    for (const auto& day : codexDayFolders(sessionsRoot, unlisted)) {
        for (auto& entry : folderEntries(day, false, unlisted)) {
            if (isRolloutName(entry.name) && isRegularFileEntry(entry)) files.push_back(std::move(entry.path));
        }
    }
    return files;
}

std::vector<DatedFolderEntry> datedCodexRollouts(const std::filesystem::path& sessionsRoot,
                                                 const UnlistedFolderNote& unlisted) {
    std::vector<DatedFolderEntry> rollouts;
    for (const auto& day : codexDayFolders(sessionsRoot, unlisted)) {
        for (auto& rollout : datedFolderEntries(day, isRolloutName, unlisted)) {
            // The name filter alone would let through a folder called "x.jsonl".
            if (rollout.facts.isRegular) rollouts.push_back(std::move(rollout));
        }
    }
    return rollouts;
}

// From "rollout-2025-01-02T03-04-05-11111111-2222-3333-4444-555555555555.jsonl" the pieces are
// gathered as 555555555555, 4444, 3333, 2222, 11111111 and joined in reverse to the 36-character
// id; the date is never reached.
std::optional<std::string> idFromCodexFilename(const std::string& name) {
    constexpr std::string_view suffix = ".jsonl";
    if (!name.ends_with(suffix)) return std::nullopt;
    const std::string_view rest = std::string_view(name).substr(0, name.size() - suffix.size());
    // The id is the last five pieces between hyphens (a run of hyphens parts two pieces as one does),
    // gathered from the end so that a long name costs no list of its pieces.
    constexpr std::size_t idPieces = 5;
    std::array<std::string_view, idPieces> pieces;
    std::size_t found = 0;
    for (std::size_t end = rest.size(); found < idPieces && end > 0;) {
        // `end` is above 0 here, so `end - 1` cannot wrap. In "a--b" the passes find "b", then an
        // empty piece between the hyphens that is skipped, then "a".
        const std::size_t hyphen = rest.rfind('-', end - 1);
        const std::size_t start = hyphen == std::string_view::npos ? 0 : hyphen + 1;
        if (end > start) pieces[found++] = rest.substr(start, end - start);
        if (hyphen == std::string_view::npos) break;
        end = hyphen;
    }
    std::string joined;
    // The pieces were stored last first, so they are joined from the back. Testing before
    // decrementing lets the unsigned counter stop at 0, and with no pieces the loop does not run.
    for (std::size_t piece = found; piece-- > 0;) {
        if (!joined.empty()) joined += '-';
        joined += pieces[piece];
    }
    // A UUID has 32 digits and 4 hyphens, hence 36. Only the length is tested, not whether the
    // characters are hexadecimal.
    if (unicode_text::graphemeCount(joined) < 36) return std::nullopt;
    return unicode_text::lowercased(joined);
}

std::optional<SessionTime> createdFromCodexFilename(const std::string& name) {
    static const std::string prefix = "rollout-";
    if (!name.starts_with(prefix)) return std::nullopt;
    // yyyy-MM-ddTHH-mm-ss, local time.
    const std::string stamp = name.substr(prefix.size(), 19);
    // The length is tested first, which keeps the indexes here and in `number` in range. The date
    // fills positions 0 to 9, the hour 11 and 12, the minute 14 and 15, the second 17 and 18.
    if (stamp.size() != 19 || stamp[10] != 'T' || stamp[13] != '-' || stamp[16] != '-') return std::nullopt;
    // Reads two digits at `position`: '0' and '7' give 7. Anything but a digit, such as a sign or
    // a space, gives nothing.
    auto number = [&](size_t position) -> std::optional<int> {
        const char high = stamp[position];
        const char low = stamp[position + 1];
        if (high < '0' || high > '9' || low < '0' || low > '9') return std::nullopt;
        return (high - '0') * 10 + (low - '0');
    };
    const auto date = zoned_dates::parsedDate(stamp.substr(0, 10));
    const auto hour = number(11);
    const auto minute = number(14);
    const auto second = number(17);
    // The values are read only after all four are known to exist. A second of 60 is refused.
    if (!date || !hour || !minute || !second || *hour > 23 || *minute > 59 || *second > 59) return std::nullopt;
    // Codex writes the name by this machine's zone rules, which the C library reads without ICU.
    return zoned_dates::machineLocalInstant(*date, *hour, *minute, *second);
}
