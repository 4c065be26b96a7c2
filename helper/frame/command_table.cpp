#include "frame/command_table.h"

#include <algorithm>

#include "frame/kiv_control_helper.h"

namespace {

const std::vector<CommandRow>& rows() {
    static const std::vector<CommandRow> table{};
    return table;
}

}  // namespace

const CommandRow* findCommand(const std::string& name) {
    const auto& table = rows();
    auto found = std::find_if(table.begin(), table.end(), [&](const CommandRow& row) { return row.name == name; });
    return found == table.end() ? nullptr : &*found;
}
