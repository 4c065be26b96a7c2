// kiv-control-helper: one operation per process. Dispatches the subcommand, prints one JSON reply
// line, and exits 1 exactly when an error escaped the command.

#include <exception>

#include "frame/kiv_control_helper.h"

int main(int argc, char** argv) {
    KivControlHelper helper;
    try {
        helper.run(Arguments(argv + 1, argv + argc));
        return 0;
    } catch (const std::exception& error) {
        helper.emit(false, error.what(), nlohmann::json::object());
        return 1;
    } catch (...) {
        helper.emit(false, "The helper failed with an unexpected error.", nlohmann::json::object());
        return 1;
    }
}
