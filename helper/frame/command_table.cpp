/*
 * Maps a subcommand's name to a row holding the code that runs it and a lock flag. Each row here
 * is built from a function that only computes details, wrapped so that the wrapper emits the reply
 * with the row's message. The table is built on the first lookup and kept from then on, and a
 * lookup is a linear search for the exact name.
 */
#include "frame/command_table.h"

#include <algorithm>

#include "frame/kiv_control_helper.h"
#include "status/doctor.h"
#include "status/report.h"
#include "status/status_report.h"

namespace {

using DetailsHandler = std::function<nlohmann::json(KivControlHelper&, const Arguments&)>;

// A row whose handler only returns the reply's details; the row writes the reply itself, ok true
// with the row's fixed message.
CommandRow rowWithFixedReply(std::string name, std::string message, DetailsHandler handler, bool takesLock = false) {
    return {std::move(name),
            [message = std::move(message), handler = std::move(handler)](KivControlHelper& helper,
                                                                        const Arguments& args) {
                // The details are computed before emit is entered, so a handler that throws leaves
                // no success reply behind.
                helper.emit(true, message, handler(helper, args));
            },
            takesLock};
}

const std::vector<CommandRow>& rows() {
    static const std::vector<CommandRow> table{
        rowWithFixedReply("status", "Status refreshed",
                          [](KivControlHelper& helper, const Arguments&) { return statusDetails(helper); }),
        rowWithFixedReply("doctor", "Doctor complete",
                          [](KivControlHelper& helper, const Arguments&) { return doctorDetails(helper, false); }),
        rowWithFixedReply("operation-status", "Operation status refreshed",
                          [](KivControlHelper& helper, const Arguments&) { return operationStatusDetails(helper); }),
        rowWithFixedReply("report", "Redacted report ready",
                          [](KivControlHelper& helper, const Arguments&) {
                              return nlohmann::json{{"report", redactedReport(helper)}};
                          }),
    };
    return table;
}

}  // namespace

// The pointer leads into the static table, so it stays valid after the return; nullptr means no
// row has that name.
const CommandRow* findCommand(const std::string& name) {
    const auto& table = rows();
    auto found = std::find_if(table.begin(), table.end(), [&](const CommandRow& row) { return row.name == name; });
    return found == table.end() ? nullptr : &*found;
}
