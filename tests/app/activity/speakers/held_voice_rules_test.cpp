// The held-voice card's decisions as tables: which body shows and the notes around it, the held
// groups' lead, scores and sample labels, the naming status bar's slots, the action row's mode and
// texts, the name hint against the voice directory, and the listen cursor.
#include <gtest/gtest.h>

#include "activity/speakers/held/held_voice_rules.h"
#include "support-app/printers.h"

using namespace held_voice;

namespace {

// Pins the card's texts and choices by calling the rule functions directly, with no window,
// controller or helper. Two small builders make the section facts and directory voices, and the
// tests feed these or plain values to a rule and compare the exact result. Many cases sit on both
// sides of a boundary, such as 5 and 6 sessions or 39 and 40 samples, so moving a limit or
// rewording a text means changing the expectation with it. An empty optional stands for a line or
// button that is not shown.
SectionFacts heldRulesFacts(std::optional<QString> state, qint64 samples, qint64 embedded, qint64 sessions) {
    SectionFacts facts;
    facts.heldGroupsState = std::move(state);
    facts.heldGroupsSamples = samples;
    facts.heldGroupsEmbedded = embedded;
    facts.extAudioSessions = sessions;
    return facts;
}

// Embeddings become the sample count in the name hint; the owner flag is off unless a case asks
// for it.
VoiceDirectoryPerson heldRulesVoice(const char* name, qint64 embeddings, bool owner = false) {
    VoiceDirectoryPerson person;
    person.name = QString::fromUtf8(name);
    person.embeddings = embeddings;
    person.isOwner = owner;
    return person;
}

}  // namespace

TEST(HeldVoiceRules, TheBodyFollowsTheGroupingStateAndTheSessions) {
    struct Case {
        SectionFacts facts;
        SectionBody body;
    };
    // A missing state means loading even with 3 sessions known. Once ready, one embedded sample is
    // not required if nothing is held at all: 0 of 0 shows groups, as does 2 of 3, while 0 of 3
    // falls back to the sessions. The error row has a session to list; the route_absent row has
    // none, so it gets the empty body.
    const Case cases[] = {
        {heldRulesFacts(std::nullopt, 0, 0, 3), SectionBody::loading},
        {heldRulesFacts(QStringLiteral("ready"), 0, 0, 0), SectionBody::groups},
        {heldRulesFacts(QStringLiteral("ready"), 3, 2, 2), SectionBody::groups},
        {heldRulesFacts(QStringLiteral("ready"), 3, 0, 2), SectionBody::sessions},
        {heldRulesFacts(QStringLiteral("error"), 0, 0, 1), SectionBody::sessions},
        {heldRulesFacts(QStringLiteral("route_absent"), 0, 0, 0), SectionBody::noSessions},
    };
    for (const Case& entry : cases) EXPECT_EQ(sectionBody(entry.facts), entry.body);
}

TEST(HeldVoiceRules, TheFallbackNoteSaysWhyGroupsAreNotShown) {
    // Ready with 3 samples and none embedded is the case that falls back to sessions while reading
    // goes on. Turning the speaker model flag off changes the reason, because a refresh would not
    // help then.
    SectionFacts reading = heldRulesFacts(QStringLiteral("ready"), 3, 0, 2);
    EXPECT_EQ(heldGroupsFallbackNote(reading), QStringLiteral("3 held samples are still being read for grouping. Refresh in a moment."));
    reading.heldGroupsSpeakerModel = false;
    EXPECT_EQ(heldGroupsFallbackNote(reading),
              QStringLiteral("3 held samples cannot be grouped yet: the speaker model is not loaded on this computer (Run "
                             "Doctor shows it). The sessions are listed below."));
    SectionFacts failed = heldRulesFacts(QStringLiteral("error"), 0, 0, 1);
    // A failure without error text gives no note at all, rather than a sentence that ends after
    // its colon.
    EXPECT_EQ(heldGroupsFallbackNote(failed), std::nullopt);
    failed.heldGroupsError = QStringLiteral("Server stopped");
    EXPECT_EQ(heldGroupsFallbackNote(failed), QStringLiteral("Voices could not be grouped: Server stopped"));
    EXPECT_EQ(noSessionsText(std::nullopt), nothingHeldText);
    // The lead starts to give the count at the same point where the session list starts to scroll:
    // 5 sessions fit without either, 6 bring both.
    EXPECT_EQ(extAudioLead(5), QStringLiteral("Unrecognized audio the server is holding. Naming a session creates a new voice from it."));
    EXPECT_EQ(extAudioLead(6),
              QStringLiteral("6 unrecognized sessions the server is holding. Naming one creates a new voice from it."));
    EXPECT_FALSE(sessionListScrolls(5));
    EXPECT_TRUE(sessionListScrolls(6));
}

