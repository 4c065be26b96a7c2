// Reading and splitting ".env" text.

#include "pairing/env_file.h"

#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

#include "frame/helper_error.h"
#include "frame/kiv_control_helper.h"
#include "records/record_file.h"
#include "text/unicode_text.h"

std::string readEnvFileText(const KivControlHelper& helper, const std::filesystem::path& file) {
    const std::string shownPath = helper.redactPath(file.string());
    // Without blocking, and judged once open: the file may have been replaced since it was checked,
    // and a FIFO must not hang the helper nor a huge file fill its memory.
    const int descriptor = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    // O_NOFOLLOW makes the open fail when the file itself is a symbolic link, so a link ends here.
    if (descriptor < 0) throw std::system_error(errno, std::generic_category(), "Could not read " + shownPath);
    struct stat attributes {};
    if (::fstat(descriptor, &attributes) != 0 || !S_ISREG(attributes.st_mode) ||
        static_cast<std::uintmax_t>(attributes.st_size) > maximumStateFileBytes) {
        ::close(descriptor);
        throw HelperError("Unsafe file path: " + shownPath);
    }
    std::string text;
    char chunk[4096];
    for (;;) {
        const ssize_t count = ::read(descriptor, chunk, sizeof chunk);
        if (count == 0) break;
        // The file can grow after fstat gave its size, so the limit is tested again before each
        // append. A text of exactly the maximum size is still accepted.
        if (count > 0 && text.size() + static_cast<std::size_t>(count) > maximumStateFileBytes) {
            ::close(descriptor);
            throw HelperError("Unsafe file path: " + shownPath);
        }
        if (count > 0) {
            // A read broken off by a signal (EINTR) matches neither branch and is simply tried
            // again.
            text.append(chunk, static_cast<size_t>(count));
        } else if (errno != EINTR) {
            // Saved first because close may overwrite errno.
            const int error = errno;
            ::close(descriptor);
            throw std::system_error(error, std::generic_category(), "Could not read " + shownPath);
        }
    }
    ::close(descriptor);
    // Checked on the whole text, not per chunk, because a character of several bytes may be split
    // between two reads.
    if (!unicode_text::isValidUTF8(text)) {
        throw HelperError(shownPath + " is not UTF-8 text. Correct or remove it, then try again.");
    }
    return text;
}

std::vector<std::string> envFileLines(std::string_view text) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (;;) {
        const size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            // What follows the last line feed is a line even when empty, so an empty text gives
            // one empty line. A carriage return before a line feed stays in its line.
            lines.emplace_back(text.substr(start));
            return lines;
        }
        lines.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
}

std::string trimCharacters(std::string_view text, std::string_view characters) {
    const size_t first = text.find_first_not_of(characters);
    if (first == std::string_view::npos) return "";
    // Cannot fail here, since a character to keep was found above. Trimming blanks from " a b "
    // finds 1 and 3, and 3 - 1 + 1 = 3 characters give "a b".
    const size_t last = text.find_last_not_of(characters);
    return std::string(text.substr(first, last - first + 1));
}
