#include "fuzz_scratch.h"

#include <unistd.h>

#include <fstream>
#include <string>

namespace kiv_fuzz {
namespace {

// Removed with everything in it when the process ends normally.
struct ScratchFolder {
    std::filesystem::path path;
    ~ScratchFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
};

}  // namespace

std::filesystem::path freshScratchFolder() {
    static const ScratchFolder folder{[] {
        const std::filesystem::path base =
            std::filesystem::is_directory("/dev/shm") ? std::filesystem::path("/dev/shm") : std::filesystem::temp_directory_path();
        return base / ("kiv-fuzz-" + std::to_string(::getpid()));
    }()};
    std::error_code ignored;
    std::filesystem::remove_all(folder.path, ignored);
    std::filesystem::create_directories(folder.path);
    return folder.path;
}

std::filesystem::path writeScratchFile(const std::filesystem::path& folder, std::string_view name, std::string_view bytes) {
    const std::filesystem::path path = folder / std::string(name);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return path;
}

SplitInput splitInput(std::string_view bytes) {
    if (bytes.empty()) return {};
    const std::string_view rest = bytes.substr(1);
    const std::size_t cut = rest.empty() ? 0 : static_cast<unsigned char>(bytes.front()) * rest.size() / 255;
    return {rest.substr(0, cut), rest.substr(cut)};
}

}  // namespace kiv_fuzz
