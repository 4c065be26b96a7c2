#pragma once
// What makes a folder a Kiv Control application: the three programs side by side, the modules the
// application opens from "modules" beside them, and an "Info.plist" naming the application, its
// version and its build. The installed folder is what the
// application passes as --live-bundle; an update archive carries it as the folder "Kiv Control".

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

inline constexpr const char* controlAppFolderName = "Kiv Control";
inline constexpr const char* controlAppExecutable = "kiv-control";
inline constexpr const char* controlBundleIdentifier = "com.orrin.control";
inline constexpr const char* controlInfoPlistName = "Info.plist";
inline constexpr const char* controlAppModulesFolderName = "modules";

// kiv-control, kiv-control-helper and kiv-launchd: each must be a regular executable file.
const std::vector<std::string>& controlAppPrograms();

// The application's modules in its "modules" folder, kiv-audio.so and kiv-memories-web.so: each
// must be a regular file. Without them an updated app could not play a voice sample or show the
// Memories page.
const std::vector<std::string>& controlAppModules();

// The folder's CFBundleShortVersionString and CFBundleVersion when both are strings; nothing
// when its "Info.plist" cannot be read as a property-list dictionary or either key is missing.
std::optional<std::pair<std::string, std::string>> bundleVersionStrings(const std::filesystem::path& bundle);

// The folder's CFBundleVersion as a decimal integer; -1 when it cannot be read or is not one.
std::int64_t bundleBuildNumber(const std::filesystem::path& bundle);

// A real folder (no link) holding kiv-control and an "Info.plist" whose identifier is
// "com.orrin.control". A build tree holds no Info.plist beside its programs, so it never passes.
bool isControlAppFolder(const std::filesystem::path& folder);

// The application inside an unpacked update: "Kiv Control" right inside `extractFolder`, else the
// first folder of that name found walking it. Throws HelperError "The downloaded update did not
// contain Kiv Control." when there is none.
std::filesystem::path findStagedControlApp(const std::filesystem::path& extractFolder);

// The tests an application folder must pass before it may replace the installed one, in order:
// the folder is whole (a real folder, its programs regular executable files, its modules regular
// files, no link leading outside it) and carries a valid signature by `signingKey` (the raw Ed25519 public key,
// app_folder_signature.h), its Info.plist is readable, names "com.orrin.control", the expected
// version and the expected build. Throws the first failure's sentence.
void verifyStagedControlApp(const std::filesystem::path& app, const std::string& version, std::int64_t build,
                            const std::string& signingKey);
