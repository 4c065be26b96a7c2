// Linking stand-in programs into a test's tool folder.

#include "support/stand_ins.h"

#include <stdexcept>
#include "support/build_tree.h"

std::filesystem::path linkStandIns(const std::filesystem::path& folder, const std::vector<std::string>& programs) {
    const std::filesystem::path standIns = std::filesystem::path(kiv_build::fakesFolder) / "stand-ins";
    std::filesystem::create_directories(folder);
    for (const auto& program : programs) {
        // The shared script is sourced by the programs, never run as one.
        if (program == "stand-in.sh" || !std::filesystem::is_regular_file(standIns / program)) {
            throw std::runtime_error("there is no stand-in program named " + program);
        }
        std::filesystem::create_symlink(standIns / program, folder / program);
    }
    return folder;
}
