#pragma once
// libarchive's C functions, opened at run time like curl, so that only the staging of an
// application update loads the archive library. Only the update unpacker includes this header.

#include <archive.h>
#include <archive_entry.h>

#define KIV_ARCHIVE_FUNCTIONS(X)        \
    X(archive_read_new)                 \
    X(archive_read_support_filter_gzip) \
    X(archive_read_support_format_tar)  \
    X(archive_read_support_format_zip)  \
    X(archive_read_open_filename)       \
    X(archive_read_next_header)         \
    X(archive_read_data_block)          \
    X(archive_read_free)                \
    X(archive_entry_pathname)           \
    X(archive_entry_filetype)           \
    X(archive_entry_perm)               \
    X(archive_entry_size)               \
    X(archive_entry_size_is_set)        \
    X(archive_entry_symlink)            \
    X(archive_entry_hardlink)

// One member per function, named as libarchive names it: `archive.archive_read_new()`.
struct ArchiveFunctions {
#define KIV_ARCHIVE_MEMBER(name) decltype(&::name) name = nullptr;
    KIV_ARCHIVE_FUNCTIONS(KIV_ARCHIVE_MEMBER)
#undef KIV_ARCHIVE_MEMBER
};

// The table, loaded once on first use (safe from any thread); nullptr when libarchive or one of its
// functions cannot be found, which the unpacker reports as an archive it cannot unpack.
const ArchiveFunctions* archiveFunctions();
