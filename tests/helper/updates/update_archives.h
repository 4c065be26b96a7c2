/*
 * Describes archive members as plain data and writes them out with libarchive, then gives the same
 * application layout either as archive entries or as a folder on disk. A test usually takes
 * entries from controlAppEntries, passes them to writeTestArchive, and then asks testFeedFor for a
 * listing. That order matters, because the feed hashes the finished archive file. The version and
 * build given to each step must agree if the feed is to describe what the archive holds.
 */
#pragma once
// Update archives the tests make themselves with libarchive's writer, hostile entries included, and
// the Kiv Control application folders and feeds that go with them.

#include <archive.h>
#include <archive_entry.h>
#include <sys/sysmacros.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "encoding/digests.h"
#include "support/test_files.h"
#include "updates/control_app_folder.h"

// One member to write. The path and link target go into the archive just as given, so a test can
// name places outside the folder. The constructor is implicit, which lets entry lists be written
// as nested braces.
struct TestArchiveEntry {
    enum class Kind { file, folder, link, hardLink, characterDevice, fifo, sparseFile, fileEndingInAHole };
    TestArchiveEntry(std::string entryPath, Kind entryKind = Kind::file, std::string entryText = "",
                     unsigned entryMode = 0755)
        : path(std::move(entryPath)), kind(entryKind), text(std::move(entryText)), mode(entryMode) {}
    std::string path;
    Kind kind = Kind::file;
    // A file's content, or a link's target; a sparse file's content follows a hole of a tebibyte,
    // and a hole of testTrailingHoleBytes follows the content of a file ending in a hole.
    std::string text;
    unsigned mode = 0755;
};

// Added to the declared size of a file ending in a hole: 10 bytes of text give a size of 10 +
// 65536 = 65546.
inline constexpr std::size_t testTrailingHoleBytes = 64 * 1024;

enum class TestArchiveFormat { tarGz, zip };

inline void writeTestArchive(const std::filesystem::path& file, const std::vector<TestArchiveEntry>& entries,
                             TestArchiveFormat format = TestArchiveFormat::tarGz) {
    archive* writer = archive_write_new();
    // Filter and format have to be set before the file is opened. The restricted pax format can
    // record the sparse maps that two of the kinds rely on.
    if (format == TestArchiveFormat::tarGz) {
        archive_write_add_filter_gzip(writer);
        archive_write_set_format_pax_restricted(writer);
    } else {
        archive_write_set_format_zip(writer);
    }
    if (archive_write_open_filename(writer, file.c_str()) != ARCHIVE_OK) throw std::runtime_error("archive open");
    for (const auto& item : entries) {
        archive_entry* entry = archive_entry_new();
        archive_entry_set_pathname(entry, item.path.c_str());
        archive_entry_set_perm(entry, item.mode);
        switch (item.kind) {
        case TestArchiveEntry::Kind::file:
            archive_entry_set_filetype(entry, AE_IFREG);
            archive_entry_set_size(entry, static_cast<la_int64_t>(item.text.size()));
            break;
        case TestArchiveEntry::Kind::sparseFile: {
            // The one is widened before the shift, since shifting a plain int by 40 bits is
            // undefined. With 5 bytes of text the declared size is 1099511627776 + 5, and the
            // sparse map marks only the last 5 bytes as data.
            constexpr la_int64_t hole = la_int64_t{1} << 40;
            archive_entry_set_filetype(entry, AE_IFREG);
            archive_entry_set_size(entry, hole + static_cast<la_int64_t>(item.text.size()));
            archive_entry_sparse_add_entry(entry, hole, static_cast<la_int64_t>(item.text.size()));
            break;
        }
        case TestArchiveEntry::Kind::fileEndingInAHole:
            archive_entry_set_filetype(entry, AE_IFREG);
            archive_entry_set_size(entry, static_cast<la_int64_t>(item.text.size() + testTrailingHoleBytes));
            // Only the range from 0 to the text's length is marked as data, so the rest of the
            // declared size is the trailing hole.
            archive_entry_sparse_add_entry(entry, 0, static_cast<la_int64_t>(item.text.size()));
            break;
        case TestArchiveEntry::Kind::folder: archive_entry_set_filetype(entry, AE_IFDIR); break;
        case TestArchiveEntry::Kind::link:
            archive_entry_set_filetype(entry, AE_IFLNK);
            archive_entry_set_symlink(entry, item.text.c_str());
            break;
        case TestArchiveEntry::Kind::hardLink:
            archive_entry_set_filetype(entry, AE_IFREG);
            archive_entry_set_hardlink(entry, item.text.c_str());
            break;
        case TestArchiveEntry::Kind::characterDevice:
            archive_entry_set_filetype(entry, AE_IFCHR);
            archive_entry_set_rdev(entry, makedev(1, 3));
            break;
        case TestArchiveEntry::Kind::fifo: archive_entry_set_filetype(entry, AE_IFIFO); break;
        }
        // A mere libarchive warning also throws here, so a test never goes on with an entry whose
        // header was not written cleanly.
        if (archive_write_header(writer, entry) != ARCHIVE_OK) throw std::runtime_error("archive header");
        // For links the text is the target, already set in the header, so it must not be written
        // again as content.
        const bool carriesData = item.kind == TestArchiveEntry::Kind::file ||
                                 item.kind == TestArchiveEntry::Kind::sparseFile ||
                                 item.kind == TestArchiveEntry::Kind::fileEndingInAHole;
        if (carriesData && !item.text.empty()) {
            archive_write_data(writer, item.text.data(), item.text.size());
        }
        archive_entry_free(entry);
    }
    // Closing writes the end of the archive and flushes the gzip stream, so the file may be hashed
    // or read only after this.
    archive_write_close(writer);
    archive_write_free(writer);
}

