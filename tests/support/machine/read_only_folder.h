#pragma once
// A folder made read-only for a while, as a remount read-only or a network home that stalls makes
// it: the folder is bound over itself and the binding remounted read-only, so that every write
// through its path fails with EROFS (a descriptor opened before keeps writing where it points), and
// lifting it gives the folder back as it was. Binding takes the privilege to mount; where the test
// process has none, tryBind says why and the test skips.

#include <filesystem>
#include <memory>
#include <string>

class ReadOnlyFolder {
public:
    // Null when the binding cannot be made here, with the reason in `whyNot`.
    static std::unique_ptr<ReadOnlyFolder> tryBind(const std::filesystem::path& folder, std::string& whyNot);
    // Lifts it if still there.
    ~ReadOnlyFolder();
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

    // Writes through the folder's path succeed again; the first call alone does anything.
    void lift();
    bool lifted() const { return lifted_; }

private:
    explicit ReadOnlyFolder(std::filesystem::path folder) : folder_(std::move(folder)) {}

    std::filesystem::path folder_;
    bool lifted_ = false;
};
