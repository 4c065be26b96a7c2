/*
 * Works the folder out anew on each call from the loaded service's environment, and neither
 * creates it nor checks that it exists.
 */
#include "settings/glasses_data_dir.h"

#include "frame/kiv_control_helper.h"
#include "launch/launchd_control.h"

std::filesystem::path glassesDataDir(const KivControlHelper& helper) {
    const auto loaded = loadedEnvironmentValue(helper, "KIV_DATA_DIR");
    if (loaded && !loaded->empty() && std::filesystem::path(*loaded).is_absolute()) {
        return std::filesystem::path(*loaded);
    }
    return helper.paths().configDir() / "data";
}
