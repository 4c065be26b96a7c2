#pragma once
// Ed25519 keys the update tests make with the openssl command line at run time, application
// folders and archive entries signed with them through scripts/sign-app-update itself, and the
// environment under which the helper trusts the test key instead of the release key.

#include <stdlib.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "frame/environment.h"
#include "support/build_tree.h"
#include "support/run_program.h"
#include "support/temp_home.h"
#include "support/test_files.h"
#include "update_archives.h"
#include "updates/app_folder_signature.h"
#include "updates/update_signing_key.h"

// A fresh folder under /tmp for one key or one signing step; the caller removes it.
inline std::filesystem::path testSigningFolder() {
    std::string pattern = "/tmp/kiv-update-signing-XXXXXX";
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp");
    return pattern;
}

// A key pair in a folder of its own, removed with the key.
struct TestUpdateSigningKey {
    TestUpdateSigningKey();
    ~TestUpdateSigningKey() {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    TestUpdateSigningKey(const TestUpdateSigningKey&) = delete;
    TestUpdateSigningKey& operator=(const TestUpdateSigningKey&) = delete;

    std::filesystem::path folder = testSigningFolder();
    std::filesystem::path privateKeyFile = folder / "private.pem";
    std::string publicKeyBase64;  // the raw 32-byte public key, as the helper's key variable holds it
};

inline std::string testSigningShell(const std::string& script) {
    const ProgramRun run = runProgram("/bin/sh", {"-c", script}, currentProcessEnvironment());
    if (run.exitStatus != 0) throw std::runtime_error("openssl: " + run.standardError);
    return run.standardOutput;
}

inline TestUpdateSigningKey::TestUpdateSigningKey() {
    const std::string key = "'" + privateKeyFile.string() + "'";
    testSigningShell("openssl genpkey -algorithm ed25519 -out " + key);
    publicKeyBase64 =
        testSigningShell("openssl pkey -in " + key + " -pubout -outform DER | tail -c 32 | openssl base64 -A");
}

// The key the helper trusts under updateTestEnvironment, and one it never trusts; each made once
// per test process.
inline const TestUpdateSigningKey& testUpdateSigningKey() {
    static const TestUpdateSigningKey key;
    return key;
}
inline const TestUpdateSigningKey& untrustedUpdateSigningKey() {
    static const TestUpdateSigningKey key;
    return key;
}

inline Environment trustingTestUpdateKey(Environment environment) {
    environment[update_signing::testPublicKeyVariable] = testUpdateSigningKey().publicKeyBase64;
    return environment;
}
inline Environment updateTestEnvironment(const TempHome& home) { return trustingTestUpdateKey(home.environment()); }

// Writes the folder's "Signature" with the release script.
inline void signControlAppFolder(const std::filesystem::path& folder,
                                 const TestUpdateSigningKey& key = testUpdateSigningKey()) {
    const ProgramRun run = runProgram(kiv_build::signAppUpdateScript, {folder.string(), key.privateKeyFile.string()},
                                      currentProcessEnvironment());
    if (run.exitStatus != 0) throw std::runtime_error("sign-app-update: " + run.standardError);
}

// `entries` with the "Signature" of their first "Kiv Control" folder added: its files, folders and
// links are laid out with their modes in a folder of their own and signed there. Entries of other
// kinds are left out of the signing, so a hostile archive stays as hostile as it was.
inline std::vector<TestArchiveEntry> signedAppEntries(std::vector<TestArchiveEntry> entries,
                                                      const TestUpdateSigningKey& key = testUpdateSigningKey()) {
    namespace fs = std::filesystem;
    std::string app;
    for (const auto& entry : entries) {
        if (entry.kind == TestArchiveEntry::Kind::folder && fs::path(entry.path).filename() == "Kiv Control") {
            app = entry.path;
            break;
        }
    }
    if (app.empty()) return entries;
    const fs::path folder = testSigningFolder();
    const fs::path laidOut = folder / "Kiv Control";
    fs::create_directories(laidOut);
    for (const auto& entry : entries) {
        if (!entry.path.starts_with(app + "/") || entry.path.find("..") != std::string::npos) continue;
        const fs::path target = laidOut / entry.path.substr(app.size() + 1);
        fs::create_directories(target.parent_path());
        if (entry.kind == TestArchiveEntry::Kind::file) {
            writeFile(target, entry.text);
        } else if (entry.kind == TestArchiveEntry::Kind::fileEndingInAHole) {
            writeFile(target, entry.text + std::string(testTrailingHoleBytes, '\0'));
        } else if (entry.kind == TestArchiveEntry::Kind::folder) {
            fs::create_directories(target);
        } else if (entry.kind == TestArchiveEntry::Kind::link) {
            fs::create_symlink(entry.text, target);
            continue;
        } else {
            continue;
        }
        fs::permissions(target, fs::perms(entry.mode) & fs::perms::all);
    }
    signControlAppFolder(laidOut, key);
    entries.push_back({app + "/" + appFolderSignatureName, TestArchiveEntry::Kind::file,
                       readFile(laidOut / appFolderSignatureName), 0644});
    fs::remove_all(folder);
    return entries;
}

// The three programs and Info.plist at `folder` inside the archive, signed.
inline std::vector<TestArchiveEntry> signedControlAppEntries(const std::string& version, long long build,
                                                             const std::string& folder = "Kiv Control") {
    return signedAppEntries(controlAppEntries(version, build, folder));
}

// An installed application folder as a signed release lays it out.
inline void writeSignedControlAppFolder(const std::filesystem::path& folder, const std::string& version,
                                        long long build) {
    writeControlAppFolder(folder, version, build);
    signControlAppFolder(folder);
}
