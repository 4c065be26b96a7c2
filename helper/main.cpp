// kiv-control-helper: one operation per process. Dispatches the subcommand, prints one JSON reply
// line, and exits 1 exactly when an error escaped the command. An error's sentence passes the
// server text gate on its way out as every reply's does (the dispatcher hands it down), since so
// many of them are the server's own words.

#include <malloc.h>

#include <exception>

#include "commands/command_table.h"
#include "frame/kiv_control_helper.h"
#include "kiv_shared/machine_zone.h"

int main(int argc, char** argv) {
    // A run lasts milliseconds and ends by returning everything: memory handed back to the system
    // between two files of a walk is only asked for again, one page fault at a time.
    mallopt(M_TRIM_THRESHOLD, 64 << 20);
    mallopt(M_MMAP_THRESHOLD, 16 << 20);
    // Before anything reads the zone, and once for the run; the helper's environment, which its
    // children get, keeps the user's zone.
    machine_zone::settleMachineZone();
    KivControlHelper helper;
    try {
        runCommand(helper, Arguments(argv + 1, argv + argc));
        return 0;
    } catch (const std::exception& error) {
        helper.emit(false, error.what(), nlohmann::json::object());
        return 1;
    } catch (...) {
        helper.emit(false, "The helper failed with an unexpected error.", nlohmann::json::object());
        return 1;
    }
}
