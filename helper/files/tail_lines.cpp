#include "files/tail_lines.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <string>

#include "text/unicode_text.h"

namespace {

constexpr std::size_t kTailWindowBytes = 64 * 1024;

// A complete line is handed over unless it is empty or not valid UTF-8.
void visitReadable(std::string_view piece, const std::function<void(std::string_view)>& visit) {
    if (piece.empty() || !unicode_text::isValidUTF8(piece)) return;
    visit(piece);
}

// Where the next bytes that are no hole begin at or after `offset`: `offset` itself where the file
// system keeps no holes or cannot say, none where only a hole follows it.
std::optional<std::int64_t> nextDataOffset(int descriptor, std::int64_t offset) {
    const off_t data = lseek(descriptor, static_cast<off_t>(offset), SEEK_DATA);
    if (data >= 0) return std::max<std::int64_t>(data, offset);
    if (errno == ENXIO) return std::nullopt;
    return offset;
}

}  // namespace

OpenTailFile::OpenTailFile(const std::filesystem::path& path)
    : descriptor_(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY)) {
    struct stat facts {};
    if (descriptor_ >= 0 && fstat(descriptor_, &facts) == 0 && S_ISREG(facts.st_mode)) size_ = facts.st_size;
}

OpenTailFile::~OpenTailFile() {
    if (descriptor_ >= 0) close(descriptor_);
}

void forEachTailLine(int descriptor, std::int64_t start, std::int64_t end,
                     const std::function<void(std::string_view)>& visit) {
    if (descriptor < 0 || start < 0 || start >= end) return;
    std::string window(static_cast<std::size_t>(std::min<std::int64_t>(end - start, kTailWindowBytes)), '\0');
    // The beginning of a line whose line feed lies in a later window.
    std::string pending;
    // A piece cut at `start` is passed over unkept, its line feed alone looked for, so that a tail
    // within one long line (a huge record, a hole) costs its reads and no copy.
    bool skippingCut = start > 0;
    std::int64_t offset = start;
    while (offset < end) {
        if (skippingCut) {
            // A hole holds no line feed: the search for the cut piece's end goes on where data does.
            const std::optional<std::int64_t> data = nextDataOffset(descriptor, offset);
            if (!data) return;
            offset = *data;
            if (offset >= end) return;
        }
        const std::size_t wanted = static_cast<std::size_t>(std::min<std::int64_t>(end - offset, window.size()));
        const ssize_t count = pread(descriptor, window.data(), wanted, static_cast<off_t>(offset));
        if (count < 0 && errno == EINTR) continue;
        if (count <= 0) return;
        offset += count;
        const std::string_view bytes(window.data(), static_cast<std::size_t>(count));
        std::size_t position = 0;
        if (skippingCut) {
            const std::size_t feed = bytes.find('\n');
            if (feed == std::string_view::npos) continue;
            position = feed + 1;
            skippingCut = false;
        }
        for (std::size_t feed = bytes.find('\n', position); feed != std::string_view::npos; feed = bytes.find('\n', position)) {
            if (pending.empty()) {
                visitReadable(bytes.substr(position, feed - position), visit);
            } else {
                pending.append(bytes.substr(position, feed - position));
                visitReadable(pending, visit);
                pending.clear();
            }
            position = feed + 1;
        }
        pending.append(bytes.substr(position));
    }
}

void forEachCompleteLine(std::string_view bytes, const std::function<void(std::string_view)>& visit) {
    std::size_t position = 0;
    for (std::size_t feed = bytes.find('\n'); feed != std::string_view::npos; feed = bytes.find('\n', position)) {
        visitReadable(bytes.substr(position, feed - position), visit);
        position = feed + 1;
    }
}
