// The file side of record loading.
#include "frame/record_file.h"

#include <cerrno>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

std::optional<std::string> readBoundedRegularFile(const std::filesystem::path& path, std::size_t maxBytes) noexcept {
    // O_NONBLOCK lets the open of a FIFO with no writer return at once, and O_NOCTTY keeps a
    // terminal from becoming the controlling one; both are then turned away by the S_ISREG test.
    const int descriptor = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (descriptor < 0) return std::nullopt;
    std::optional<std::string> content;
    struct stat facts {};
    // The facts come from the open descriptor, so they describe the very file that is read, even
    // if the path is replaced meanwhile.
    if (fstat(descriptor, &facts) == 0 && S_ISREG(facts.st_mode) && facts.st_size >= 0 &&
        static_cast<std::uintmax_t>(facts.st_size) <= maxBytes) {
        try {
            std::string bytes;
            char buffer[65536];
            for (;;) {
                const ssize_t count = read(descriptor, buffer, sizeof buffer);
                if (count < 0 && errno == EINTR) continue;
                // A failed read leaves `content` unset: bytes gathered so far are dropped, since
                // only the end of the file hands them over.
                if (count < 0) break;
                if (count == 0) {
                    content = std::move(bytes);
                    break;
                }
                // A file that grows while it is read still stops at the cap.
                if (bytes.size() + static_cast<size_t>(count) > maxBytes) break;
                bytes.append(buffer, static_cast<size_t>(count));
            }
        } catch (const std::exception&) {
            // Running out of memory ends here, because an exception leaving a noexcept function
            // would terminate the process, and the descriptor is still closed below.
            content.reset();
        }
    }
    close(descriptor);
    return content;
}

std::optional<nlohmann::json> readJSONFile(const std::filesystem::path& path) noexcept {
    try {
        std::ifstream file(path, std::ios::binary);
        if (!file) return std::nullopt;
        const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        // Reaching the end of the file is normal; only bad() tells a failed read from a finished
        // one.
        if (file.bad()) return std::nullopt;
        auto json = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
        if (json.is_discarded()) return std::nullopt;
        return json;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}
