#pragma once
// The media transfers folder and the checks on what goes into it. `fetch-media` and
// `review-audio` download a server's bytes under a cap, accept them only when their leading bytes
// match the type they claim, and leave them here as private files for the application to open.
// Every run first removes the files older than 15 minutes, so the folder never grows.

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

class KivControlHelper;

// Makes the cache folder and the transfers folder private (refusing a link with "Unsafe directory
// path: ..."), then removes every regular file in the transfers folder last modified more than
// 900 seconds before `now`. Links, folders and other kinds stay; a failed removal is ignored (a
// parallel run may have removed the file first). Throws the folder errors and listing errors.
void pruneMediaTransfers(const KivControlHelper& helper, std::chrono::system_clock::time_point now);

// Writes `bytes` with mode 0600 atomically to a new file of the transfers folder named by a fresh
// lower-case UUID, "." and `extension`; returns its path. Throws the write's errors.
std::filesystem::path writeMediaTransfer(const KivControlHelper& helper, std::string_view bytes,
                                         std::string_view extension);

// The failure state of a non-200 answer: "unauthorized" (401, 403), "missing" (404), "expired"
// (410), else "unavailable".
std::string mediaState(int status);

// "image/jpeg" for bytes beginning FF D8 FF, else "image/png" for the 8-byte PNG signature.
std::optional<std::string> imageMIME(std::string_view bytes);

// The declared type when the bytes pass its content test (images by signature, videos by "ftyp"
// at offset 4, PDF by "%PDF-", text types by being valid UTF-8); nothing for an empty body or a
// type outside that list. Types compare exactly: the caller lower-cases them.
std::optional<std::string> verifiedMediaMIME(std::string_view bytes, std::string_view declared);

// The file extension of an accepted type; "jpg" for any other.
std::string mediaFileExtension(std::string_view mime);
