// The server launch agent's property list as last written; the launch PATH carries its folders
// forward, so reading it must never fail a lookup.

#include <fstream>
#include <iterator>

#include "frame/kiv_control_helper.h"

std::optional<PropertyListDictionary> KivControlHelper::launchAgentPropertyList() const {
    try {
        std::ifstream file(paths_.plistURL, std::ios::binary);
        if (!file) return std::nullopt;
        std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
        if (file.bad()) return std::nullopt;
        auto value = parsePropertyList(bytes);
        if (!value || !value->dictionary()) return std::nullopt;
        return *value->dictionary();
    } catch (const std::exception&) {
        return std::nullopt;
    }
}
