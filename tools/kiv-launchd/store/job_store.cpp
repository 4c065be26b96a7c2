// Reads and writes the shared job state under the store's lock.

#include "store/job_store.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "frame/boot_id.h"
#include "frame/file_sync.h"
#include "frame/launchd_failure.h"
#include "frame/process_identity.h"
#include "frame/stored_integer.h"
#include "kiv_common/bounded_input.h"
#include "kiv_common/full_disk_advice.h"

namespace {

// A full disk is said in the user's words (the helper's own), since freeing space, or removing
// files where the disk is out of files, is what they can do about it.
[[noreturn]] void failState(const std::string& what, const std::filesystem::path& path) {
    const std::string failed = "kiv-launchd could not " + what + " " + path.string();
    if (errno == ENOSPC || errno == EDQUOT) {
        throw LaunchdFailure(launchd_error::inputOutput, failed + ". " + std::string(fullDiskAdvice(path)));
    }
    throw LaunchdFailure(launchd_error::inputOutput, failed + ": " + std::strerror(errno));
}

void ensurePrivateFolder(const std::filesystem::path& folder) {
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) failState("create its state folder", folder);
}

// Owner-only (the environment may hold secrets), flushed, then moved over the old file in one step.
// The text is made before the temporary file exists, so that nothing is left behind when it
// cannot be made. The temporary name is this process's alone, so whatever lies there (a file a
// killed process of the same number left, or a FIFO put there) is nobody's and goes first; the
// file is then made new, never opened where it lies, so that nothing there can block the write
// while it holds the store's lock.
void writeJsonAtomically(const std::filesystem::path& path, const nlohmann::json& json) {
    const std::string text = json.dump(2) + "\n";
    const std::filesystem::path temporary = path.string() + ".tmp-" + std::to_string(::getpid());
    ::unlink(temporary.c_str());
    const int descriptor = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (descriptor < 0) failState("write", temporary);
    const bool written = writeAll(descriptor, text) && ::fsync(descriptor) == 0;
    ::close(descriptor);
    if (!written || ::rename(temporary.c_str(), path.c_str()) != 0) {
        const int savedError = errno;
        ::unlink(temporary.c_str());
        errno = savedError;
        failState("write", path);
    }
}

// How long a look reads again a job's file that stands there but cannot be read: every writer
// replaces its file within a few file operations.
constexpr auto unreadableFileWait = std::chrono::milliseconds(500);

// How a file system that cannot always open, read or look at a file while it is replaced by
// rename (FUSE, NFS) fails meanwhile.
bool failsMidRename(int error) { return error == ENOENT || error == ESTALE || error == EIO; }

// Whether a read of a job's file that failed with `error` (0: the reader refused the file it
// opened) while `standing` stands there may be the doing of a rename over it, and so worth reading
// again: a failure such a file system gives, or a reader that refused what it opened where a
// regular file of a job's size stands now (it met the file that was replaced). What no rename
// changes (anything but a regular file, a file over the bound, one this user may not read) is
// judged at once.
bool mayBeMidRename(int error, const struct stat& standing) {
    if (!S_ISREG(standing.st_mode)) return false;
    if (failsMidRename(error)) return true;
    return error == 0 && standing.st_size >= 0 && static_cast<std::uintmax_t>(standing.st_size) <= maximumStateFileBytes;
}

// The record in the bytes of a job's file, or why there is none.
JobStore::Look lookAt(const std::filesystem::path& file, const std::string& bytes) {
    const std::string notARecord = "kiv-launchd could not read " + file.string() + ": it holds no job record";
    const auto json = parseBoundedJSON(bytes);
    if (!json) return {std::nullopt, notARecord};
    try {
        return {jobRecordFromJson(*json), {}};
    } catch (const nlohmann::json::exception&) {
        return {std::nullopt, notARecord};
    } catch (const StoredNumberOutOfRange&) {
        return {std::nullopt, notARecord};
    }
}

// The process that made "<file>.tmp-<pid>", when the name is one.
std::optional<pid_t> temporaryFileWriter(const std::string& name) {
    const auto marker = name.rfind(".json.tmp-");
    if (marker == std::string::npos || marker == 0) return std::nullopt;
    const std::string digits = name.substr(marker + std::strlen(".json.tmp-"));
    if (digits.empty() || digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos) {
        return std::nullopt;
    }
    return static_cast<pid_t>(std::stol(digits));
}

// A write killed between making its temporary file and moving it into place leaves the file
// behind. Every write holds the store's lock, so while the caller holds it the file of a process
// that has ended is nobody's; one whose process runs is left, since it may still be writing.
void removeLeftoverTemporaryFiles(const std::filesystem::path& folder) {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const auto writer = temporaryFileWriter(entry.path().filename().string());
        if (writer && !identifyProcess(*writer)) ::unlink(entry.path().c_str());
    }
}

}  // namespace

JobStore::Lock::~Lock() { ::close(descriptor_); }

JobStore::JobStore(std::filesystem::path root)
    : root_(std::move(root)),
      reader_([](const std::filesystem::path& file) { return readBoundedRegularFile(file, maximumStateFileBytes); }) {}

