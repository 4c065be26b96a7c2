#pragma once
// Parsers that read files (transcripts, archives, sprite packs) are fed through a private scratch
// folder of this process, in memory where /dev/shm exists, emptied before every input.

#include <filesystem>
#include <string_view>

namespace kiv_fuzz {

// The process's own empty folder, made on first use and cleared of the previous input's files.
std::filesystem::path freshScratchFolder();
// `bytes` written as the file `name` inside `folder`; its path.
std::filesystem::path writeScratchFile(const std::filesystem::path& folder, std::string_view name, std::string_view bytes);

// The input cut in two at a point its first byte picks, so that one input gives a parser two
// pieces (two chunks of a stream, a manifest and an image); the first byte itself belongs to neither.
struct SplitInput {
    std::string_view first;
    std::string_view second;
};
SplitInput splitInput(std::string_view bytes);

}  // namespace kiv_fuzz
