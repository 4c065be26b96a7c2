#pragma once
// The plain file behind a file-backed memory or thread record. Such a record's id is "file_" and
// the file's path under the context root with every character that is not a letter, a number, ".",
// "_" or "-" written "_"; the file is found by rebuilding ids from the files on disk.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

class KivControlHelper;

// The id a file at `relativePath` (under the context root, "/" between its parts) carries.
std::string contextRecordID(std::string_view relativePath);

// The first file whose rebuilt id equals `id` under `root`'s "threads" then "thread" folders (kind
// "thread") or "memory" then "memories" (any other kind), with the extension md, markdown or txt
// in any case. The id is only compared, never joined into a path; the walk follows no link below
// the record folder and passes over link entries, so a result always lies inside that folder.
std::optional<std::string> contextRecordPathUnder(const std::filesystem::path& root, const std::string& id,
                                                  const std::string& kind) noexcept;

// The same under the resolved context root; nothing without one, or for an id not beginning "file_".
std::optional<std::string> contextRecordPath(const KivControlHelper& helper, const std::string& id,
                                             const std::string& kind) noexcept;
