/*
 * Turns live Claude peers into rows and merges them with the listed ones. Both sides are matched
 * by lower-cased id: a match copies the peer's live members onto the listed row, and peers that
 * matched nothing are added at the end. A separate test then tells from a row's title, liveness
 * and state whether the pet shows it.
 */
#include "sessions/commands/live/peer_rows.h"

#include <set>

#include "json/reply_members.h"
#include "sessions/rows/row_labels.h"
#include "sessions/rows/session_ids.h"
#include "sessions/rows/session_row_reader.h"
#include "text/unicode_text.h"

std::string lowercasedRowId(const SessionRow& row) {
    return unicode_text::lowercased(stringMember(&row, "id").value_or(""));
}

std::optional<SessionRow> claudePeerProjection(const nlohmann::json& peer, SessionTime now) {
    const auto id = stringMember(&peer, "id");
    if (!id || id->empty()) return std::nullopt;
    const bool alive = boolMember(&peer, "alive").value_or(false);
    const std::string status = stringMember(&peer, "status").value_or("");
    const std::string waitingFor = stringMember(&peer, "waitingFor").value_or("");
    const std::string lastActive = peerTimeISO(anyMember(&peer, "lastActiveAt"));
    SessionRow row{
        {"id", *id},
        {"provider", "claude"},
        {"name", stringMember(&peer, "name").value_or("")},
        {"workspace", workspaceLabel(stringMember(&peer, "workspace").value_or(""))},
        {"state", claudePeerState(alive, status, waitingFor, lastActive, now)},
        {"status", status},
        {"waitingFor", waitingFor},
        {"alive", alive},
        {"reachable", boolMember(&peer, "reachable").value_or(false)},
        {"createdAt", peerTimeISO(anyMember(&peer, "startedAt"))},
        {"updatedAt", lastActive},
    };
    // Runs after the row is built, so the server's members replace any of the same name set above.
    row.update(serverStateProjection(peer));
    return readSessionRow(row);
}

std::vector<SessionRow> overlayLiveState(const std::vector<SessionRow>& rows, const std::vector<SessionRow>& live) {
    // Without peers the rows keep the "waitingFor" and "status" they came with; nothing is
    // cleared.
    if (live.empty()) return rows;
    std::vector<SessionRow> result = rows;
    std::set<std::string> matched;
    for (auto& row : result) {
        const std::string rowId = lowercasedRowId(row);
        if (rowId.empty()) continue;
        const SessionRow* match = nullptr;
        for (const auto& peer : live) {
            const std::string peerId = lowercasedRowId(peer);
            // The peer's id is the prefix and the row's the full text, so a peer known by its
            // short id finds the full row. The first peer that fits wins.
            if (!peerId.empty() && isSessionIdPrefixOf(peerId, rowId)) {
                match = &peer;
                break;
            }
        }
        if (match == nullptr) continue;
        // Remembers the peer's own id, not the row's: the two differ for a short id, and the peer
        // would otherwise be appended again below.
        matched.insert(lowercasedRowId(*match));
        if (match->contains("alive")) row["alive"] = (*match)["alive"];
        if (match->contains("state")) row["state"] = (*match)["state"];
        // These two are emptied when the peer lacks them, so an old prompt does not outlast its
        // cause, while "alive" and "state" keep their earlier values.
        row["waitingFor"] = match->contains("waitingFor") ? (*match)["waitingFor"] : nlohmann::json("");
        row["status"] = match->contains("status") ? (*match)["status"] : nlohmann::json("");
        for (const auto& stateKey : serverStateKeys) {
            if (match->contains(stateKey.key)) row[stateKey.key] = (*match)[stateKey.key];
        }
    }
    for (const auto& peer : live) {
        const std::string peerId = lowercasedRowId(peer);
        // A peer without an id cannot be matched or told apart, so it is left out.
        if (!peerId.empty() && !matched.contains(peerId)) result.push_back(peer);
    }
    return result;
}

bool isPetLiveRow(const SessionRow& row) {
    if (isKeepWarmSessionTitle(stringMember(&row, "name").value_or(""))) return false;
    // A missing "alive" is not true, so the row falls through to its state; a waiting row still
    // counts even when marked not alive.
    if (boolMember(&row, "alive") == true) return true;
    const auto state = stringMember(&row, "state");
    return state == "running" || state == "waiting";
}
