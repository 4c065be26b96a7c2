#include "support/temp_home.h"

#include <stdexcept>
#include <stdlib.h>
#include <string>

TempHome::TempHome(std::string_view name) {
    std::string pattern = "/tmp/" + std::string(name) + "-XXXXXX";
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TempHome::~TempHome() {
    std::error_code ignored;
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ignored);
    std::filesystem::remove_all(path_, ignored);
}

Environment TempHome::environment() const {
    Environment environment = currentProcessEnvironment();
    environment["KIV_CONTROL_TEST_HOME"] = path_.string();
    environment["HOME"] = path_.string();
    return environment;
}
