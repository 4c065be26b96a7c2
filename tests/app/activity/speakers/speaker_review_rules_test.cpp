// The speaker review pane's decisions as tables: which region shows, the header's figure lines and
// copy title, the timeline and write-up choices, a voice row's suggestions, new-name rule and
// texts, and the correction card's title, lines and buttons.
#include <gtest/gtest.h>

#include "activity/speakers/speaker_review_rules.h"
#include "support-app/printers.h"

namespace {

using Main = SpeakerReviewRegions::Main;
using Tone = SpeakerReviewFigure::Tone;
using LineStyle = CorrectionCardLine::Style;

// Feeds plain values to the review pane's rule functions and compares what they return, without
// opening a window. The small builders give a base review, correction or profile list, and most
// tests then change one field at a time on the same object. Later expectations therefore rest on
// every earlier assignment in that test, so moving or removing a step changes the cases after it.
// Tables are used where cases are independent, and each row prints its input on failure.
QList<VoiceProfileOption> reviewRulesProfiles(std::initializer_list<const char*> names) {
    QList<VoiceProfileOption> profiles;
    // Sample counts rise from 1 in list order, so {"Anna", "Bob"} get 1 and 2.
    qint64 samples = 1;
    for (const char* name : names) profiles.append(VoiceProfileOption{QString::fromUtf8(name), samples++});
    return profiles;
}

// Keeps the order of the profiles, so a comparison with the result checks the order of suggestions
// as well as their names.
QStringList reviewRulesNames(const QList<VoiceProfileOption>& profiles) {
    QStringList names;
    for (const VoiceProfileOption& profile : profiles) names.append(profile.name);
    return names;
}

// The base state has two voices that both count as named, and 40 segments. Tests that need an
// unnamed voice append one, which makes the voice total three or more.
SpeakerReview reviewRulesReview() {
    SpeakerReview review;
    review.sessionId = QStringLiteral("s");
    review.title = QStringLiteral("Standup");
    review.segments = 40;
    review.attributed = true;
    ReviewVoice named;
    named.label = QStringLiteral("Ada");
    review.voices = {named, named};
    return review;
}

// A plain rename: it has a target, is not refused and leaves the scope at its default, which the
// title test reads as "in this meeting". Surfaces stay unset, so the card starts with its message
// alone.
PendingCorrection reviewRulesCorrection() {
    PendingCorrection correction;
    correction.from = QStringLiteral("Ext 2");
    correction.to = QStringLiteral("Grace");
    correction.message = QStringLiteral("Renames Ext 2 to Grace in this meeting only.");
    return correction;
}

TEST(SpeakerReviewRegionsRule, loadingWinsThenTheReviewThenTheErrorAndTheBannerNeedsBoth) {
    const struct {
        bool loading, review, error;
        Main main;
        // The banner depends on the review and the error together, whatever the loading flag says:
        // row two expects it over the loading view, while row one has an error but no review and
        // expects none.
        bool banner;
    } cases[] = {
        {true, false, true, Main::loading, false}, {true, true, true, Main::loading, true},
        {true, true, false, Main::loading, false}, {false, false, true, Main::error, false},
        {false, false, false, Main::nothing, false}, {false, true, false, Main::review, false},
        {false, true, true, Main::review, true},
    };
    for (const auto& c : cases) {
        // The correction flag stays false through the whole table, so the rows test only the other
        // three inputs.
        const SpeakerReviewRegions regions = speakerReviewRegions(c.loading, c.review, c.error, false);
        EXPECT_EQ(regions.main, c.main) << c.loading << c.review << c.error;
        EXPECT_EQ(regions.banner, c.banner) << c.loading << c.review << c.error;
    }
    EXPECT_TRUE(speakerReviewRegions(true, false, false, true).correctionCard) << "the card shows over the loading view";
}

TEST(SpeakerReviewFiguresRule, namedShareUnnamedVoicesAndTalkTimeFollowTheirThresholds) {
    SpeakerReview review = reviewRulesReview();
    // 19 of 40 is 47.5 percent, just under half, and turns the line orange. The second half of the
    // test uses 20 of 40, exactly half, which is back to the secondary tone.
    review.assertedSegments = 19;
    // Identified time is 5949 of 10000 ms, or 59.49 percent, shown as 59. The later 6000 of 10000
    // is exactly 60 percent and brings no warning, so the limit itself counts as reliable.
    review.attributedSpeakingMs = 5949;
    review.unattributedSpeakingMs = 4051;
    ReviewVoice unnamed;
    unnamed.label = QStringLiteral("Ext 1");
    // The voice has a label, yet it counts as one that needs a name because of this reliability
    // value.
    unnamed.reliability = ReviewVoice::Reliability::unattributed;
    review.voices.append(unnamed);
    // The list comparison is ordered, so it also fixes the copied note in third place, between the
    // named share and the unnamed voices.
    EXPECT_EQ(speakerReviewFigures(review, QStringLiteral("Copied summary (1 KB)")),
              (QList<SpeakerReviewFigure>{{"40 segments · 3 voices", Tone::secondary},
                                          {"19 of 40 segments named", Tone::orange},
                                          {"Copied summary (1 KB)", Tone::green},
                                          {"1 voice still needs a name", Tone::amber},
                                          {"only 59% of the voice identified — shares unreliable", Tone::orange}}));

    review.assertedSegments = 20;
    // Two more copies make three unnamed voices out of five, which checks the plural wording
    // against the singular one above.
    review.voices.append(unnamed);
    review.voices.append(unnamed);
    review.attributedSpeakingMs = 6000;
    review.unattributedSpeakingMs = 4000;
    // The first case left the source unset and got no talk-time line; setting it adds one at the
    // end.
    review.speakingTimeSource = QStringLiteral("words");
    EXPECT_EQ(speakerReviewFigures(review, std::nullopt),
              (QList<SpeakerReviewFigure>{{"40 segments · 5 voices", Tone::secondary},
                                          {"20 of 40 segments named", Tone::secondary},
                                          {"3 voices still need names", Tone::amber},
                                          {"talk time from word timings", Tone::secondary}}));

    review.speakingTimeSource = QStringLiteral("chunks");
    // Only the last line is compared, since the change of source touches nothing else in the list.
    EXPECT_EQ(speakerReviewFigures(review, std::nullopt).last().text, "talk time from chunk estimates");
    // Everything else stays as it was, so the list shrinks from four lines to two through this
    // flag alone.
    review.attributed = false;
    EXPECT_EQ(speakerReviewFigures(review, std::nullopt).size(), 2) << "an unattributed review drops both lines";
    EXPECT_TRUE(speakerReviewFigures(std::nullopt, std::nullopt).isEmpty());
}

// The size is divided by 1024 and rounded down, then raised to at least 1. So 2047 gives 1, 2048
// gives 2, 3071 still gives 2, and 0 gives 1 rather than 0. The pairs sit on both sides of a
// boundary to catch rounding up.
TEST(SpeakerReviewHeaderRule, fullCopyTitleCountsWholeKibAndAtLeastOne) {
    const struct {
        qint64 chars;
        const char* title;
    } cases[] = {{0, "Full (1 KB)"},      {2047, "Full (1 KB)"},   {2048, "Full (2 KB)"},
                 {3071, "Full (2 KB)"},   {10239, "Full (9 KB)"},  {10240, "Full (10 KB)"}};
    for (const auto& c : cases) EXPECT_EQ(speakerReviewFullCopyTitle(c.chars), c.title) << c.chars;

    MeetingContent content;
    EXPECT_FALSE(speakerReviewShowsCopyButtons(std::nullopt));
    // The full text is set first and alone, to show that it cannot bring up the buttons without a
    // summary.
    content.clipboardFull = QStringLiteral("everything");
    EXPECT_FALSE(speakerReviewShowsCopyButtons(content)) << "no summary, no copy buttons";
    content.clipboardSummary = QStringLiteral("summary");
    EXPECT_TRUE(speakerReviewShowsCopyButtons(content));
    EXPECT_EQ(speakerReviewTitle(std::nullopt), "Speaker review");
    EXPECT_EQ(speakerReviewNextHelp(false), "No other meetings still need names");
}

TEST(SpeakerReviewTimelineRule, ribbonVersionNoteOrNothingAndTheUnidentifiedNote) {
    SpeakerReview review = reviewRulesReview();
    // An attributed review without any timeline span gets the version note in place of the ribbon.
    EXPECT_EQ(speakerTimelineRegion(review), SpeakerTimelineRegion::versionNote);
    EXPECT_FALSE(speakerShowsUnidentifiedNote(review));
    review.attributed = false;
    EXPECT_EQ(speakerTimelineRegion(review), SpeakerTimelineRegion::none);
    EXPECT_TRUE(speakerShowsUnidentifiedNote(review));
    // One span is enough for the ribbon even though the review is still unattributed, so the spans
    // are decisive before the attributed flag is looked at.
    review.timeline.append(SpeakerTimelineSpan{QStringLiteral("Ada"), 0, 1000, 1, 0});
    EXPECT_EQ(speakerTimelineRegion(review), SpeakerTimelineRegion::ribbon) << "with the note after it";
}

TEST(SpeakerReviewWriteUpRule, sectionsThenTheReasonThenTheNoWriteUpLineElseNothing) {
    using Kind = SpeakerWriteUp::Kind;
    // Without content the second argument decides: no reason shows nothing, and each known reason
    // key gets its own sentence.
    EXPECT_EQ(speakerWriteUp(std::nullopt, std::nullopt).kind, Kind::nothing);
    EXPECT_EQ(speakerWriteUp(std::nullopt, QStringLiteral("route_absent")).note,
              "The meeting write-up needs ziradez-ezoduv 6.21.28 or newer. Use Update Server in Settings.");
    EXPECT_EQ(speakerWriteUp(std::nullopt, QStringLiteral("error")).note, "The meeting write-up could not be loaded.");

    MeetingContent blank;
    // Only spaces and a line break, so the summary must be trimmed before it is judged; a plain
    // emptiness test would produce a blank section.
    blank.summary = QStringLiteral("  \n ");
    EXPECT_EQ(speakerWriteUp(blank, std::nullopt).kind, Kind::noWriteUp);
    EXPECT_EQ(speakerWriteUp(blank, std::nullopt).note, "No write-up saved for this meeting yet.");
    // With the same blank content, this flag turns the "no write-up" line into nothing at all.
    blank.scribeAvailable = true;
    EXPECT_EQ(speakerWriteUp(blank, std::nullopt).kind, Kind::nothing) << "no section and no divider";

    MeetingContent content;
    content.summary = QStringLiteral("We met.");
    // Blank topics must not leave a heading behind: the expected blocks go straight from the
    // summary to the action items.
    content.topics = QStringLiteral("   ");
    // The checkbox marker is replaced for display, so "- [ ] Ship it" becomes "• Ship it".
    content.actions = QStringLiteral("- [ ] Ship it");
    // An extra section follows the fixed ones, and its own title is put in capitals to match their
    // headings.
    content.extras = {{QStringLiteral("Risks"), QStringLiteral("None")}};
    // The flag tells whether the text still uses the removed name. Bob has it and is named in the
    // warning; Eve does not and is left out.
    content.removedNames = {{QStringLiteral("Bob"), true}, {QStringLiteral("Eve"), false}};
    const SpeakerWriteUp writeUp = speakerWriteUp(content, std::nullopt);
    EXPECT_EQ(writeUp.kind, Kind::sections);
    EXPECT_EQ(writeUp.blocks, (QList<SpeakerWriteUp::Block>{
                                  {"SUMMARY", "We met."}, {"ACTION ITEMS", "• Ship it"}, {"RISKS", "None"}}));
    EXPECT_EQ(writeUp.warning, "You removed \"Bob\" from this meeting. The write-up below was written before that and "
                               "still uses the name.");
}

TEST(SpeakerVoiceListRule, aDividerFollowsEveryRowButTheLast) {
    // The arguments are the row index and the row count, so a lone row is also the last one and
    // gets no divider.
    EXPECT_FALSE(speakerVoiceDividerAfter(0, 1));
    int dividers = 0;
    for (int index = 0; index < 3; ++index) dividers += speakerVoiceDividerAfter(index, 3) ? 1 : 0;
    // Three rows give dividers after rows 0 and 1 only.
    EXPECT_EQ(dividers, 2);
}

TEST(SpeakerNameSuggestionsRule, substringsInAnyCaseFirstFourAndNeverTheLabelItself) {
    // Five of the six names contain "ann" in some case, one more than the limit of four, so the
    // table can show what the cut removes.
    const QList<VoiceProfileOption> profiles =
        reviewRulesProfiles({"Anna", "Hannah", "Joanna", "ANNE", "Annika", "Bob"});
    // Typed text is trimmed, and blank text suggests nothing. The label is removed before the cut
    // to four: with "Anna" as label, Annika moves up into the fourth place. That removal is
    // case-sensitive, so the label "anna" leaves Anna in the list, although the search itself
    // ignores case.
    const struct {
        const char* typed;
        const char* label;
        QStringList names;
    } cases[] = {
        {"", "Ext 1", {}},
        {"  \t ", "Ext 1", {}},
        {"n", "Ext 1", {"Anna", "Hannah", "Joanna", "ANNE"}},
        {" ann\t", "Ext 1", {"Anna", "Hannah", "Joanna", "ANNE"}},
        {"ann", "Anna", {"Hannah", "Joanna", "ANNE", "Annika"}},
        {"ann", "anna", {"Anna", "Hannah", "Joanna", "ANNE"}},
        {"bo", "Ext 1", {"Bob"}},
        {"zed", "Ext 1", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(reviewRulesNames(speakerNameMatches(QString::fromUtf8(c.typed), QString::fromUtf8(c.label), profiles)),
                  c.names)
            << c.typed << " / " << c.label;
}

// A name may begin with hyphens: the helper reads a typed name as free text.
TEST(SpeakerNewNameRule, twoCharactersNotTheLabelAndNoKnownProfile) {
    const QList<VoiceProfileOption> profiles = reviewRulesProfiles({"Anna", "Bob"});
    // The name is trimmed before it is measured and returned. Length counts characters as the user
    // sees them, so "e" with a combining accent is one and is refused despite its two code points.
    // Profiles are matched in any case, so "ANNA" is refused, but the label must match exactly, so
    // "ext 1" may replace "Ext 1".
    const struct {
        const char* typed;
        std::optional<QString> name;
    } cases[] = {
        {"", std::nullopt},
        {"Z", std::nullopt},
        {"  Zoë  ", QStringLiteral("Zoë")},
        {"e\u0301", std::nullopt},  // one character as the user sees it
        {"ANNA", std::nullopt},
        {"Ext 1", std::nullopt},
        {"ext 1", QStringLiteral("ext 1")},
        {"--confirm", QStringLiteral("--confirm")},
        {"  --to", QStringLiteral("--to")},
        {"Mary-Jo", QStringLiteral("Mary-Jo")},
        {"\tGrace Hopper ", QStringLiteral("Grace Hopper")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(speakerTypedNewName(QString::fromUtf8(c.typed), QStringLiteral("Ext 1"), profiles), c.name) << c.typed;
    EXPECT_EQ(speakerTypedNewName(QStringLiteral("Grace"), QStringLiteral("Ext 1"), {}), "Grace")
        << "no profiles loaded still allows a new name";
}

TEST(SpeakerVoiceRowTextsRule, speakingTimeShareAndVoiceKindTexts) {
    // Milliseconds are rounded to whole seconds before minutes are split off: 187,400 becomes 187
    // s, or 3m 7s. The next case depends on that order, as 59,500 rounds to 60 s and must read 1m
    // 0s, not 0m 60s.
    EXPECT_EQ(speakerSpeakingTime(187'400), "· 3m 7s");
    EXPECT_EQ(speakerSpeakingTime(59'500), "· 1m 0s");
    EXPECT_EQ(speakerSpeakingTime(1'499), "· 0m 1s");
    // 0.125 is exact in binary, so this is a true half: 12.5 percent goes up to 13.
    EXPECT_EQ(speakerSharePercent(0.125), "· 13%");
    EXPECT_EQ(speakerSharePercent(0.42), "· 42%");

    ReviewVoice voice;
    voice.label = QStringLiteral("Grace");
    voice.speakingMs = 0;
    EXPECT_FALSE(speakerShowsSpeakingTime(voice));
    voice.speakingMs = 1000;
    EXPECT_TRUE(speakerShowsSpeakingTime(voice));
    // Speaking time is still 1000 here, so the missing text comes from the name alone.
    voice.nameAsserted = false;
    EXPECT_FALSE(speakerShowsSpeakingTime(voice)) << "an unasserted name shows no time";

    // The first button's title follows the reliability alone. The closest match needs an
    // unasserted name and a voice that is not unattributed, which is why the first row has none
    // although its name is unasserted.
    const struct {
        ReviewVoice::Reliability reliability;
        bool asserted;
        const char* first;
        bool closest;
    } kinds[] = {
        {ReviewVoice::Reliability::unattributed, false, "Name this voice", false},
        {ReviewVoice::Reliability::unreliable, false, "This is someone else", true},
        {ReviewVoice::Reliability::unreliable, true, "This is someone else", false},
        {ReviewVoice::Reliability::confident, false, "Actually someone else", true},
        {ReviewVoice::Reliability::weak, true, "Actually someone else", false},
    };
    for (const auto& kind : kinds) {
        voice.reliability = kind.reliability;
        voice.nameAsserted = kind.asserted;
        EXPECT_EQ(speakerFirstNamingTitle(voice), kind.first);
        EXPECT_EQ(speakerClosestMatch(voice).has_value(), kind.closest) << kind.first;
    }
    // The loop leaves the voice weak and asserted, so there is still no match to show until the
    // flag is cleared two lines below.
    voice.meanSimilarity = 0.5;
    EXPECT_EQ(speakerClosestMatch(voice), std::nullopt);
    voice.nameAsserted = false;
    EXPECT_EQ(speakerClosestMatch(voice), "Closest match: Grace (0.50)");

    // Two partners go in but the warning names only Ada, and 3.4 segments are shown as 3.
    voice.thrashesWith = {{QStringLiteral("Ada"), 3.4}, {QStringLiteral("Bob"), 9}};
    EXPECT_EQ(speakerSwapWarning(voice), "Swaps with Ada every 3 segments. Real turn-taking holds far longer, so a name "
                                         "here would be a guess.");
    SpeakerPhrase phrase;
    phrase.text = QStringLiteral("hello");
    // A phrase without a chunk index takes -1 in its key, which keeps it apart from a phrase of
    // chunk 0.
    EXPECT_EQ(speakerPhraseKey(QStringLiteral("Grace"), phrase), "Grace#-1");
    phrase.chunkIndex = 7;
    EXPECT_EQ(speakerPhraseKey(QStringLiteral("Grace"), phrase), "Grace#7");
    EXPECT_EQ(speakerPhraseQuote(phrase), "“hello”");
}

TEST(SpeakerVoiceRowControlsRule, readOnlyWinsThenTheOwnerHasNoneThenNamingFollowsTheLabel) {
    ReviewVoice voice;
    voice.label = QStringLiteral("Ada");
    // The last argument is the label of the voice being named, if any. Only the row with that
    // label shows the naming controls; with Bob being named, Ada's row stays idle.
    EXPECT_EQ(speakerRowControls(voice, true, std::nullopt), SpeakerRowControls::idle);
    EXPECT_EQ(speakerRowControls(voice, true, QStringLiteral("Ada")), SpeakerRowControls::naming);
    EXPECT_EQ(speakerRowControls(voice, true, QStringLiteral("Bob")), SpeakerRowControls::idle);
    EXPECT_EQ(speakerRowControls(voice, false, QStringLiteral("Ada")), SpeakerRowControls::readOnly);
    voice.isOwner = true;
    EXPECT_EQ(speakerRowControls(voice, true, std::nullopt), SpeakerRowControls::none);
    // The owner's row has no controls when editing is allowed, but in a read-only list it reads as
    // read-only like the others.
    EXPECT_EQ(speakerRowControls(voice, false, std::nullopt), SpeakerRowControls::readOnly);
}

TEST(CorrectionCardTitleRule, refusedRemovalEverywhereAndThisMeeting) {
    // Each step sets a condition that outranks the ones before it, so none of the earlier fields
    // has to be reset.
    PendingCorrection correction = reviewRulesCorrection();
    EXPECT_EQ(correctionTitle(correction), "Rename Ext 2 to Grace in this meeting?");
    correction.scope = CorrectionScope::everywhere;
    EXPECT_EQ(correctionTitle(correction), "Rename Ext 2 to Grace everywhere?");
    // The scope is still everywhere, yet without a target the title speaks of removal from this
    // meeting only.
    correction.to.reset();
    EXPECT_EQ(correctionTitle(correction), "Remove Ext 2 from this meeting?");
    correction.refused = true;
    EXPECT_EQ(correctionTitle(correction), "Not applied");
}

TEST(CorrectionCardLinesRule, eachLineUnderItsOwnCondition) {
    PendingCorrection correction = reviewRulesCorrection();
    EXPECT_EQ(correctionCardLines(correction),
              (QList<CorrectionCardLine>{{LineStyle::message, correction.message}}))
        << "no segments: no surfaces line";

    // The three numbers are segments, attendee entries and transcript lines. Zero parts are left
    // out, so this gives only "3 segment(s)".
    correction.surfaces = {3, 0, 0};
    correction.isNameAssignment = true;
    correction.createsProfile = true;
    correction.wouldRetract = 2;
    correction.untraceable = 1;
    correction.proseStale = true;
    correction.similarity = 0.5;
    // All conditions hold at once, which fixes the order of the eight lines. The 3 in the
    // name-assignment text comes from the segment count set above.
    EXPECT_EQ(correctionCardLines(correction),
              (QList<CorrectionCardLine>{
                  {LineStyle::message, correction.message},
                  {LineStyle::surfaces, "3 segment(s)"},
                  {LineStyle::prose, "This voice was never matched to anyone, so nothing has established it is one "
                                     "person. Saving labels all 3 of its segments Grace."},
                  {LineStyle::prose, "This name is not in voice profiles yet. Saving adds it so other segments in "
                                     "this meeting can use it."},
                  {LineStyle::prose, "Also removes 2 training sample(s) this meeting gave that profile, so the "
                                     "mistake stops reinforcing itself."},
                  {LineStyle::proseTertiary, "1 older sample(s) carry no meeting provenance and cannot be removed."},
                  {LineStyle::proseTertiary, "The summary still names the old speaker. It refers to people by first "
                                             "name, so it is left alone rather than risk rewriting a sentence about "
                                             "someone else."},
                  {LineStyle::similarity, "Voice similarity 0.50"}}));

    // Refusal alone takes the list from eight lines to five, as the other fields keep their
    // values.
    correction.refused = true;
    EXPECT_EQ(correctionCardLines(correction).size(), 5) << "a refusal keeps the message and lines 6 to 9";

    // The text puts transcript lines before the attendee list, unlike the order of the fields, and
    // gives no number for attendees: 1 here and 3 below read the same.
    EXPECT_EQ(correctionSurfacesLine({12, 1, 4}), "12 segment(s) · 4 transcript line(s) · attendee list");
    EXPECT_EQ(correctionSurfacesLine({12, 0, 4}), "12 segment(s) · 4 transcript line(s)");
    EXPECT_EQ(correctionSurfacesLine({2, 3, 0}), "2 segment(s) · attendee list");
}

TEST(CorrectionCardButtonsRule, saveOrApplyAnywayOrOkAloneAndTheSecondWaitsForItsOwnApply) {
    using Action = CorrectionCardButtons::Action;
    PendingCorrection correction = reviewRulesCorrection();
    // The first flag says that work is running, the second that it is the apply of this very
    // correction.
    CorrectionCardButtons buttons = correctionCardButtons(correction, false, false);
    EXPECT_EQ(buttons.first, Action::save);
    EXPECT_EQ(buttons.firstTitle, "Save");
    EXPECT_EQ(buttons.secondTitle, "Cancel");
    EXPECT_TRUE(buttons.firstEnabled && buttons.secondEnabled && !buttons.spinner);

    buttons = correctionCardButtons(correction, true, false);
    EXPECT_FALSE(buttons.firstEnabled) << "a preview runs";
    // Cancel stays usable during a preview; only the correction's own apply, tested next, locks
    // it.
    EXPECT_TRUE(buttons.secondEnabled);
    EXPECT_TRUE(buttons.spinner);
    buttons = correctionCardButtons(correction, true, true);
    EXPECT_FALSE(buttons.secondEnabled) << "this correction's apply runs";

    correction.refused = true;
    // Forcing matters only for a refused correction: it changes the first button to "Apply anyway"
    // while the second becomes "OK".
    correction.forceable = true;
    buttons = correctionCardButtons(correction, false, false);
    EXPECT_EQ(buttons.first, Action::applyAnyway);
    EXPECT_EQ(buttons.firstTitle, "Apply anyway");
    EXPECT_EQ(buttons.secondTitle, "OK");
    correction.forceable = false;
    buttons = correctionCardButtons(correction, false, false);
    // A refusal that cannot be forced has no first action at all, so only OK remains to close the
    // card.
    EXPECT_EQ(buttons.first, std::nullopt);
    EXPECT_EQ(buttons.secondTitle, "OK");
}

}  // namespace
