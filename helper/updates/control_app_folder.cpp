// Recognising and checking Kiv Control application folders.

#include "updates/control_app_folder.h"

#include <sys/stat.h>

#include "frame/helper_error.h"
#include "records/record_file.h"
#include "frame/property_list.h"
#include "updates/app_folder_signature.h"
#include "text/decimal_integer.h"

namespace fs = std::filesystem;

namespace {

// Tells a Kiv Control folder from anything else, at two depths. The light test,
// isControlAppFolder, asks for a real folder, a regular main executable and the right identifier;
// verifyStagedControlApp also demands the listed programs and modules, links that stay inside, the
// signature, and the exact version and build. File kinds are read with lstat, so a link cannot
// stand in for a program or module. Info.plist is read anew for each question, and an unreadable
// one counts as absent.
std::optional<PropertyListDictionary> controlInfoDictionary(const fs::path& bundle) {
    auto bytes = readBoundedRegularFile(bundle / controlInfoPlistName, maximumStateFileBytes);
    if (!bytes) return std::nullopt;
    auto value = parsePropertyList(*bytes);
    if (!value || !value->dictionary()) return std::nullopt;
    return *value->dictionary();
}

// The result points into `info` and lasts no longer than it; null when the key is missing.
const std::string* controlInfoString(const PropertyListDictionary& info, const std::string& key) {
    auto found = info.find(key);
    return found == info.end() ? nullptr : found->second.string();
}

bool isRealAppFolder(const fs::path& path) {
    struct stat attributes {};
    return ::lstat(path.c_str(), &attributes) == 0 && S_ISDIR(attributes.st_mode);
}

bool isRegularAppFile(const fs::path& path) {
    struct stat attributes {};
    return ::lstat(path.c_str(), &attributes) == 0 && S_ISREG(attributes.st_mode);
}

// The owner's execute bit decides: 0744 passes, 0655 does not.
bool isRegularAppProgram(const fs::path& path) {
    struct stat attributes {};
    return ::lstat(path.c_str(), &attributes) == 0 && S_ISREG(attributes.st_mode) && (attributes.st_mode & S_IXUSR);
}

// Every link inside resolves (for real, through any other link) to a place inside the folder.
bool appLinksStayInside(const fs::path& folder) {
    std::error_code error;
    // Link targets are compared in resolved form, so the root must be too; otherwise an app under
    // a linked parent folder would have its inside links refused.
    const fs::path root = fs::canonical(folder, error);
    if (error) return false;
    // The closing "/" keeps "/opt/Kiv-old" from matching "/opt/Kiv"; it also refuses a link to the
    // root itself.
    const std::string rootPrefix = root.string() + "/";
    fs::recursive_directory_iterator walk(root, error);
    if (error) return false;
    for (auto end = fs::recursive_directory_iterator(); walk != end; walk.increment(error)) {
        if (error) return false;
        if (!walk->is_symlink(error)) continue;
        // Fails for a dangling link or a loop, which refuses the folder as well.
        const fs::path resolved = fs::canonical(walk->path(), error);
        if (error || resolved.string().rfind(rootPrefix, 0) != 0) return false;
    }
    // A failed step can leave the walk at its end, past the test inside the loop, so the error is
    // asked for once more.
    return !error;
}

bool isWholeControlApp(const fs::path& app) {
    if (!isRealAppFolder(app)) return false;
    for (const auto& program : controlAppPrograms()) {
        if (!isRegularAppProgram(app / program)) return false;
    }
    // The modules folder itself must be real too: a file under a linked folder is no part of the app.
    const fs::path modules = app / controlAppModulesFolderName;
    if (!isRealAppFolder(modules)) return false;
    for (const auto& module : controlAppModules()) {
        if (!isRegularAppFile(modules / module)) return false;
    }
    return appLinksStayInside(app);
}

}  // namespace

// A name added here becomes mandatory: isWholeControlApp then refuses a folder without it, even
// one staged earlier.
const std::vector<std::string>& controlAppPrograms() {
    static const std::vector<std::string> programs{controlAppExecutable, "kiv-control-helper", "kiv-launchd"};
    return programs;
}

const std::vector<std::string>& controlAppModules() {
    static const std::vector<std::string> modules{"kiv-audio.so", "kiv-memories-web.so"};
    return modules;
}

std::optional<std::pair<std::string, std::string>> bundleVersionStrings(const fs::path& bundle) {
    auto info = controlInfoDictionary(bundle);
    if (!info) return std::nullopt;
    const std::string* version = controlInfoString(*info, "CFBundleShortVersionString");
    const std::string* build = controlInfoString(*info, "CFBundleVersion");
    if (!version || !build) return std::nullopt;
    return std::make_pair(*version, *build);
}

// -1 stands for no readable build. In the swap -1 > 12 is false, so a live folder with a damaged
// Info.plist does not block build 12, and as -1 differs from 12 it is still backed up.
std::int64_t bundleBuildNumber(const fs::path& bundle) {
    auto strings = bundleVersionStrings(bundle);
    auto build = strings ? signedDecimalInteger(strings->second) : std::nullopt;
    return build.value_or(-1);
}

bool isControlAppFolder(const fs::path& folder) {
    if (!isRealAppFolder(folder)) return false;
    struct stat attributes {};
    if (::lstat((folder / controlAppExecutable).c_str(), &attributes) != 0 || !S_ISREG(attributes.st_mode))
        return false;
    auto info = controlInfoDictionary(folder);
    const std::string* identifier = info ? controlInfoString(*info, "CFBundleIdentifier") : nullptr;
    return identifier && *identifier == controlBundleIdentifier;
}

fs::path findStagedControlApp(const fs::path& extractFolder) {
    const fs::path direct = extractFolder / controlAppFolderName;
    std::error_code error;
    if (fs::exists(fs::symlink_status(direct, error))) return direct;
    fs::recursive_directory_iterator walk(extractFolder, error);
    // Takes the first match in directory order, by name alone; verifyStagedControlApp judges what
    // it is. A failed walk ends in the same error as no match.
    for (auto end = fs::recursive_directory_iterator(); !error && walk != end; walk.increment(error)) {
        if (walk->path().filename() == controlAppFolderName) return walk->path();
    }
    throw HelperError("The downloaded update did not contain Kiv Control.");
}

void verifyStagedControlApp(const fs::path& app, const std::string& version, std::int64_t build,
                            const std::string& signingKey) {
    // Comes before any value is read: the signature covers Info.plist, so its values count only
    // once that holds.
    if (!isWholeControlApp(app) || !appFolderSignatureHolds(app, signingKey))
        throw HelperError("The downloaded app failed its signature check.");
    auto info = controlInfoDictionary(app);
    if (!info) throw HelperError("The downloaded app is missing Info.plist.");
    const std::string* identifier = controlInfoString(*info, "CFBundleIdentifier");
    if (!identifier || *identifier != controlBundleIdentifier)
        throw HelperError("The downloaded app is not Kiv Control.");
    const std::string* shortVersion = controlInfoString(*info, "CFBundleShortVersionString");
    if (!shortVersion || *shortVersion != version) {
        throw HelperError("The downloaded app version does not match the update listing.");
    }
    const std::string* bundleBuild = controlInfoString(*info, "CFBundleVersion");
    // Compared as text, so build 12 matches "12" but not "012".
    if (!bundleBuild || *bundleBuild != std::to_string(build)) {
        throw HelperError("The downloaded app build does not match the update listing.");
    }
}