TEST(HeldVoiceRules, TheNamingLineAndSpinnerWaitForTheFirstAnswer) {
    SectionFacts facts = heldRulesFacts(std::nullopt, 0, 0, 0);
    // Loading stays true through the whole test, so it cannot raise the spinner by itself: the
    // spinner is still off here and on once the group state has arrived.
    facts.extAudioLoading = true;
    EXPECT_EQ(namingLine(facts), NamingLine::none);
    EXPECT_FALSE(headerSpinner(facts));
    // Naming availability has three values: unset shows no line, true shows the status bar even
    // before a group state, and false with a ready state shows the update text.
    facts.heldNamingAvailable = true;
    EXPECT_EQ(namingLine(facts), NamingLine::statusBar);
    facts.heldNamingAvailable = false;
    facts.heldGroupsState = QStringLiteral("ready");
    EXPECT_EQ(namingLine(facts), NamingLine::updateText);
    EXPECT_TRUE(headerSpinner(facts));
}

TEST(HeldVoiceRules, TheGroupsLeadCountsWhatTheServerHolds) {
    struct Case {
        GroupsFacts facts;
        const char* lead;
    };
    // The facts are filled by position, and the last row shows the order: 2 voices, 3 loose, 1 of
    // those with a suggestion, 2 still being read, 1 unreadable, speaker model not loaded.
    // Reordering the fields would still compile but shift the numbers. When there are no voices or
    // loose samples, the short texts leave out the unreadable count and the model note, as the
    // rows with 7 and 4 show.
    const Case cases[] = {
        {{0, 0, 0, 0, 7, false}, "No unrecognized audio is being held. Record a meeting, then come back within 72 hours."},
        {{0, 0, 0, 1, 0, true}, "Reading 1 held sample. Refresh in a moment."},
        {{0, 0, 0, 3, 4, false}, "Reading 3 held samples. Refresh in a moment."},
        {{1, 0, 0, 0, 0, true}, "1 voice the server is holding, grouped by who they sound like across meetings."},
        {{0, 2, 0, 0, 0, true}, "2 loose samples to review individually."},
        {{2, 3, 1, 2, 1, false},
         "2 voices the server is holding, grouped by who they sound like across meetings. 3 loose samples to review "
         "individually, 1 with a suggestion. 2 still being read. 1 could not be read and will expire with the window. "
         "The speaker model is not loaded on this computer (Run Doctor shows it): voices can be heard and discarded, not "
         "named yet."},
    };
    for (const Case& entry : cases) EXPECT_EQ(heldGroupsLead(entry.facts), QString::fromUtf8(entry.lead));
    // Without groups there is nothing to explain, so no help line appears.
    EXPECT_EQ(heldGroupsHelpLine(0, true), std::nullopt);
    EXPECT_EQ(heldGroupsHelpLine(2, false),
              QStringLiteral("Listen to or discard held audio. Naming needs server 6.46.0 or newer."));
    // Groups start to scroll one row earlier than sessions: at 5, not at 6.
    EXPECT_FALSE(groupListScrolls(4));
    EXPECT_TRUE(groupListScrolls(5));
}

