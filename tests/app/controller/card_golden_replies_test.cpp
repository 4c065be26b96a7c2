// The domains and morning brief cards' loads fed the reply lines the real helper prints
// (tests/fixtures, written by the helper's own tests): the model reads them whole.
#include <gtest/gtest.h>

#include "controller_fixture.h"
#include "support-app/printers.h"

namespace {

using CardGoldenRepliesTest = ControllerFixture;

TEST_F(CardGoldenRepliesTest, TheDomainsCardReadsTheHelpersDomainsReply) {
    model().domains().loadDomains(true);
    answer("domains", goldenReply("domains-golden.json"));
    EXPECT_EQ(model().domains().domainOptions.get(), (QList<DomainOption>{{"personal", "Personal", "P"},
                                                                           {"client-work", "Client Work", "CW"},
                                                                           {"garden_club", "garden_club", "GA"}}));
}

TEST_F(CardGoldenRepliesTest, TheMorningBriefCardReadsTheHelpersSettingsReply) {
    ServerStatus status;
    status.morningBriefSupported = true;
    model().core().status.set(status);
    model().morningBrief().loadMorningBrief(false);
    answer("morning-brief", goldenReply("morning-brief-golden.json"));
    MorningBriefState& brief = model().morningBrief();
    EXPECT_EQ(brief.morningBriefState.get(), "ready");
    ASSERT_TRUE(brief.morningBrief.get());
    const MorningBriefSettings& settings = brief.morningBrief->value();
    EXPECT_TRUE(settings.enabled);
    EXPECT_EQ(settings.time, "07:30");
    EXPECT_EQ(settings.timezone, "Europe/Berlin");
    EXPECT_EQ(settings.days, (QList<qint64>{1, 2, 3, 4, 5}));
    EXPECT_EQ(settings.sources.size(), 3);
    EXPECT_EQ(settings.catalog.size(), 3);
    EXPECT_EQ(settings.catalog[1].options[0].max, 10);
    EXPECT_EQ(settings.nextRunAt, "2026-12-18T06:30:00Z");
    ASSERT_EQ(settings.runs.size(), 1);
    EXPECT_EQ(settings.runs[0].globalMsgNum, 41);
    EXPECT_EQ(settings.runs[0].sectionsLabel(), "2 of 3 sections · calendar not delivered");
    EXPECT_EQ(settings.coverage.size(), 2);
}

}  // namespace