JobStore JobStore::forHome(const std::filesystem::path& home) { return JobStore(home / ".kiv-launchd"); }

JobStore JobStore::forCaller(const EnvironmentMap& environment) {
    if (auto home = environment.find("HOME"); home != environment.end() && !home->second.empty()) {
        return forHome(home->second);
    }
    if (const passwd* user = ::getpwuid(::getuid()); user && user->pw_dir) return forHome(user->pw_dir);
    throw LaunchdFailure(launchd_error::inputOutput, "kiv-launchd needs HOME to find its state folder.");
}

JobStore JobStore::withLockWait(std::chrono::milliseconds wait) const {
    JobStore limited = *this;
    limited.lockWait_ = wait;
    return limited;
}

JobStore JobStore::withReader(FileReader reader) const {
    JobStore reading = *this;
    reading.reader_ = std::move(reader);
    return reading;
}

JobStore::Lock JobStore::lock() const {
    ensurePrivateFolder(root_);
    ensurePrivateFolder(jobsFolder());
    const std::filesystem::path lockPath = root_ / "lock";
    const int descriptor = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (descriptor < 0) failState("open its lock", lockPath);
    const auto deadline = std::chrono::steady_clock::now() + lockWait_.value_or(std::chrono::milliseconds::zero());
    const int operation = lockWait_ ? LOCK_EX | LOCK_NB : LOCK_EX;
    while (::flock(descriptor, operation) != 0) {
        if (errno == EINTR) continue;
        // Every holder keeps the lock for a few file operations only, so a short poll finds it free.
        if (errno == EWOULDBLOCK && std::chrono::steady_clock::now() < deadline) {
            ::usleep(2000);
            continue;
        }
        const int savedError = errno;
        ::close(descriptor);
        errno = savedError;
        failState("lock", lockPath);
    }
    return Lock(descriptor);
}

std::filesystem::path JobStore::jobFile(const std::string& label) const { return jobsFolder() / (label + ".json"); }

JobStore::Look JobStore::look(const std::string& label) const {
    const std::filesystem::path file = jobFile(label);
    const auto deadline = std::chrono::steady_clock::now() + unreadableFileWait;
    for (;;) {
        errno = 0;
        if (const auto bytes = reader_(file)) return lookAt(file, *bytes);
        const int error = errno;
        struct stat standing {};
        const bool stands = ::lstat(file.c_str(), &standing) == 0;
        if (!stands && errno == ENOENT) return {};
        const bool again = stands ? mayBeMidRename(error, standing) : failsMidRename(errno);
        if (!again || std::chrono::steady_clock::now() >= deadline) {
            return {std::nullopt, "kiv-launchd could not read " + file.string() + ": " +
                                      (error != 0 ? std::strerror(error) : "it is no regular file of a job's size")};
        }
        ::usleep(2000);
    }
}

std::optional<JobRecord> JobStore::load(const std::string& label) const { return look(label).record; }

std::vector<JobRecord> JobStore::loadAll() const {
    std::vector<JobRecord> records;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(jobsFolder(), error)) {
        if (entry.path().extension() != ".json") continue;
        if (auto record = load(entry.path().stem().string())) records.push_back(std::move(*record));
    }
    std::sort(records.begin(), records.end(),
              [](const JobRecord& left, const JobRecord& right) { return left.definition.label < right.definition.label; });
    return records;
}

std::optional<std::chrono::system_clock::time_point> JobStore::savedAt(const std::string& label) const {
    return fileWrittenAt(jobFile(label));
}

void JobStore::save(const Lock& lock, const JobRecord& record) const {
    removeLeftovers(lock);
    writeJsonAtomically(jobFile(record.definition.label), toJson(record));
}

void JobStore::remove(const Lock& lock, const std::string& label) const {
    removeLeftovers(lock);
    const std::filesystem::path path = jobFile(label);
    if (::unlink(path.c_str()) != 0 && errno != ENOENT) failState("remove", path);
}

std::map<std::string, bool> JobStore::disabledFlags() const {
    const auto json = readJSONFile(disabledFile());
    std::map<std::string, bool> flags;
    if (!json || !json->is_object()) return flags;
    for (const auto& [label, value] : json->items()) {
        if (value.is_boolean()) flags[label] = value.get<bool>();
    }
    return flags;
}

bool JobStore::isDisabled(const std::string& label) const {
    const auto flags = disabledFlags();
    const auto flag = flags.find(label);
    return flag != flags.end() && flag->second;
}

void JobStore::setDisabled(const Lock& lock, const std::string& label, bool disabled) const {
    removeLeftovers(lock);
    auto flags = disabledFlags();
    // Asked again for what it already holds (every install enables its jobs), nothing is written,
    // so that a full disk does not refuse it.
    if (const auto flag = flags.find(label); flag != flags.end() && flag->second == disabled) return;
    flags[label] = disabled;
    writeJsonAtomically(disabledFile(), flags);
}

void JobStore::removeLeftovers(const Lock&) const {
    removeLeftoverTemporaryFiles(jobsFolder());
    removeLeftoverTemporaryFiles(root_);
}
