#pragma once
// The bounds every session reader shares, so that a listing and a transcript read cost the same
// however many sessions and however large the transcripts the user has.

#include <cstddef>
#include <cstdint>

// How deep below its sessions folder the Claude desktop app's session files are looked for.
inline constexpr int claudeDesktopFolderDepth = 8;
// Unpinned sessions kept per provider, and the default limit of every per-tool listing.
inline constexpr int agentSessionListLimit = 20;
// Sessions kept in all; the fresh list asks the server for as many.
inline constexpr int agentSessionOverallLimit = 80;
// The largest unpinned Cursor transcript listed.
inline constexpr std::int64_t agentSessionMaxFileBytes = 33554432;
// Age window of the listings, in seconds (7 days).
inline constexpr double agentSessionMaxAge = 604800;
// Default tail window of a transcript read.
inline constexpr std::int64_t agentSessionTailWindowBytes = 67108864;
// Head window of a transcript read (its metadata and first prompt).
inline constexpr std::int64_t transcriptHeadBytes = 65536;

// Longest transcript line delivered; longer lines are skipped.
inline constexpr std::size_t claudeTranscriptMaxLineBytes = 200000;
// Newest turns of a transcript's history slice.
inline constexpr std::size_t claudeHistoryTurnLimit = 120;
// Longest turn text kept before it is clipped, in characters.
inline constexpr std::size_t claudeTurnMaxChars = 8000;
// Default bound of the kickstart brief, in characters.
inline constexpr std::size_t claudeKickstartMaxChars = 100000;

// Heads and tails read for titles and metadata.
inline constexpr std::size_t titleWindowBytes = 262144;
inline constexpr std::size_t titleTailBytes = 65536;
// Cuts of titles, in characters.
inline constexpr std::size_t titleRecordMaxChars = 120;
inline constexpr std::size_t firstLineTitleMaxChars = 80;
