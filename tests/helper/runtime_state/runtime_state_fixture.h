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

#include "support/test_files.h"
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
    TempHome home_;
    KivControlHelper helper_{home_.environment()};
};
