/*
 * Checks that a status report hides who owns the machine, and that an owner name read from a
 * profile is usable or absent. Each check builds its own input and compares the result of
 * redactedStatusDetails or ownerNameFromProfileJSON.
 */
#include <nlohmann/json.hpp>
#include <string>

#include "selftest/run/self_test_checks.h"
#include "selftest/run/self_test_entries.h"
#include "selftest/run/self_test_run.h"
#include "status/doctor_redaction.h"
#include "status/learning_summary.h"

void ownerNameAndRedactedReportChecks(SelfTestRun& run) {
    run.expect(
        [] {
            const nlohmann::json withHost =
                redactedStatusDetails({{"graphOwnerHost", "Dana-MacBook-Pro.local"}, {"graphIsOwner", true}});
            // A null host must stay null: masking it would suggest that an owner is known. Looking
            // the key up first tells a kept null from a key that was dropped.
            const nlohmann::json withNull = redactedStatusDetails({{"graphOwnerHost", nullptr}});
            const auto kept = withNull.find("graphOwnerHost");
            return textEntryIs(withHost, "graphOwnerHost", "<graph owner Mac>") && kept != withNull.end() &&
                   kept->is_null();
        },
        "the redacted report masks the owner hostname and keeps absence");
    run.expect(
        [] {
            return textEntryIs(redactedStatusDetails({{"ownerName", "Dana Whitfield"}}), "ownerName", "<owner>");
        },
        "the redacted report masks the owner name");
    run.expect([] { return ownerNameFromProfileJSON(R"({"owner_name": " Dana Whitfield "})") == "Dana Whitfield"; },
               "owner_name is trimmed");
    run.expect(
        [] {
            // The four profiles are a placeholder name, an empty name, an object without the key
            // and text that is not JSON; each must give no value, and the last must not throw.
            for (const char* profile : {R"({"owner_name": "User"})", R"({"owner_name": ""})", "{}", "nope"}) {
                if (ownerNameFromProfileJSON(profile)) return false;
            }
            return true;
        },
        "a placeholder, empty, missing or unreadable owner_name is nil, never a name");
}
