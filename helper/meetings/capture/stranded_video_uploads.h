#pragma once
// "clear-stranded-video-uploads": a phone video upload that stopped mid-transfer stays "receiving"
// and holds a draft in the server's video upload registry. The server's clear route cancels such
// uploads; a server without that route gets the same done from the registry on disk, one upload at
// a time, each cancellation still a server call (the helper never deletes a file itself).

#include <cstdint>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

class KivControlHelper;

inline constexpr std::int64_t videoUploadIdleMs = 60'000;

// A "receiving" upload without active writers that has not changed for `idleMs`.
bool isStrandedReceivingVideoUpload(std::string_view state, std::int64_t updatedAtMs, std::int64_t nowMs,
                                    std::int64_t activeWriters = 0, std::int64_t idleMs = videoUploadIdleMs);
// "vu_" and exactly 24 lower-case hexadecimal digits, nothing before or after.
bool isValidVideoUploadId(std::string_view id);

// "video-upload-v1" in the loaded server's `KIV_MEDIA_ROOT` when that is set, not empty and
// absolute, else "media/video-upload-v1" in the glasses data folder.
std::filesystem::path videoUploadRegistryRoot(const KivControlHelper& helper);

// The string elements of an array, in order; empty for anything else.
std::vector<std::string> stringArray(const nlohmann::json* value);

std::string clearStrandedMessage(std::int64_t cancelledCount, std::int64_t skippedCount);

void clearStrandedVideoUploads(const KivControlHelper& helper);
// Walks the registry and cancels each stranded upload through the server; prints the reply.
void clearStrandedVideoUploadsFromDisk(const KivControlHelper& helper, const std::string& token,
                                       const std::string& serverInstanceId);
