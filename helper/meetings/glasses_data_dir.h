#pragma once
// Where the server keeps its data: the folder the loaded server runs with, else its default.

#include <filesystem>

class KivControlHelper;

// The loaded server job's KIV_DATA_DIR when present, not empty and absolute (a relative folder
// would be found from wherever the helper happened to start); otherwise ".kiv-glasses/data" in the
// home folder. Reads nothing else and creates nothing.
std::filesystem::path glassesDataDir(const KivControlHelper& helper);
