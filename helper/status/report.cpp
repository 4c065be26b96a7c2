// The redacted report and the operation status: the doctor and the status report turned into
// something a user can share and a script can poll, reading everything afresh on each call.

#include "status/report.h"

#include <cctype>
#include <exception>

#include "frame/json_writer.h"
#include "frame/kiv_control_helper.h"
#include "state/state_files.h"
#include "status/doctor.h"
#include "status/status_report.h"
#include "text/timestamps.h"

namespace {

// Characters that may continue a folder name: where one follows the home path, the text names a
// different folder ("/home/ann" inside "/home/anna"), which is not the home folder.
bool continuesFolderName(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '_' || c == '-';
}

// The text with every mention of the home folder written through redactPath: the redacted doctor
// masks only the keys it knows, and a server message or tool output may still carry a path.
std::string withoutHomeFolder(const KivControlHelper& helper, const std::string& text, const std::string& home) {
    std::string result;
    std::size_t copied = 0;
    for (std::size_t found = text.find(home); found != std::string::npos; found = text.find(home, found + 1)) {
        std::size_t end = found + home.size();
        if (found < copied || (end < text.size() && continuesFolderName(text[end]))) continue;
        result.append(text, copied, found - copied);
        result += helper.redactPath(home);
        copied = end;
    }
    result.append(text, copied);
    return result;
}

void redactHomeFolder(const KivControlHelper& helper, nlohmann::json& value, const std::string& home) {
    if (value.is_string()) {
        value = withoutHomeFolder(helper, value.get<std::string>(), home);
    } else if (value.is_structured()) {
        for (auto& element : value) redactHomeFolder(helper, element, home);
    }
}

nlohmann::json operationOf(const RuntimeTransaction& transaction) {
    return {
        {"phase", transaction.phase},
        {"startedAt", transaction.startedAt},
        {"candidateVersion", transaction.candidate.version},
        {"hasPreviousGeneration", transaction.previous.has_value()},
    };
}

nlohmann::json receiptOf(const MaintenanceLease& lease, std::chrono::system_clock::time_point now) {
    nlohmann::json receipt{{"operationKind", lease.operationKind}, {"scope", lease.scope}, {"committed", true}};
    if (lease.expiresAt) {
        auto expiry = timestamps::timePointFromSecondsSince2001(*lease.expiresAt);
        receipt["expiresAt"] = timestamps::iso8601UTC(expiry);
        receipt["expired"] = expiry <= now;
    }
    return receipt;
}

}  // namespace

std::string redactedReport(const KivControlHelper& helper) {
    nlohmann::json doctor = doctorDetails(helper, true);
    std::string home = helper.home().string();
    while (home.size() > 1 && home.back() == '/') home.pop_back();
    if (home.size() > 1) redactHomeFolder(helper, doctor, home);
    try {
        return json_text::pretty(doctor);
    } catch (const std::exception&) {
        return "Kiv Control report unavailable";
    }
}

nlohmann::json operationStatusDetails(const KivControlHelper& helper) {
    nlohmann::json details = statusDetails(helper);
    auto transaction = loadTransaction(helper);
    details["operation"] = transaction ? operationOf(*transaction) : nlohmann::json(nullptr);
    auto lease = loadMaintenanceLease(helper);
    details["maintenanceReceipt"] = lease ? receiptOf(*lease, helper.clock().now()) : nlohmann::json(nullptr);
    return details;
}
