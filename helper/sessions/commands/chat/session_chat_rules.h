#pragma once
// The small rules every chat command shares: which provider and thread id may be put into a server
// path at all, the target key that names one thread in a turn (and whose digest is the fork
// reference), the words the queue, cancel and turn answers are read as, and the row of one queued
// turn. The result words travel to the application as a reply's `state`, so each is a contract
// word. Nothing here reads a file, calls the server or throws.

#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <string_view>

// Nothing when the provider is "claude", "codex" or "cursor" and the thread id a canonical
// lower-case UUID (both as given, untrimmed); otherwise the sentence that refuses them, the
// provider's first.
std::optional<std::string> sessionChatValidationError(std::string_view provider, std::string_view threadId);

// "<count>:<provider>:<count>:<thread id>", the counts in characters: "6:claude:36:<uuid>".
std::string sessionChatTargetKey(std::string_view provider, std::string_view threadId);

// "completed", "refused" or "ambiguous" only for a 200 naming that outcome; every other answer,
// no answer included, is "pending": the caller's own time limit ends the polling.
std::string classifyTurnPoll(std::optional<int> status, const std::optional<std::string>& outcome);

// "parked" (202), "thread_free" (409 saying so, by error or hint), "refused" (other 409, 400,
// 423), "route_absent" (404), else "unavailable", which is never a refusal.
std::string classifySessionChatQueue(std::optional<int> status, const std::optional<std::string>& error,
                                     const std::optional<std::string>& hint);

// "cancelled" (200), "already_delivering" (409), "unknown_turn" (404 saying so), "route_absent"
// (other 404), else "unavailable", which is never a cancellation.
std::string classifySessionChatCancel(std::optional<int> status, const std::optional<std::string>& error);

// The server's refusals of a send that a queued message can overcome: the thread is mid-turn.
const std::set<std::string>& sessionChatQueueableReasons();

// The eight keys of one queued turn of the server, each with its default; nothing for an object
// without a non-empty `clientTurnId` text, so a row is never invented.
std::optional<nlohmann::json> queuedTurnRow(const nlohmann::json* serverTurn);
