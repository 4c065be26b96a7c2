/*
 * Starts from the test process's environment, so variables such as PATH carry over.
 */
#include "support/temp_home.h"

Environment TempHome::environment() const {
    Environment environment = currentProcessEnvironment();
    environment["KIV_CONTROL_TEST_HOME"] = path().string();
    environment["HOME"] = path().string();
    return environment;
}
