#pragma once
// A helper object on a fresh test home, and the file checks the runtime-state tests share.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "frame/kiv_control_helper.h"
#include "support/temp_home.h"

// The sentence of the error `action` throws, or "no error".
template <class Action>
std::string errorOf(Action&& action) {
    try {
        action();
    } catch (const std::exception& error) {
        return error.what();
    }
    return "no error";
}

class RuntimeStateTest : public ::testing::Test {
protected:
    static std::string readFile(const std::filesystem::path& path) {
        std::ifstream file(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    }

    static void writeFile(const std::filesystem::path& path, const std::string& text) {
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }

    // The permission bits of the item itself (a link is not followed).
    static mode_t modeOf(const std::filesystem::path& path) {
        struct stat attributes {};
        if (::lstat(path.c_str(), &attributes) != 0) return 07777;
        return attributes.st_mode & 07777;
    }

    static std::vector<std::string> namesIn(const std::filesystem::path& folder) {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    TempHome home_;
    KivControlHelper helper_{home_.environment()};
};
