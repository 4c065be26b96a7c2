#pragma once
// The state every kiv-launchd invocation shares: one JSON file per loaded job and the disabled flags,
// in a private folder of the home folder. Writers hold the store's lock; files are replaced by rename,
// so a reader without the lock still sees whole files, once it can open them: on some file systems
// (FUSE ones among them) a file being replaced cannot always be opened meanwhile, and a look waits
// that out.

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "frame/job_environment.h"
#include "store/job_record.h"

class JobStore {
public:
    // An exclusive flock on the store; every read-modify-write happens while one is held.
    class Lock {
    public:
        explicit Lock(int descriptor) : descriptor_(descriptor) {}
        ~Lock();
        Lock(const Lock&) = delete;
        Lock& operator=(const Lock&) = delete;

    private:
        int descriptor_;
    };

    explicit JobStore(std::filesystem::path root);
    // "<home>/.kiv-launchd".
    static JobStore forHome(const std::filesystem::path& home);
    // The store of the caller's home folder: HOME of `environment`, else the user database's entry.
    // Throws LaunchdFailure when neither names one.
    static JobStore forCaller(const EnvironmentMap& environment);

    const std::filesystem::path& root() const { return root_; }

    // The same store, whose lock() gives up after `wait` instead of waiting as long as it takes.
    JobStore withLockWait(std::chrono::milliseconds wait) const;

    // Reads the whole of a job's file, or nothing with errno saying why.
    using FileReader = std::function<std::optional<std::string>(const std::filesystem::path&)>;
    // The same store, reading job files through `reader` (a file system that fails some reads).
    JobStore withReader(FileReader reader) const;

    // What a look at a job's file found: its record, or why the file that stands there is none
    // (`unreadable`, a sentence); neither when the job is not loaded.
    struct Look {
        std::optional<JobRecord> record;
        std::string unreadable;
    };
    // A file that stands there but cannot be read is read again for a moment where a rename over
    // it may be why; one that is no regular file, is over the bound of a job's file, cannot be
    // read by this user or holds no record is judged at once.
    Look look(const std::string& label) const;

    // Creates the folder when needed and waits for the lock; throws LaunchdFailure when it cannot.
    Lock lock() const;

    // Absent when the job is not loaded (or its file is unreadable): look's record.
    std::optional<JobRecord> load(const std::string& label) const;
    std::vector<JobRecord> loadAll() const;
    // When the job's record was last written; nothing when there is no such file.
    std::optional<std::chrono::system_clock::time_point> savedAt(const std::string& label) const;
    void save(const Lock&, const JobRecord& record) const;
    void remove(const Lock&, const std::string& label) const;

    // Every label that was ever enabled (false) or disabled (true); the flags outlive loading.
    std::map<std::string, bool> disabledFlags() const;
    bool isDisabled(const std::string& label) const;
    void setDisabled(const Lock&, const std::string& label, bool disabled) const;

private:
    // Every write first removes the temporary files that writes killed before their rename left.
    void removeLeftovers(const Lock&) const;
    std::filesystem::path jobFile(const std::string& label) const;
    std::filesystem::path jobsFolder() const { return root_ / "jobs"; }
    std::filesystem::path disabledFile() const { return root_ / "disabled.json"; }

    std::filesystem::path root_;
    std::optional<std::chrono::milliseconds> lockWait_;
    FileReader reader_;
};
