#include "support/machine/small_disk.h"

#include <fcntl.h>
#include <linux/loop.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>

namespace fs = std::filesystem;

namespace {

constexpr auto kCarry = fs::copy_options::recursive | fs::copy_options::copy_symlinks;

std::string because(const std::string& what, int errorNumber) {
    return what + " (" + std::strerror(errorNumber) + ")";
}

// Mounts a disk over `folder` with `mount` (which answers why it could not, or nothing once
// mounted), and carries the folder's content onto it. Whether it was mounted.
bool mountCarrying(const fs::path& folder, const std::function<std::optional<std::string>()>& mount,
                   std::string& whyNot) {
    const fs::path aside = folder.string() + ".before-small-disk";
    fs::create_directories(aside);
    fs::copy(folder, aside, kCarry);
    if (const auto failed = mount()) {
        whyNot = *failed;
        fs::remove_all(aside);
        return false;
    }
    try {
        fs::copy(aside, folder, kCarry);
    } catch (...) {
        ::umount2(folder.c_str(), MNT_DETACH);
        fs::remove_all(aside);
        throw;
    }
    fs::remove_all(aside);
    return true;
}

// How mkfs makes each file system in an image, and the least it makes it in.
struct ImageFormat {
    const char* type;
    const char* overwrite;
    std::uintmax_t smallestBytes;
};
constexpr ImageFormat kImageFormats[] = {
    {"btrfs", "-f", 128 << 20},
    {"xfs", "-f", 300 << 20},
    {"ext4", "-F", 8 << 20},
};

std::optional<fs::path> mkfsFor(const std::string& type) {
    for (const char* folder : {"/usr/sbin", "/sbin", "/usr/bin", "/bin"}) {
        const fs::path program = fs::path(folder) / ("mkfs." + type);
        if (::access(program.c_str(), X_OK) == 0) return program;
    }
    return std::nullopt;
}

// Attaches `device` to `backing`, to be cleared once nothing holds it any more (its file system
// unmounted); the errno when the kernel refuses.
int attachToBacking(int device, int backing) {
    loop_config config{};
    config.fd = static_cast<std::uint32_t>(backing);
    config.info.lo_flags = LO_FLAGS_AUTOCLEAR;
    if (::ioctl(device, LOOP_CONFIGURE, &config) == 0) return 0;
    if (errno != EINVAL && errno != ENOTTY) return errno;
    // Kernels before 5.8 attach first and set the flags after.
    if (::ioctl(device, LOOP_SET_FD, backing) != 0) return errno;
    loop_info64 info{};
    info.lo_flags = LO_FLAGS_AUTOCLEAR;
    if (::ioctl(device, LOOP_SET_STATUS64, &info) == 0) return 0;
    const int error = errno;
    ::ioctl(device, LOOP_CLR_FD, 0);
    return error;
}

// A free loop device attached to `image`, opened, and its name; -1 with the reason when there is none.
int attachLoopDevice(const fs::path& image, std::string& name, std::string& whyNot) {
    const int control = ::open("/dev/loop-control", O_RDWR | O_CLOEXEC);
    if (control < 0) {
        whyNot = because("no loop device can be had here: /dev/loop-control cannot be opened", errno);
        return -1;
    }
    const int backing = ::open(image.c_str(), O_RDWR | O_CLOEXEC);
    if (backing < 0) {
        whyNot = because("the image " + image.string() + " cannot be opened", errno);
        ::close(control);
        return -1;
    }
    int device = -1;
    for (;;) {
        const int number = ::ioctl(control, LOOP_CTL_GET_FREE);
        if (number < 0) {
            whyNot = because("no loop device is free here", errno);
            break;
        }
        name = "/dev/loop" + std::to_string(number);
        const int candidate = ::open(name.c_str(), O_RDWR | O_CLOEXEC);
        if (candidate < 0) {
            whyNot = because("the free loop device " + name + " cannot be opened here", errno);
            break;
        }
        const int refused = attachToBacking(candidate, backing);
        if (refused == 0) {
            device = candidate;
            break;
        }
        ::close(candidate);
        // Another test took the same free device first: ask for the next.
        if (refused != EBUSY) {
            whyNot = because("the loop device " + name + " cannot be attached to an image", refused);
            break;
        }
    }
    ::close(backing);
    ::close(control);
    return device;
}

// Runs `program` with `arguments` and waits for it; what it wrote on its standard error where it
// failed. Spawned here, with no test's support, so that the app's tests mount disks too.
std::optional<std::string> runToEnd(const fs::path& program, const std::vector<std::string>& arguments) {
    int errors[2];
    if (::pipe2(errors, O_CLOEXEC) != 0) return because("no pipe for " + program.string(), errno);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, errors[1], STDERR_FILENO);
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    const int refused = ::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(errors[1]);
    std::string said;
    char chunk[4096];
    for (ssize_t got; refused == 0 && (got = ::read(errors[0], chunk, sizeof chunk)) > 0;)
        said.append(chunk, std::size_t(got));
    ::close(errors[0]);
    if (refused != 0) return because(program.string() + " cannot be run", refused);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return std::nullopt;
    return program.string() + " failed: " + said;
}

