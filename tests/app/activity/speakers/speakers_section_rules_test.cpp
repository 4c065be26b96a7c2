// The Speakers section's Refresh title and state, and its header lines per subview.
#include <gtest/gtest.h>

#include "activity/speakers/speakers_section_rules.h"

namespace {

// A fixed locale keeps the comma in expected texts such as 1,500 and 1,234, whatever the regional
// settings of the machine that runs the tests.
const QLocale sectionEnglish(QLocale::English, QLocale::UnitedStates);

// Sets the two counts that the directory line adds up and leaves the other fields at their
// defaults. Everyone built here is called Ada, and two of them still count as 2 enrolled, so the
// line counts entries and not distinct names.
VoiceDirectoryPerson sectionPerson(qint64 embeddings, qint64 reviews) {
    VoiceDirectoryPerson person;
    person.name = QStringLiteral("Ada");
    person.embeddings = embeddings;
    person.reviewMeetingCount = reviews;
    return person;
}

// A count reaches the title only when the meetings list is shown, a refresh is needed and the
// number is above zero. Needed with 0 or -3 falls back to the plain wording, while 5 pending
// without the need changes nothing. The number is not grouped: 1200 has no comma.
TEST(SpeakersSectionRules, TheRefreshTitleNamesNewRecordingsOnlyOnTheMeetingsList) {
    const struct {
        SpeakerSubview subview;
        bool needed;
        qint64 pending;
        const char* title;
    } cases[] = {
        {SpeakerSubview::meetings, false, 5, "Refresh"},
        {SpeakerSubview::meetings, true, 1, "Refresh · 1 new recording"},
        {SpeakerSubview::meetings, true, 12, "Refresh · 12 new recordings"},
        {SpeakerSubview::meetings, true, 1200, "Refresh · 1200 new recordings"},
        {SpeakerSubview::meetings, true, 0, "Refresh needed"},
        {SpeakerSubview::meetings, true, -3, "Refresh needed"},
        {SpeakerSubview::samples, true, 4, "Refresh"},
        {SpeakerSubview::voices, true, 4, "Refresh"},
    };
    for (const auto& example : cases)
        EXPECT_EQ(speakerRefreshTitle(example.subview, example.needed, example.pending), QString::fromUtf8(example.title))
            << example.title;
}

TEST(SpeakersSectionRules, RefreshIsDisabledOnlyWhileTheShownSubviewsLoaderRuns) {
    // The three flags are positional: meetings, samples, then directory, as the expectations below
    // show. Swapping members of the struct would still compile, since they are all bool.
    const SpeakerLoadingFacts directoryLoading{false, false, true};
    EXPECT_TRUE(speakerRefreshDisabled(SpeakerSubview::voices, directoryLoading));
    EXPECT_FALSE(speakerRefreshDisabled(SpeakerSubview::meetings, directoryLoading));
    EXPECT_FALSE(speakerRefreshDisabled(SpeakerSubview::samples, directoryLoading));
    EXPECT_TRUE(speakerRefreshDisabled(SpeakerSubview::meetings, {true, false, false}));
    EXPECT_TRUE(speakerRefreshDisabled(SpeakerSubview::samples, {false, true, false}));
}

// The four counts are positional: saved meetings, still unnamed, reviewed, new. A zero count drops
// its piece together with the separator, so {4, 0, 2, 0} shows just the total and the reviewed
// part. The wording does not bend for one, hence "1 recent saved meetings".
TEST(SpeakersSectionRules, TheMeetingsLineKeepsPluralsAndSkipsEmptyPieces) {
    EXPECT_EQ(speakerMeetingsDetail({}), QStringLiteral("Choose a saved meeting to name its voices."));
    EXPECT_EQ(speakerMeetingsDetail({1, 1, 0, 1}), QStringLiteral("1 recent saved meetings · 1 still need names · 1 new"));
    EXPECT_EQ(speakerMeetingsDetail({4, 0, 2, 0}), QStringLiteral("4 recent saved meetings · 2 reviewed"));
    EXPECT_EQ(speakerMeetingsDetail({1200, 0, 0, 0}), QStringLiteral("1200 recent saved meetings"));
}

TEST(SpeakersSectionRules, TheDirectoryLineGroupsCountsUnlessHistoryIsMissing) {
    // An empty directory gets the general sentence even though history is reported missing, so
    // emptiness is decided before the history flag.
    EXPECT_EQ(speakerVoicesDetail({}, false, sectionEnglish), QStringLiteral("Enrolled identities and cross-meeting evidence."));
    EXPECT_EQ(speakerVoicesDetail({sectionPerson(1, 0)}, true, sectionEnglish),
              QStringLiteral("1 enrolled · 1 sample · 0 review occurrences"));
    // An unknown history state reads the same as an available one; an explicit false is what
    // shortens the line.
    EXPECT_EQ(speakerVoicesDetail({sectionPerson(1, 0)}, std::nullopt, sectionEnglish),
              QStringLiteral("1 enrolled · 1 sample · 0 review occurrences"));
    // Samples are summed over people, 700 + 800 = 1,500, and so are reviews, 1 + 0 = 1, which then
    // takes the singular.
    EXPECT_EQ(speakerVoicesDetail({sectionPerson(700, 1), sectionPerson(800, 0)}, true, sectionEnglish),
              QStringLiteral("2 enrolled · 1,500 samples · 1 review occurrence"));
    // Without history the 3 samples and 2 reviews are left out, and "profiles" stays plural even
    // for one person.
    EXPECT_EQ(speakerVoicesDetail({sectionPerson(3, 2)}, false, sectionEnglish),
              QStringLiteral("1 enrolled profiles · history unavailable on this server"));
    // This many copies push the enrolled count itself past a thousand, so its grouping is tested
    // too.
    const QList<VoiceDirectoryPerson> many(1234, sectionPerson(0, 0));
    EXPECT_TRUE(speakerVoicesDetail(many, true, sectionEnglish).startsWith(QStringLiteral("1,234 enrolled ·")));
}

// Several facts can hold at once, so each case sets a competing one to pin the order: no answer
// yet, grouping error, unreadable audio, usable counts, session count, then the general sentence.
TEST(SpeakersSectionRules, TheHeldSamplesLineTakesTheFirstRuleThatApplies) {
    const auto ready = [](bool usable) {
        HeldSamplesFacts facts;
        facts.heldGroupsState = QStringLiteral("ready");
        facts.heldGroupsUsable = usable;
        return facts;
    };
    // The state keeps its default, meaning nothing was answered, and the load failure must not win
    // over the waiting text.
    HeldSamplesFacts noAnswer;
    noAnswer.extAudioLoadFailed = true;
    // Both failures are set here; the grouping error is the one that must be reported.
    HeldSamplesFacts error = ready(false);
    error.heldGroupsState = QStringLiteral("error");
    error.extAudioLoadFailed = true;
    HeldSamplesFacts failed = ready(false);
    failed.extAudioLoadFailed = true;
    // Usable groups outrank the failed load, so 1 voice and 2 loose samples are still shown.
    HeldSamplesFacts failedButUsable = ready(true);
    failedButUsable.extAudioLoadFailed = true;
    failedButUsable.heldGroups = 1;
    failedButUsable.heldLoose = 2;
    // A state of "loading" is not the same as no answer: with 3 sessions known, the line counts
    // them.
    HeldSamplesFacts sessions = ready(false);
    sessions.heldGroupsState = QStringLiteral("loading");
    sessions.extAudioSessions = 3;
    const struct {
        HeldSamplesFacts facts;
        const char* text;
    } cases[] = {
        {noAnswer, "Asking the server what it is holding."},
        {error, "Held voices could not be grouped. The card says why."},
        {failed, "Held audio could not be read. Refresh to try again."},
        {ready(true), "Unrecognized voices wait here for 72 hours."},
        {failedButUsable, "1 held voice · 2 loose samples · kept 72 hours"},
        {sessions, "3 unrecognized sessions · kept 72 hours"},
        {ready(false), "Unrecognized voices wait here for 72 hours."},
    };
    for (const auto& example : cases)
        EXPECT_EQ(heldSamplesDetail(example.facts, sectionEnglish), QString::fromUtf8(example.text)) << example.text;
}

}  // namespace