TEST(HeldVoiceRules, GroupLinesCountMeetingsAndRoundScoresAwayFromZero) {
    EXPECT_EQ(counted(1, QStringLiteral("sample")), QStringLiteral("1 sample"));
    EXPECT_EQ(counted(12, QStringLiteral("sample")), QStringLiteral("12 samples"));
    EXPECT_EQ(groupMeetingsTag(1), QStringLiteral("1 MEETING"));
    EXPECT_EQ(groupMeetingsTag(0), QStringLiteral("0 MEETINGS"));
    EXPECT_EQ(suggestionPrefix(QStringLiteral("high")), QStringLiteral("Sounds like"));
    // The firm wording is kept for the level "high"; another level or a missing one gets the
    // cautious "May be".
    EXPECT_EQ(suggestionPrefix(QStringLiteral("likely")), QStringLiteral("May be"));
    EXPECT_EQ(suggestionPrefix(std::nullopt), QStringLiteral("May be"));
    // 0.875 is 87.5 percent and rounds to 88. With 0 of 0 samples, as in the next line, the
    // agreement part is left out.
    EXPECT_EQ(groupScore(0.875, 3, 4), QStringLiteral("88% · 3 of 4 samples agree"));
    EXPECT_EQ(groupScore(0.125, 0, 0), QStringLiteral("13%"));
    // The value is -2.5 percent. Rounding half away from zero gives -3, where adding 0.5 and
    // flooring would give -2.
    EXPECT_EQ(percentText(-0.025), QStringLiteral("-3"));
    EXPECT_EQ(percentText(0.5), QStringLiteral("50"));
    // A score no whole number can hold still shows, as a dash.
    EXPECT_EQ(percentText(std::numeric_limits<double>::infinity()), QStringLiteral("—"));
    // Finite, but far beyond a 64-bit integer, and converting such a double is undefined in C++. A
    // check for infinity alone would let it through.
    EXPECT_EQ(percentText(1e300), QStringLiteral("—"));
}

TEST(HeldVoiceRules, ASampleLabelReadsTheMeetingsStartOnlyFromAMillisecondStamp) {
    // Locale and time zone are passed in, so the expected labels do not depend on the computer
    // that runs the test.
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    const QTimeZone utc = QTimeZone::utc();
    struct Case {
        const char* session;
        qint64 chunk;
        const char* label;
    };
    // 1712345678901 ms is 5 April 2024, 19:34 UTC. Exactly 1000000000000 is not taken as a stamp
    // and leaves the session id as it is. Empty parts between underscores are skipped and parts
    // after the stamp ignored, but the word "meeting" must match in case.
    const Case cases[] = {
        {"meeting_1712345678901", 4, "Apr 5, 7:34 PM · chunk 4"},
        {"meeting_1000000000000", 0, "meeting_1000000000000 · chunk 0"},
        {"meeting__1712345678901", 1, "Apr 5, 7:34 PM · chunk 1"},
        {"_meeting_1712345678901", 1, "Apr 5, 7:34 PM · chunk 1"},
        {"meeting_1712345678901_extra", 2, "Apr 5, 7:34 PM · chunk 2"},
        {"Meeting_1712345678901", 1, "Meeting_1712345678901 · chunk 1"},
        {"meeting", 1, "meeting · chunk 1"},
        {"meeting_x", 1, "meeting_x · chunk 1"},
        {"voice_1712345678901", 1, "voice_1712345678901 · chunk 1"},
        {"meeting_inf", 1, "meeting_inf · chunk 1"},
    };
    for (const Case& entry : cases)
        EXPECT_EQ(heldSampleLabel(HeldSampleRef(QString::fromUtf8(entry.session), entry.chunk), english, utc),
                  QString::fromUtf8(entry.label))
            << entry.session;
    // The stamp is read as a floating-point number, so 1.8e12 counts as 1800000000000 ms, 15
    // January 2027, 08:00 UTC. That is also why "inf" needs its own row above.
    EXPECT_EQ(heldSampleLabel(HeldSampleRef(QStringLiteral("meeting_1.8e12"), 0), english, utc),
              QStringLiteral("Jan 15, 8:00 AM · chunk 0"));
}

TEST(HeldVoiceRules, LooseLinesKeepTheirPluralAndTheirKeys) {
    HeldVoiceSuggestion suggestion;
    suggestion.name = QStringLiteral("Ada");
    suggestion.similarity = 0.87;
    EXPECT_EQ(looseSuggestionLine(suggestion), QStringLiteral("Sounds like Ada · 87%"));
    // This line keeps "samples" even for one, unlike counted, which gives "1 sample".
    EXPECT_EQ(looseAgreeLine(1), QStringLiteral("1 voice samples agree"));
    const HeldSampleRef sample(QStringLiteral("m1"), 3);
    // Session and chunk together identify a loose sample. The row key and the voice key use
    // different prefixes, so the two never match for the same sample.
    EXPECT_EQ(looseKey(sample), QStringLiteral("loose:m1#3"));
    EXPECT_EQ(looseVoice(sample), QStringLiteral("heldloose:m1#3"));
    // The button hides when its own row's key is the open form or the pending confirmation, or
    // when the first argument is false. Another row's form and the discard-all confirmation leave
    // it visible.
    EXPECT_TRUE(addButtonShown(true, QStringLiteral("loose:m1#3"), QStringLiteral("g1"), looseAllKey));
    EXPECT_FALSE(addButtonShown(true, QStringLiteral("g1"), QStringLiteral("g1"), std::nullopt));
    EXPECT_FALSE(addButtonShown(true, QStringLiteral("g1"), std::nullopt, QStringLiteral("g1")));
    EXPECT_FALSE(addButtonShown(false, QStringLiteral("g1"), std::nullopt, std::nullopt));
}

