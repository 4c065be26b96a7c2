// The drafts of the server's settings: what the panel's appearance copies from the status, and
// which drafts a change of the status overwrites.
#include <gtest/gtest.h>

#include "panel/state/settings_drafts.h"
#include "support-app/printers.h"

namespace {

// Statuses come from the decoder instead of being filled in by hand, so a test makes a setting
// unreported simply by leaving its JSON key out.
ServerStatus statusOf(const JSONObject& details) {
    return ServerStatus::decode(details);
}

// Every draft away from its initial value, so that a copy shows.
SettingsDrafts editedDrafts() {
    SettingsDrafts drafts;
    drafts.selectedTranscriptionTier = QStringLiteral("max");
    // This switch starts as true, so its edited value has to be false, the reverse of the switches
    // below.
    drafts.selectedBackgroundJobs = false;
    drafts.selectedMeetingPreview = true;
    drafts.selectedClaudeSessions = true;
    drafts.selectedVideoUploadV2 = true;
    drafts.selectedIdleMetalHq = true;
    drafts.selectedAdaptiveAudioCleanup = true;
    drafts.selectedThreadAttach = true;
    drafts.selectedOllamaModel = QStringLiteral("llama3:8b");
    return drafts;
}

// The appearance test below builds its expected result from a default-constructed SettingsDrafts,
// so a changed initial value also affects what that test compares against.
TEST(SettingsDraftsTest, startFromTheirInitialValues) {
    const SettingsDrafts drafts;
    EXPECT_EQ(drafts.selectedTranscriptionTier, "balanced");
    EXPECT_TRUE(drafts.selectedBackgroundJobs);
    EXPECT_FALSE(drafts.selectedMeetingPreview);
    EXPECT_EQ(drafts.selectedOllamaModel, "");
}

TEST(SettingsDraftsTest, onAppearanceEveryReportedValueIsCopied) {
    const ServerStatus status = statusOf({
        {"transcriptionRequestedTier", JSONValue("balanced")},
        {"backgroundJobsEnabled", JSONValue(true)},
        {"meetingPreviewEnabled", JSONValue(false)},
        {"claudeSessionsEnabled", JSONValue(false)},
        {"videoUploadV2Enabled", JSONValue(false)},
        {"idleMetalHqEnabled", JSONValue(false)},
        {"adaptiveAudioCleanupEnabled", JSONValue(false)},
        {"threadAttachEnabled", JSONValue(false)},
        {"ollamaConfiguredModel", JSONValue("qwen2.5:7b")},
    });
    // The status reports the initial value for the tier and each switch, so only the model has to
    // be set here. The input drafts all differ from these values, so a field that was not copied
    // would keep its edited value and break the equality.
    SettingsDrafts expected;
    expected.selectedOllamaModel = QStringLiteral("qwen2.5:7b");
    EXPECT_EQ(draftsOnAppearance(editedDrafts(), status), expected);
}

TEST(SettingsDraftsTest, onAppearanceUnreportedSwitchesKeepTheirDraftsButAnAbsentModelEmptiesIt) {
    SettingsDrafts expected = editedDrafts();
    // An empty status leaves the tier and the switches as edited, but the model follows the status
    // even when absent: "llama3:8b" becomes empty. Qt compares a null QString equal to an empty
    // one.
    expected.selectedOllamaModel = QString();
    EXPECT_EQ(draftsOnAppearance(editedDrafts(), ServerStatus{}), expected);
}

TEST(SettingsDraftsTest, onlyMaxAndBalancedReachTheTierDraft) {
    // The draft stands at "max" for the appearance and at "balanced" for the change, so that both
    // a copy and a refusal show.
    struct Case {
        // nullopt means the key is left out, which is a different input from a reported empty
        // string, although both must leave the draft as it was.
        std::optional<const char*> reported;
        const char* afterAppearance;
        const char* afterChange;
    };
    // The match is exact and case-sensitive. "Max" is refused, so the appearance leaves the draft
    // at "max" and the change leaves it at "balanced". For "max" the change column proves the
    // copy, for "balanced" the appearance column does, because there the draft starts at the other
    // value.
    const Case cases[] = {
        {"max", "max", "max"},   {"balanced", "balanced", "balanced"}, {"Max", "max", "balanced"},
        {"", "max", "balanced"}, {"turbo", "max", "balanced"},         {std::nullopt, "max", "balanced"},
    };
    for (const Case& c : cases) {
        JSONObject details;
        if (c.reported) details.insert("transcriptionRequestedTier", JSONValue(*c.reported));
        SettingsDrafts drafts;
        drafts.selectedTranscriptionTier = QStringLiteral("max");
        EXPECT_EQ(draftsOnAppearance(drafts, statusOf(details)).selectedTranscriptionTier, c.afterAppearance)
            << c.reported.value_or("absent");
        drafts.selectedTranscriptionTier = QStringLiteral("balanced");
        // "previous" equals none of the reported values in the table, so each row, the absent one
        // included, is a real change. A draft that stays at "balanced" is then due to the refused
        // value and not to an unchanged field.
        const ServerStatus before = statusOf({{"transcriptionRequestedTier", JSONValue("previous")}});
        EXPECT_EQ(draftsOnStatusChange(drafts, before, statusOf(details)).selectedTranscriptionTier, c.afterChange)
            << c.reported.value_or("absent");
    }
}

TEST(SettingsDraftsTest, aRefreshThatReportsTheSameSettingsLeavesAnEditAlone) {
    const ServerStatus status = statusOf({{"meetingPreviewEnabled", JSONValue(false)},
                                          {"backgroundJobsEnabled", JSONValue(true)},
                                          {"ollamaConfiguredModel", JSONValue("a:1")}});
    const SettingsDrafts edited = editedDrafts();
    // The two statuses differ in the running flag alone. The edited drafts disagree with all three
    // reported settings, for example a preview draft of true against a reported false, so copying
    // on any status difference instead of per field would show.
    ServerStatus sameSettings = status;
    sameSettings.running = true;
    EXPECT_EQ(draftsOnStatusChange(edited, status, sameSettings), edited);
}

TEST(SettingsDraftsTest, aChangedFieldOverwritesOnlyItsOwnDraft) {
    struct Case {
        const char* key;
        JSONValue before;
        JSONValue after;
        // Applied to a fresh set of edited drafts to give the expected result, so the comparison
        // also covers the drafts that must not move.
        std::function<void(SettingsDrafts&)> expectedChange;
    };
    // Each new value differs from the edited draft, otherwise an overwrite would not show. In the
    // model row the draft is "llama3:8b", neither the old "a:1" nor the new "b:2", so a changed
    // report replaces even a draft that had already departed from the old report.
    const Case cases[] = {
        {"backgroundJobsEnabled", JSONValue(false), JSONValue(true),
         [](SettingsDrafts& d) { d.selectedBackgroundJobs = true; }},
        {"meetingPreviewEnabled", JSONValue(true), JSONValue(false),
         [](SettingsDrafts& d) { d.selectedMeetingPreview = false; }},
        {"claudeSessionsEnabled", JSONValue(true), JSONValue(false),
         [](SettingsDrafts& d) { d.selectedClaudeSessions = false; }},
        {"videoUploadV2Enabled", JSONValue(true), JSONValue(false),
         [](SettingsDrafts& d) { d.selectedVideoUploadV2 = false; }},
        {"idleMetalHqEnabled", JSONValue(true), JSONValue(false),
         [](SettingsDrafts& d) { d.selectedIdleMetalHq = false; }},
        {"adaptiveAudioCleanupEnabled", JSONValue(true), JSONValue(false),
         [](SettingsDrafts& d) { d.selectedAdaptiveAudioCleanup = false; }},
        {"threadAttachEnabled", JSONValue(true), JSONValue(false),
         [](SettingsDrafts& d) { d.selectedThreadAttach = false; }},
        {"transcriptionRequestedTier", JSONValue("max"), JSONValue("balanced"),
         [](SettingsDrafts& d) { d.selectedTranscriptionTier = QStringLiteral("balanced"); }},
        {"ollamaConfiguredModel", JSONValue("a:1"), JSONValue("b:2"),
         [](SettingsDrafts& d) { d.selectedOllamaModel = QStringLiteral("b:2"); }},
        // A switch that stops being reported changed, but absent leaves the draft.
        {"meetingPreviewEnabled", JSONValue(true), JSONValue(), [](SettingsDrafts&) {}},
    };
    for (const Case& c : cases) {
        JSONObject before{{c.key, c.before}};
        JSONObject after;
        // A null in the table stands for an unreported setting, so the key is omitted from the
        // later status instead of being inserted with a null value.
        if (c.after.kind() != JSONValue::Kind::null) after.insert(c.key, c.after);
        SettingsDrafts expected = editedDrafts();
        c.expectedChange(expected);
        EXPECT_EQ(draftsOnStatusChange(editedDrafts(), statusOf(before), statusOf(after)), expected) << c.key;
    }
}

// The counterpart of the last row in the table above: a switch that disappears from the status
// keeps its draft, while a model that disappears clears it.
TEST(SettingsDraftsTest, aModelThatIsNoLongerReportedEmptiesItsDraftOnTheChange) {
    SettingsDrafts drafts = editedDrafts();
    drafts =
        draftsOnStatusChange(drafts, statusOf({{"ollamaConfiguredModel", JSONValue("llama3:8b")}}), ServerStatus{});
    EXPECT_EQ(drafts.selectedOllamaModel, "");
}

}  // namespace
