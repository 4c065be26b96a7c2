#pragma once
// Counts the times a file or folder is opened, by whatever path (a link to it included): for a
// folder each is one listing of it, for a file one read. Opens and closes are both watched, so
// that no two events in a row are alike and the kernel folds none of them together.

#include <gtest/gtest.h>

#include <sys/inotify.h>
#include <unistd.h>

#include <cstddef>
#include <filesystem>

class Openings {
public:
    explicit Openings(const std::filesystem::path& path) : watch_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
        EXPECT_GE(inotify_add_watch(watch_, path.c_str(), IN_OPEN | IN_CLOSE_NOWRITE), 0);
    }
    ~Openings() { close(watch_); }
    Openings(const Openings&) = delete;
    Openings& operator=(const Openings&) = delete;

    // The openings of the file or folder itself since the last call.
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