TEST(HeldVoiceRules, TheStatusBarCallsOutInterruptedNamingsAndOffersUndoButForACompleteUndo) {
    // Interrupted namings take over the title whatever the total is: 1 of 3 speaks of the one.
    // With neither there is no button.
    EXPECT_EQ(historyButtonTitle(1, 3), QStringLiteral("Review 1 interrupted naming"));
    EXPECT_EQ(historyButtonTitle(2, 3), QStringLiteral("Review 2 interrupted namings"));
    EXPECT_EQ(historyButtonTitle(0, 3), QStringLiteral("Recent naming (3)"));
    EXPECT_EQ(historyButtonTitle(0, 0), std::nullopt);
    struct Case {
        const char* kind;
        bool handle;
        bool partial;
        ResultSlot slot;
    };
    // An undone receipt offers undo again just when it was partial, even though it has a handle;
    // an applied one needs the handle. The kind is compared case-sensitively, so "Undone" is
    // treated as a naming.
    const Case cases[] = {
        {"undone", true, false, {QStringLiteral("Undo result"), false}},
        {"undone", true, true, {QStringLiteral("Undo result"), true}},
        {"applied", true, false, {QStringLiteral("Naming result"), true}},
        {"applied", false, false, {QStringLiteral("Naming result"), false}},
        {"Undone", true, false, {QStringLiteral("Naming result"), true}},
    };
    for (const Case& entry : cases)
        EXPECT_EQ(resultSlot(QString::fromUtf8(entry.kind), entry.handle, entry.partial), entry.slot) << entry.kind;
    // Discarding all loose samples is offered from two on.
    EXPECT_FALSE(looseDiscardShown(1));
    EXPECT_TRUE(looseDiscardShown(2));
    EXPECT_EQ(looseDiscardConfirmTitle(5), QStringLiteral("Discard all 5?"));
}

TEST(HeldVoiceRules, TheActionRowShowsTheFormBeforeAConfirmationOfTheSameRow) {
    const QString key = QStringLiteral("g1");
    // With both keys on this row the naming form wins. Keys that belong to other rows leave it
    // idle.
    EXPECT_EQ(actionRowMode(key, key, key), ActionRowMode::naming);
    EXPECT_EQ(actionRowMode(key, std::nullopt, key), ActionRowMode::confirming);
    EXPECT_EQ(actionRowMode(key, QStringLiteral("g2"), looseAllKey), ActionRowMode::idle);
    EXPECT_EQ(nameButtonTitle(1), QStringLiteral("Name this sample"));
    EXPECT_EQ(nameButtonTitle(12), QStringLiteral("Name this voice"));
    EXPECT_EQ(discardPrompt(1), QStringLiteral("Discard 1 sample?"));
    EXPECT_EQ(discardPrompt(12), QStringLiteral("Discard 12 samples?"));
    // Spaces around the name do not count: " a " has one character and is refused, while "ab" is
    // enough.
    EXPECT_FALSE(previewEnabled(false, true, true, QStringLiteral(" a ")));
    EXPECT_TRUE(previewEnabled(false, true, true, QStringLiteral("ab")));
    EXPECT_FALSE(previewEnabled(true, true, true, QStringLiteral("Ada")));
    EXPECT_FALSE(previewEnabled(false, false, true, QStringLiteral("Ada")));
    // A letter with a combining accent is one character.
    EXPECT_EQ(nameLength(QStringLiteral("e\u0301")), 1);
}

