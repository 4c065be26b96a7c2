#pragma once
// The server describes a meeting as a loosely typed object; every reply carries it as a row of
// fixed keys and types instead, plus a few keys present only when the server sent something
// meaningful for them. Pure functions: a mistyped member takes its default, and an object that
// lacks its identifying member gives nothing, which the caller counts or drops.

#include <optional>
#include <string_view>

#include <nlohmann/json.hpp>

// The eighteen keys every row has, and the conditional ones (`originDomain`, `derivedKind`,
// `actionId`, `g2SessionIds`, `sourceSessionId`, `pieceIndex`, `sources`, `voiceReview`).
nlohmann::json meetingRowFields(const nlohmann::json& meeting);

// A source name that, lower-cased, holds "g2" or "glasses".
bool isG2Source(std::string_view source);
// The text form for a literal, which would otherwise convert as readily to a JSON value.
inline bool isG2Source(const char* source) { return isG2Source(std::string_view(source)); }
// A glasses capture: never a merged record or a split piece (a non-empty `derivedKind`), whatever
// its source says.
bool isG2Source(const nlohmann::json& meeting);

// The review list's row; nothing without a non-empty string `sessionId`.
std::optional<nlohmann::json> meetingRowProjection(const nlohmann::json& meeting);
// The library's row; nothing without a non-empty `filename` and `month`. A row without a
// `recordId` is named by its domain, month and file name joined by colons.
std::optional<nlohmann::json> libraryMeetingProjection(const nlohmann::json& meeting);
// The library row of a search hit with its `snippet`, `match`, both scores and the larger as `score`.
std::optional<nlohmann::json> librarySearchHitProjection(const nlohmann::json& hit);