// A fresh file system of `format` in a sparse image of `bytes` at `image`; why not, if not.
std::optional<std::string> makeImage(const fs::path& image, const ImageFormat& format, std::uintmax_t bytes) {
    const auto mkfs = mkfsFor(format.type);
    if (!mkfs) return std::string("mkfs.") + format.type + " is not installed here";
    const int descriptor = ::open(image.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (descriptor < 0) return because("the image " + image.string() + " cannot be made", errno);
    const bool sized = ::ftruncate(descriptor, static_cast<off_t>(std::max(bytes, format.smallestBytes))) == 0;
    const int error = errno;
    ::close(descriptor);
    if (!sized) return because("the image " + image.string() + " cannot be sized", error);
    return runToEnd(*mkfs, {"-q", format.overwrite, image.string()});
}

}  // namespace

std::unique_ptr<SmallDisk> SmallDisk::tryMount(const fs::path& folder, std::uintmax_t bytes, std::string& whyNot,
                                               std::optional<std::uintmax_t> files) {
    std::string options = "size=" + std::to_string(bytes) + ",mode=0700";
    if (files) options += ",nr_inodes=" + std::to_string(*files);
    const bool mounted = mountCarrying(
        folder,
        [&]() -> std::optional<std::string> {
            if (::mount("tmpfs", folder.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) == 0) return std::nullopt;
            return because("a tmpfs cannot be mounted here", errno);
        },
        whyNot);
    return mounted ? std::unique_ptr<SmallDisk>(new SmallDisk(folder)) : nullptr;
}

std::unique_ptr<SmallDisk> SmallDisk::tryMountImage(const fs::path& folder, const std::string& type,
                                                    std::uintmax_t bytes, std::string& whyNot) {
    const auto format = std::find_if(std::begin(kImageFormats), std::end(kImageFormats),
                                     [&](const ImageFormat& known) { return type == known.type; });
    if (format == std::end(kImageFormats)) {
        whyNot = "no image of " + type + " can be made";
        return nullptr;
    }
    const fs::path image = folder.string() + ".small-disk-image";
    const bool mounted = mountCarrying(
        folder,
        [&]() -> std::optional<std::string> {
            // The loop device holds the image open for as long as it is attached.
            struct RemovedImage {
                const fs::path& image;
                ~RemovedImage() { ::unlink(image.c_str()); }
            } removed{image};
            if (auto notMade = makeImage(image, *format, bytes)) return notMade;
            std::string device;
            std::string noDevice;
            const int loop = attachLoopDevice(image, device, noDevice);
            if (loop < 0) return noDevice;
            const bool done = ::mount(device.c_str(), folder.c_str(), type.c_str(), MS_NOSUID | MS_NODEV, nullptr) == 0;
            const int error = errno;
            ::close(loop);
            if (!done) return because(type + " cannot be mounted here from " + device, error);
            // A home folder, as a disk's root is not: its owner's alone, without the disk's lost+found.
            ::chmod(folder.c_str(), 0700);
            ::rmdir((folder / "lost+found").c_str());
            return std::nullopt;
        },
        whyNot);
    return mounted ? std::unique_ptr<SmallDisk>(new SmallDisk(folder)) : nullptr;
}

