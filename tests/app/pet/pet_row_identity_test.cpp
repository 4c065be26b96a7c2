// Look-alike rows and their clock text, the stored form of the last open list, the jump's route
// and its start-time gate read in UTC and in the machine's zone.
#include <gtest/gtest.h>

#include "models/pet/pet_jump_route.h"
#include "models/pet/pet_list_tab.h"
#include "models/pet/pet_row_identity.h"
#include "pet_model_support.h"
#include "support-app/locale_clock_text.h"

namespace {

using namespace pet_model_support;

// Name and workspace are both trimmed before they are compared, which is why a and b match. The
// result holds the ids of whole groups, all three "Ship" rows included. Rows e and f would share
// an empty name, but such rows are left out.
TEST(PetRowIdentityLookAlikes, groupByTrimmedNameAndWorkspaceExactly) {
    const QList<PetRowIdentity::Row> rows = {
        {"a", " Fix tests", "kiv"},   {"b", "Fix tests", "kiv "},  // a leading blank does not tell apart
        {"c", "Fix tests", "other"},                                 // another workspace does
        {"d", "fix tests", "kiv"},                                   // so does letter case
        {"e", "", "kiv"},            {"f", "  \n", "kiv"},            // no name never counts
        {"g", "Ship", "kiv"},        {"h", "Ship", "kiv"},          {"i", "Ship", "kiv"},
    };
    EXPECT_EQ(PetRowIdentity::indistinguishable(rows), (QSet<QString>{"a", "b", "g", "h", "i"}));
}

// The locale picks the 12 or 24 hour form and the zone picks the hour: in December 14:05 UTC is
// 15:05 in Berlin and 06:05 in Los Angeles. The blank before "PM" can differ with the locale data,
// so the expected text is passed through spacedAsTheLocale.
TEST(PetRowIdentityClock, followsTheLocalesHourCycleInTheZone) {
    using support_app::spacedAsTheLocale;
    const QDateTime instant = utc(2026, 12, 16, 14, 5);
    const QLocale american(QStringLiteral("en_US"));
    const QLocale german(QStringLiteral("de_DE"));
    EXPECT_EQ(PetRowIdentity::clockLabel(instant, american, QTimeZone::utc()), spacedAsTheLocale(american, "2:05 PM"));
    EXPECT_EQ(PetRowIdentity::clockLabel(instant, german, QTimeZone::utc()), QStringLiteral("14:05"));
    EXPECT_EQ(PetRowIdentity::clockLabel(instant, american, berlin()), spacedAsTheLocale(american, "3:05 PM"));
    EXPECT_EQ(PetRowIdentity::clockLabel(instant, german, berlin()), QStringLiteral("15:05"));
    EXPECT_EQ(PetRowIdentity::clockLabel(instant, german, losAngeles()), QStringLiteral("06:05"));
}

TEST(PetListTabStoredForm, roundTripsItsTwoTexts) {
    for (PetListTab tab : {PetListTab::running, PetListTab::done})
        EXPECT_EQ(pet_list_tab::fromStoredText(pet_list_tab::storedText(tab)), tab);
    EXPECT_EQ(pet_list_tab::storedText(PetListTab::done), QStringLiteral("done"));
    // The stored text is matched with its case, and an unknown text gives no tab instead of a
    // default one.
    EXPECT_FALSE(pet_list_tab::fromStoredText(QStringLiteral("Running")));
}

// The two inputs are read differently. The entrypoint is trimmed and its case ignored, so " CLI
// \n" passes, while the host must match a known name exactly, so a leading blank or a small "t"
// fails. A missing value on either side leads to the desktop sidebar.
TEST(PetJumpRouteChoice, onlyACommandLineSessionInAKnownTerminalGoesToTheTerminal) {
    const struct {
        std::optional<QString> entrypoint;
        std::optional<QString> host;
        PetJumpRoute route;
    } cases[] = {
        {QStringLiteral(" CLI \n"), QStringLiteral("com.apple.Terminal"), PetJumpRoute::terminal},
        {QStringLiteral("cli"), QStringLiteral("com.googlecode.iterm2"), PetJumpRoute::terminal},
        {QStringLiteral("cli"), QStringLiteral("Gnome-terminal"), PetJumpRoute::terminal},
        {QStringLiteral("cli"), QStringLiteral("konsole"), PetJumpRoute::terminal},
        {QStringLiteral("cli"), QStringLiteral("com.apple.terminal"), PetJumpRoute::desktopSidebar},
        {QStringLiteral("cli"), QStringLiteral(" com.apple.Terminal"), PetJumpRoute::desktopSidebar},
        {QStringLiteral("cli"), QString(), PetJumpRoute::desktopSidebar},
        {QStringLiteral("cli"), std::nullopt, PetJumpRoute::desktopSidebar},
        {QStringLiteral("claude-desktop"), QStringLiteral("com.apple.Terminal"), PetJumpRoute::desktopSidebar},
        {std::nullopt, QStringLiteral("com.apple.Terminal"), PetJumpRoute::desktopSidebar},
    };
    for (const auto& c : cases)
        EXPECT_EQ(pet_jump_route::route(c.entrypoint, c.host), c.route)
            << c.entrypoint.value_or("none").toStdString() << " " << c.host.value_or("none").toStdString();
}

// 2026-12-16 01:05:09 UTC.
constexpr qint64 jumpKernelStart = 1797383109;

// The tolerance is inclusive and works in both directions: a distance of 1 matches at 1.0, and a
// distance of 2 needs the wider 2.5. The blanks and the line break around the recorded text are
// ignored.
TEST(PetJumpRouteStartGate, inUtcOneSecondOffMatchesAndTwoDoNot) {
    const std::optional<QString> recorded = QStringLiteral("  Wed Dec 16 01:05:09 2026\n");
    const QTimeZone& zone = QTimeZone::utc();
    EXPECT_EQ(pet_jump_route::procStartMatches(recorded, jumpKernelStart, 1.0, zone), true);
    EXPECT_EQ(pet_jump_route::procStartMatches(recorded, jumpKernelStart + 1, 1.0, zone), true);
    EXPECT_EQ(pet_jump_route::procStartMatches(recorded, jumpKernelStart - 1, 1.0, zone), true);
    EXPECT_EQ(pet_jump_route::procStartMatches(recorded, jumpKernelStart + 2, 1.0, zone), false);
    EXPECT_EQ(pet_jump_route::procStartMatches(recorded, jumpKernelStart - 2, 1.0, zone), false);
    EXPECT_EQ(pet_jump_route::procStartMatches(recorded, jumpKernelStart + 2, 2.5, zone), true);
}

// The text names no zone, so it is read both ways and one hit is enough. "02:05:09" in Berlin is
// 01:05:09 UTC and matches. "03:05:09" is one hour off as local time and two hours off as UTC, so
// it fails.
TEST(PetJumpRouteStartGate, readsTheTextInTheMachinesZoneOrInUtc) {
    const struct {
        const char* zone;
        const char* recorded;
        std::optional<bool> matches;
    } cases[] = {
        {"Europe/Berlin", "Wed Dec 16 02:05:09 2026", true},  // local time, one hour ahead
        {"Europe/Berlin", "Wed Dec 16 01:05:09 2026", true},  // the UTC reading still counts
        {"Europe/Berlin", "Wed Dec 16 03:05:09 2026", false},
        {"America/Los_Angeles", "Tue Dec 15 17:05:09 2026", true},
        {"America/Los_Angeles", "Wed Dec 16 01:05:09 2026", true},
        {"America/Los_Angeles", "Tue Dec 15 16:05:09 2026", false},
        {"America/Los_Angeles", "Tue Dec 15 18:05:09 2026", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(pet_jump_route::procStartMatches(QString::fromUtf8(c.recorded), jumpKernelStart, 1.0,
                                                   QTimeZone(c.zone)),
                  c.matches)
            << c.zone << " " << c.recorded;
}

TEST(PetJumpRouteStartGate, bothReadingsOfTheRepeatedHourMatch) {
    // 01:30 on 1 November 2026 happens twice in Los Angeles: 08:30 UTC in summer time, 09:30 in
    // winter time. ctime pads the one-digit day with a second blank.
    const std::optional<QString> recorded = QStringLiteral("Sun Nov  1 01:30:00 2026");
    const qint64 summerReading = 1793521800;
    EXPECT_EQ(pet_jump_route::procStartMatches(recorded, summerReading, 1.0, losAngeles()), true);
    EXPECT_EQ(pet_jump_route::procStartMatches(recorded, summerReading + 3600, 1.0, losAngeles()), true);
    // 09:00 UTC lies half an hour from both readings, so the two are separate points and not the
    // ends of a range that matches.
    EXPECT_EQ(pet_jump_route::procStartMatches(recorded, summerReading + 1800, 1.0, losAngeles()), false);
}

// No value means that the times could not be compared, which callers must keep apart from false,
// the answer for two readable times that differ.
TEST(PetJumpRouteStartGate, givesNoAnswerWithoutBothReadableTimes) {
    const QTimeZone& zone = berlin();
    EXPECT_EQ(pet_jump_route::procStartMatches(std::nullopt, jumpKernelStart, 1.0, zone), std::nullopt);
    EXPECT_EQ(pet_jump_route::procStartMatches(QStringLiteral("Wed Dec 16 01:05:09 2026"), std::nullopt, 1.0, zone),
              std::nullopt);
    // The format is strict: besides missing parts and impossible days or hours, it refuses a
    // foreign month name, an unknown weekday, a one-digit hour and a two-digit year.
    for (const char* unreadable : {"", "garbage", "Wed Dec 16 01:05:09", "2026-12-16T01:05:09Z",
                                   "Wed Dec 32 01:05:09 2026", "Wed Dez 16 01:05:09 2026", "Wed Dec 16 25:05:09 2026",
                                   "Wed Dec 16 1:05:09 2026", "Xyz Dec 16 01:05:09 2026", "Wed Dec 16 01:05:09 26"})
        EXPECT_EQ(pet_jump_route::procStartMatches(QString::fromUtf8(unreadable), jumpKernelStart, 1.0, zone),
                  std::nullopt)
            << unreadable;
}

}  // namespace
