// The bounded file reader and the depth-bounded JSON parser shared by kiv-launchd and the helper.

#include "kiv_common/bounded_input.h"

#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "kiv_common/owned_descriptor.h"

std::optional<std::string> readBoundedRegularFile(const std::filesystem::path& path, std::size_t maxBytes) noexcept {
    try {
        const OwnedDescriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
        if (file.get() < 0) return std::nullopt;
        struct stat status {};
        if (::fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode)) return std::nullopt;
        if (status.st_size < 0 || static_cast<std::uintmax_t>(status.st_size) > maxBytes) return std::nullopt;
        std::string bytes;
        bytes.reserve(static_cast<std::size_t>(status.st_size));
        // A file that grows while it is read is still held to the bound.
        char buffer[64 * 1024];
        for (;;) {
            const ssize_t count = ::read(file.get(), buffer, sizeof buffer);
            if (count < 0 && errno == EINTR) continue;
            if (count < 0) return std::nullopt;
            if (count == 0) return bytes;
            if (bytes.size() + static_cast<std::size_t>(count) > maxBytes) return std::nullopt;
            bytes.append(buffer, static_cast<std::size_t>(count));
        }
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::optional<nlohmann::json> parseBoundedJSON(std::string_view text) noexcept {
    try {
        bool tooDeep = false;
        // The parser reports the depth at which each array or object starts (0 for the top level);
        // refusing one there keeps it and everything inside it from being built.
        auto withinDepth = [&tooDeep](int depth, nlohmann::json::parse_event_t event, nlohmann::json&) {
            const bool opens = event == nlohmann::json::parse_event_t::object_start ||
                               event == nlohmann::json::parse_event_t::array_start;
            if (opens && depth >= maximumJSONDepth) tooDeep = true;
            return !tooDeep;
        };
        auto json = nlohmann::json::parse(text, withinDepth, /*allow_exceptions=*/false);
        if (tooDeep || json.is_discarded()) return std::nullopt;
        return json;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::optional<nlohmann::json> readJSONFile(const std::filesystem::path& path) noexcept {
    const auto bytes = readBoundedRegularFile(path, maximumStateFileBytes);
    return bytes ? parseBoundedJSON(*bytes) : std::nullopt;
}
