// The server launch agent's property list as last written; the launch PATH carries its folders
// forward, so reading it must never fail a lookup.

#include "records/launch_agent_property_list.h"

#include "frame/kiv_control_helper.h"
#include "frame/property_list.h"
#include "records/record_file.h"

std::optional<PropertyListDictionary> launchAgentPropertyList(const KivControlHelper& helper) {
    try {
        auto bytes = readBoundedRegularFile(helper.paths().plistURL(), maximumStateFileBytes);
        if (!bytes) return std::nullopt;
        auto value = parsePropertyList(*bytes);
        if (!value || !value->dictionary()) return std::nullopt;
        return *value->dictionary();
    } catch (const std::exception&) {
        return std::nullopt;
    }
}
