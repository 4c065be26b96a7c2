#pragma once
// The complete lines of a byte range of a file that another program keeps appending to, handed
// over one at a time. The range is read in small windows through one reused buffer, so a tail of
// megabytes costs neither a buffer of its size nor a copy of every line: readers that keep only a
// few lines of a large log touch little fresh memory.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string_view>

// A file another program writes, opened for reading without blocking (a FIFO put in its place must
// not hang the reader) and sized from the open descriptor; closed with the object.
class OpenTailFile {
public:
    explicit OpenTailFile(const std::filesystem::path& path);
    ~OpenTailFile();
    OpenTailFile(const OpenTailFile&) = delete;
    OpenTailFile& operator=(const OpenTailFile&) = delete;

    int descriptor() const { return descriptor_; }
    // Zero for a file that could not be opened or is no regular file.
    std::int64_t size() const { return size_; }

private:
    int descriptor_;
    std::int64_t size_ = 0;
};

// Visits, in file order, the pieces of the bytes from `start` to `end` of an open file split at
// every line feed, without their line feeds: the first piece is passed over when `start` is past
// the beginning (it may be the end of a line cut in two), the bytes after the last line feed (a
// line still being written) are never visited, nor are empty pieces or pieces that are not valid
// UTF-8. A failed read ends the visit after the lines read so far. The view lives for one call.
// While the cut first piece is passed over, the file's holes are stepped over unread: a tail that
// starts inside a sparse stretch costs the reads of its data alone.
void forEachTailLine(int descriptor, std::int64_t start, std::int64_t end,
                     const std::function<void(std::string_view)>& visit);
// The pieces `forEachTailLine` visits of a whole file read from its start, of its bytes already in
// memory: a reader that has just read a small file whole need not read it again for its lines.
void forEachCompleteLine(std::string_view bytes, const std::function<void(std::string_view)>& visit);
