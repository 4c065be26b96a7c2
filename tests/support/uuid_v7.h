#pragma once
// Version 7 UUIDs for the Codex fixtures: the first 48 bits carry the thread's start time in
// milliseconds since 1970, which is where Codex files a thread's rollout (the start day's folder).

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>

// A lower-case version 7 UUID of `start`; `serial` makes the random part of several ids differ.
inline std::string uuidV7(std::chrono::system_clock::time_point start, std::uint32_t serial = 0) {
    const auto millis = static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(start.time_since_epoch()).count());
    char text[48];
    std::snprintf(text, sizeof text, "%08llx-%04llx-7%03x-8%03x-%012x",
                  static_cast<unsigned long long>(millis >> 16), static_cast<unsigned long long>(millis & 0xffff),
                  static_cast<unsigned>(serial & 0xfff), static_cast<unsigned>((serial >> 12) & 0xfff),
                  static_cast<unsigned>(serial));
    return text;
}
