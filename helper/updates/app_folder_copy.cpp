// Copying an application folder entry by entry, with the signed modes and the holes of sparse files.

#include "updates/app_folder_copy.h"

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "frame/helper_error.h"
#include "kiv_common/owned_descriptor.h"
#include "files/full_disk.h"
#include "updates/update_unpacking.h"

namespace fs = std::filesystem;

namespace {

constexpr std::size_t appCopyBlockBytes = 1 << 20;
constexpr const char* appCopyStep = "Could not copy the Kiv Control application folder.";

[[noreturn]] void throwAppCopyError(const fs::path& path) {
    throwWriteError(errno, appCopyStep, path.c_str(), path);
}

// Copies the bytes [start, end) of `source` to the same offsets of `target`.
void copyAppFileRange(int source, int target, off_t start, off_t end, const fs::path& path) {
    std::vector<char> block(appCopyBlockBytes);
    while (start < end) {
        const auto wanted = static_cast<std::size_t>(std::min<off_t>(end - start, static_cast<off_t>(block.size())));
        const ssize_t read = ::pread(source, block.data(), wanted, start);
        if (read < 0 && errno == EINTR) continue;
        if (read <= 0) throwAppCopyError(path);  // the file shrank meanwhile, or could not be read
        for (ssize_t done = 0; done < read;) {
            const ssize_t written =
                ::pwrite(target, block.data() + done, static_cast<std::size_t>(read - done), start + done);
            if (written < 0 && errno == EINTR) continue;
            if (written <= 0) throwAppCopyError(path);
            done += written;
        }
        start += read;
    }
}

// The file's data, region by region as SEEK_DATA and SEEK_HOLE find it, so that a hole stays a hole;
// a file system that cannot tell them apart counts the whole file as data.
void copyAppFileContent(int source, int target, off_t size, const fs::path& path) {
    for (off_t position = 0; position < size;) {
        const off_t data = ::lseek(source, position, SEEK_DATA);
        if (data < 0 && errno == ENXIO) break;  // only a hole is left
        if (data < 0) {
            copyAppFileRange(source, target, position, size, path);
            break;
        }
        off_t hole = ::lseek(source, data, SEEK_HOLE);
        if (hole < 0) hole = size;
        copyAppFileRange(source, target, data, std::min(hole, size), path);
        position = hole;
    }
    // A file ending in a hole is as long as the original.
    if (::ftruncate(target, size) != 0) throwAppCopyError(path);
}

[[noreturn]] void refuseEntryOfAnotherKind(const fs::path& path) {
    throw HelperError("The application folder holds " + path.string() +
                      ", which is neither a folder, a file nor a link, so it was not copied.");
}

void makeAppFolder(const fs::path& to, mode_t mode) {
    if (::mkdir(to.c_str(), 0700) != 0 || ::chmod(to.c_str(), unpackedMode(mode, true)) != 0) throwAppCopyError(to);
}

// The folder's entries reach the disk, so that a power loss after the copy is swapped in never
// leaves a name without its file.
void syncAppFolder(const fs::path& folder) {
    OwnedDescriptor descriptor(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (descriptor.get() < 0 || ::fsync(descriptor.get()) != 0) throwAppCopyError(folder);
}

void copyAppLink(const fs::path& from, const fs::path& to) {
    std::error_code error;
    const fs::path target = fs::read_symlink(from, error);
    if (error || ::symlink(target.c_str(), to.c_str()) != 0) throwAppCopyError(to);
}

mode_t modeOfAppEntry(const fs::file_status& status) {
    return static_cast<mode_t>(status.permissions() & fs::perms::mask);
}

}  // namespace

void copyAppFolderFile(const fs::path& from, const fs::path& to, mode_t mode) {
    // Opened without waiting, so that a FIFO or device put in the file's place since the folder was
    // read is refused at once rather than waited on, and judged by what was opened.
    OwnedDescriptor source(::open(from.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC));
    if (source.get() < 0) throwAppCopyError(from);
    struct stat facts {};
    if (::fstat(source.get(), &facts) != 0) throwAppCopyError(from);
    if (!S_ISREG(facts.st_mode)) refuseEntryOfAnotherKind(from);
    OwnedDescriptor target(::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (target.get() < 0) throwAppCopyError(to);
    copyAppFileContent(source.get(), target.get(), facts.st_size, to);
    // Synced before the copy can be swapped in, so that a power loss just after leaves no empty file.
    if (::fchmod(target.get(), unpackedMode(mode, false)) != 0 || ::fsync(target.get()) != 0 || target.close() != 0) {
        throwAppCopyError(to);
    }
}

void copyAppFolder(const fs::path& from, const fs::path& to) {
    makeAppFolder(to, modeOfAppEntry(fs::symlink_status(from)));
    std::vector<fs::path> folders{to};
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(from)) {
        const fs::file_status status = entry.symlink_status();
        const fs::path copy = to / entry.path().lexically_relative(from);
        if (fs::is_directory(status)) {
            makeAppFolder(copy, modeOfAppEntry(status));
            folders.push_back(copy);
        } else if (fs::is_regular_file(status)) {
            copyAppFolderFile(entry.path(), copy, modeOfAppEntry(status));
        } else if (fs::is_symlink(status)) {
            copyAppLink(entry.path(), copy);
        } else {
            refuseEntryOfAnotherKind(entry.path());
        }
    }
    for (const fs::path& folder : folders) syncAppFolder(folder);
    syncAppFolder(to.parent_path());
}
