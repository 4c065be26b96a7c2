// The footer line: which server version it names, and the self-managed and not-installed lines.
#include <gtest/gtest.h>

#include "controller/core/app_identity.h"
#include "panel/panel_footer_label.h"
#include "support-app/printers.h"

namespace {

TEST(PanelFooterLabelTest, namesTheServerFromTheStatus) {
    struct Case {
        const char* name;
        JSONObject details;
        const char* expected;
    };
    // A "version" key that is present wins even when empty; "installedVersion" counts only when
    // "version" is absent. With no version to name, "runtimeState" picks the wording:
    // "managedInPlace" reads as self-managed, the other states here and an empty status as not
    // installed. So an empty "version" beside "installedVersion" 6.21.35 never shows 6.21.35.
    const Case cases[] = {
        {"running version",
         {{"version", JSONValue("6.22.1")}, {"installedVersion", JSONValue("6.21.35")}},
         "Kiv Control 1.4.2  \u2022  Server 6.22.1 (npm latest)"},
        {"installed version when none runs",
         {{"installedVersion", JSONValue("6.21.35")}},
         "Kiv Control 1.4.2  \u2022  Server 6.21.35 (npm latest)"},
        {"an empty running version does not fall back, in place",
         {{"version", JSONValue("")},
          {"installedVersion", JSONValue("6.21.35")},
          {"runtimeState", JSONValue("managedInPlace")}},
         "Kiv Control 1.4.2  \u2022  Server self-managed"},
        {"an empty running version does not fall back, otherwise",
         {{"version", JSONValue("")},
          {"installedVersion", JSONValue("6.21.35")},
          {"runtimeState", JSONValue("managedHealthy")}},
         "Kiv Control 1.4.2  \u2022  Server not installed"},
        {"no version, in place",
         {{"runtimeState", JSONValue("managedInPlace")}},
         "Kiv Control 1.4.2  \u2022  Server self-managed"},
        {"no version, legacy",
         {{"runtimeState", JSONValue("legacyService")}},
         "Kiv Control 1.4.2  \u2022  Server not installed"},
        {"nothing known", {}, "Kiv Control 1.4.2  \u2022  Server not installed"},
    };
    // EXPECT_EQ lets the loop go on after a mismatch, and the streamed name tells which row
    // failed.
    for (const Case& c : cases)
        EXPECT_EQ(footerLabel(QStringLiteral("1.4.2"), ServerStatus::decode(c.details)), QString::fromUtf8(c.expected))
            << c.name;
}

TEST(PanelFooterLabelTest, anApplicationWithoutAVersionIsZero) {
    // Only the start is compared, which leaves the server part out of this check. The bullet after
    // 0.0.0 makes sure the version ends there, so 0.0.01 would not pass.
    EXPECT_TRUE(footerLabel(AppIdentity{}.currentVersion(), ServerStatus{}).startsWith("Kiv Control 0.0.0  \u2022  "));
}

}  // namespace
