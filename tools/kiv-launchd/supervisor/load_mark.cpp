// The mark of a load's runs (load_mark.h).

#include "supervisor/load_mark.h"

#include <iomanip>
#include <random>
#include <sstream>

std::string newLoadMark() {
    std::random_device random;
    std::ostringstream mark;
    for (int word = 0; word < 4; ++word) mark << std::hex << std::setw(8) << std::setfill('0') << random();
    return mark.str();
}

std::string loadMarkEntry(const JobRecord& record) {
    return record.loadMark.empty() ? std::string() : std::string(loadMarkVariable) + "=" + record.loadMark;
}