std::unique_ptr<SmallDisk> SmallDisk::tryMountOverlay(const fs::path& folder, std::string& whyNot) {
    const fs::path lower = folder.string() + ".overlay-lower";
    const fs::path upper = folder.string() + ".overlay-upper";
    const fs::path work = folder.string() + ".overlay-work";
    for (const fs::path& layer : {lower, upper, work}) fs::create_directories(layer);
    const std::string options = "lowerdir=" + lower.string() + ",upperdir=" + upper.string() + ",workdir=" + work.string();
    const bool mounted = mountCarrying(
        folder,
        [&]() -> std::optional<std::string> {
            if (::mount("overlay", folder.c_str(), "overlay", MS_NOSUID | MS_NODEV, options.c_str()) != 0)
                return because("an overlay cannot be mounted here", errno);
            ::chmod(folder.c_str(), 0700);
            return std::nullopt;
        },
        whyNot);
    return mounted ? std::unique_ptr<SmallDisk>(new SmallDisk(folder)) : nullptr;
}

SmallDisk::~SmallDisk() { ::umount2(folder_.c_str(), MNT_DETACH); }

void SmallDisk::settle() const {
    const int descriptor = ::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0) return;
    ::syncfs(descriptor);
    ::close(descriptor);
}

void SmallDisk::fill(std::uintmax_t freePages) const {
    constexpr off_t pageBytes = 4096;
    const int descriptor = ::open(filler().c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (descriptor < 0) return;
    const std::vector<char> block(pageBytes, 'f');
    while (::write(descriptor, block.data(), block.size()) > 0) {
    }
    // The last pages a whole block no longer fits in.
    while (::write(descriptor, block.data(), 1) > 0) {
    }
    if (freePages > 0) {
        const off_t size = ::lseek(descriptor, 0, SEEK_END);
        const off_t kept = size / pageBytes * pageBytes - static_cast<off_t>(freePages) * pageBytes;
        [[maybe_unused]] const int ignored = ::ftruncate(descriptor, std::max<off_t>(kept, 0));
    }
    ::close(descriptor);
    settle();
}

void SmallDisk::useUpFiles(std::uintmax_t freeFiles) const {
    std::uintmax_t made = 0;
    for (;; ++made) {
        const int descriptor = ::open(fileFiller(made).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (descriptor < 0) break;
        ::close(descriptor);
    }
    for (std::uintmax_t given = 0; given < freeFiles && given < made; ++given) ::unlink(fileFiller(made - 1 - given).c_str());
    settle();
}

void SmallDisk::fillMetadata() const {
    const int descriptor = ::open(metadataFiller().c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    if (descriptor < 0) return;
    // Nearly as large as one btrfs metadata node (16 KiB), so that a few thousand fill it.
    const std::vector<char> value(15000, 'm');
    for (std::uintmax_t index = 0;; ++index) {
        const std::string name = "user.small-disk-" + std::to_string(index);
        if (::fsetxattr(descriptor, name.c_str(), value.data(), value.size(), XATTR_CREATE) != 0) break;
    }
    ::close(descriptor);
    settle();
}

void SmallDisk::makeRoom() const {
    std::error_code ignored;
    fs::remove(filler(), ignored);
    fs::remove(metadataFiller(), ignored);
    for (std::uintmax_t index = 0; fs::remove(fileFiller(index), ignored); ++index) {
    }
    settle();
}

std::uintmax_t SmallDisk::freeBytes() const {
    struct statvfs facts {};
    if (::statvfs(folder_.c_str(), &facts) != 0) return 0;
    return static_cast<std::uintmax_t>(facts.f_bavail) * facts.f_frsize;
}

bool SmallDisk::forbidPrograms(std::string& whyNot) const {
    if (::mount(nullptr, folder_.c_str(), nullptr, MS_REMOUNT | MS_NOSUID | MS_NODEV | MS_NOEXEC, nullptr) == 0) return true;
    whyNot = because("the disk cannot be mounted again noexec here", errno);
    return false;
}