TEST(HeldVoiceRules, TheNameHintComparesWithTheEnrolledVoices) {
    const QList<VoiceDirectoryPerson> one{heldRulesVoice("Ada", 12)};
    // Shorter than two characters once trimmed, so there is no hint, not even "Creates a new
    // voice."
    EXPECT_EQ(nameHint(QStringLiteral(" a "), one), std::nullopt);
    // Matching ignores outer spaces and case, and the text shows the stored spelling, Ada, not the
    // typed one.
    EXPECT_EQ(nameHint(QStringLiteral("  aDA "), one)->lines, QStringList{QStringLiteral("Adds to Ada, who has 12 samples.")});
    EXPECT_EQ(nameHint(QStringLiteral("Ada"), {heldRulesVoice("Ada", 1)})->lines,
              QStringList{QStringLiteral("Adds to Ada, who has 1 sample.")});
    // The limit line starts at exactly 40: with 39 samples the hint is a single line. The owner
    // line comes last, after it.
    EXPECT_EQ(nameHint(QStringLiteral("Ada"), {heldRulesVoice("Ada", 39)})->lines.size(), 1);
    EXPECT_EQ(nameHint(QStringLiteral("Ada"), {heldRulesVoice("Ada", 40, true)})->lines,
              (QStringList{QStringLiteral("Adds to Ada, who has 40 samples."),
                           QStringLiteral("At the 40-sample limit, the server chooses which voice samples to keep."),
                           QStringLiteral("This is your owner voice. Preview requires owner verification.")}));
    // Both stored names fold to the same spelling, so the hint cannot pick one to add to; the
    // warning replaces the "Adds to" line and no suggestions are given.
    const std::optional<NameHint> duplicate =
        nameHint(QStringLiteral("ada"), {heldRulesVoice("Ada", 3), heldRulesVoice("ADA", 4)});
    EXPECT_EQ(duplicate->lines, QStringList{QStringLiteral(
                                    "Several stored voices share this spelling. Resolve the duplicate names before applying.")});
    EXPECT_TRUE(duplicate->suggestions.isEmpty());
    // Full-width letters fold to the plain spelling.
    EXPECT_EQ(nameHint(QStringLiteral("\uFF21\uFF44\uFF41"), one)->lines.first(), QStringLiteral("Adds to Ada, who has 12 samples."));
    const QList<VoiceDirectoryPerson> many{heldRulesVoice("Anna", 1), heldRulesVoice("Hannah", 1), heldRulesVoice("Bo", 1),
                                          heldRulesVoice("Joanna", 1), heldRulesVoice("Annabel", 1), heldRulesVoice("Nan", 1)};
    const std::optional<NameHint> creates = nameHint(QStringLiteral("an"), many);
    EXPECT_EQ(creates->lines, QStringList{QStringLiteral("Creates a new voice.")});
    // Suggestions match inside a name and ignore case, so Hannah and Joanna count for "an". They
    // keep the directory's order and stop at three, which leaves out Annabel and Nan.
    EXPECT_EQ(creates->suggestions, (QStringList{QStringLiteral("Anna"), QStringLiteral("Hannah"), QStringLiteral("Joanna")}));
    EXPECT_TRUE(nameHint(QStringLiteral("Zed"), many)->suggestions.isEmpty());
    EXPECT_EQ(nameHint(QStringLiteral("Zed"), {})->lines, QStringList{QStringLiteral("Creates a new voice.")});
}

TEST(HeldVoiceRules, TheListenCursorIsClampedAndStepsWrapAround) {
    // The index is clamped to 0 through count - 1, so a cursor left at 7 lands on the last of 3
    // samples.
    EXPECT_EQ(listenIndex(7, 3), 2);
    EXPECT_EQ(listenIndex(-2, 3), 0);
    EXPECT_EQ(nextIndex(2, 3), 0);
    EXPECT_EQ(previousIndex(2, 3), 1);
    // Stepping back from 0 has to wrap explicitly, because -1 % 4 is -1 in C++, not 3.
    EXPECT_EQ(previousIndex(0, 4), 3);
    // The cursor counts from 0 and the text from 1.
    EXPECT_EQ(listenPosition(3, 4), QStringLiteral("4 of 4"));
    EXPECT_EQ(addVoiceCount(1), QStringLiteral("1 sample"));
    EXPECT_EQ(addVoiceCount(0), QStringLiteral("0 samples"));
    EXPECT_EQ(addVoiceExpiry(QString()), QStringLiteral("EXPIRES IN "));
    EXPECT_EQ(addVoiceExpiry(QStringLiteral("41h 12m")), QStringLiteral("EXPIRES IN 41H 12M"));
}