// The values are put into the XML unescaped, so they must not contain markup characters.
inline std::string testInfoPlist(const std::string& version, long long build,
                                 const std::string& identifier = "com.orrin.control") {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
           "\t<key>CFBundleIdentifier</key>\n\t<string>" +
           identifier +
           "</string>\n"
           "\t<key>CFBundleShortVersionString</key>\n\t<string>" +
           version +
           "</string>\n"
           "\t<key>CFBundleVersion</key>\n\t<string>" +
           std::to_string(build) +
           "</string>\n"
           "</dict>\n</plist>\n";
}

// The entries of an application folder at `folder` inside the archive: the three programs and
// Info.plist.
inline std::vector<TestArchiveEntry> controlAppEntries(const std::string& version, long long build,
                                                       const std::string& folder = "Kiv Control") {
    // Each folder entry comes before its contents, so a reader that unpacks in order meets the
    // parent first.
    std::vector<TestArchiveEntry> entries{{folder, TestArchiveEntry::Kind::folder, "", 0755}};
    for (const char* program : {"kiv-control", "kiv-control-helper", "kiv-launchd"}) {
        entries.push_back(
            {folder + "/" + program, TestArchiveEntry::Kind::file, "#!/bin/sh\n# " + version + "\n", 0755});
    }
    entries.push_back({folder + "/modules", TestArchiveEntry::Kind::folder, "", 0755});
    for (const std::string& module : controlAppModules()) {
        entries.push_back({folder + "/modules/" + module, TestArchiveEntry::Kind::file, "module " + version + "\n", 0755});
    }
    entries.push_back({folder + "/Info.plist", TestArchiveEntry::Kind::file, testInfoPlist(version, build), 0644});
    return entries;
}

// An installed application folder on disk, as the install rule lays it out.
inline void writeControlAppFolder(const std::filesystem::path& folder, const std::string& version, long long build) {
    // The texts match those of controlAppEntries for the same version, and differ between
    // versions, so a test can tell from a file's content which version is in place.
    for (const char* program : {"kiv-control", "kiv-control-helper", "kiv-launchd"}) {
        writeFile(folder / program, "#!/bin/sh\n# " + version + "\n");
        std::filesystem::permissions(folder / program, std::filesystem::perms(0755));
    }
    for (const std::string& module : controlAppModules()) writeFile(folder / "modules" / module, "module " + version + "\n");
    writeFile(folder / "Info.plist", testInfoPlist(version, build));
}

// A feed whose stable listing names `archive` by file URL with its real digest, unless another
// digest is given.
inline nlohmann::json testFeedFor(const std::filesystem::path& archive, const std::string& version, long long build,
                                  std::optional<std::string> digest = std::nullopt) {
    // The digest is computed even when another one is given, because the argument of value_or is
    // evaluated first. The archive must therefore exist in both cases.
    return {{"channels",
             {{"stable",
               {{"version", version},
                {"build", build},
                {"url", "file://" + archive.string()},
                {"sha256", digest.value_or(sha256(archive))}}}}}};
}
