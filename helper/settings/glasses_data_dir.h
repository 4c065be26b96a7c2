#pragma once
// Where the glasses server keeps its data: the few commands that use the server's files directly
// (live captures, phone diagnostics, the video upload registry, the message era) look there.

#include <filesystem>

class KivControlHelper;

// `KIV_DATA_DIR` of the loaded server service when it is set, not empty and absolute (a relative
// folder would be found from wherever the helper happened to start), else ".kiv-glasses/data" in
// the helper's home folder. The helper's own environment is not consulted: the server may run
// with a folder the helper never saw.
std::filesystem::path glassesDataDir(const KivControlHelper& helper);
