#pragma once
// Counts the times a folder is opened, by whatever path (a link to it included): each is one
// listing of it. Opens and closes are both watched, so that no two events in a row are alike and
// the kernel folds none of them together.

#include <gtest/gtest.h>

#include <sys/inotify.h>
#include <unistd.h>

#include <cstddef>
#include <filesystem>

class FolderOpenings {
public:
    explicit FolderOpenings(const std::filesystem::path& folder) : watch_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
        EXPECT_GE(inotify_add_watch(watch_, folder.c_str(), IN_OPEN | IN_CLOSE_NOWRITE | IN_ONLYDIR), 0);
    }
    ~FolderOpenings() { close(watch_); }
    FolderOpenings(const FolderOpenings&) = delete;
    FolderOpenings& operator=(const FolderOpenings&) = delete;

    // The openings of the folder itself since the last call.
    std::size_t taken() {
        std::size_t openings = 0;
        alignas(inotify_event) char events[64 * 1024];
        for (ssize_t length; (length = read(watch_, events, sizeof events)) > 0;) {
            for (ssize_t at = 0; at < length;) {
                const auto* event = reinterpret_cast<const inotify_event*>(events + at);
                if (event->len == 0 && (event->mask & IN_OPEN) != 0) ++openings;
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
        return openings;
    }

private:
    int watch_;
};
