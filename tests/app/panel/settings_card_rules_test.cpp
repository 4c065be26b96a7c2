// The rules of the domains draft, the utilities rows, the doctor symbols and the launcher's chip
// marks, as tables over drafts and status fixtures.
#include <gtest/gtest.h>

#include "panel/settings/domains_draft.h"
#include "panel/widgets/settings_card_marks.h"
#include "panel/settings/utilities_rows.h"
#include "support-app/printers.h"
#include "support-app/supported_status.h"

namespace {

using namespace utilities_rows;

// The rows are checked twice: namesToSave() gives the list to send, and canSave() tells whether
// the button may send it. The two must agree, or Save could send an empty list.
TEST(DomainsDraftTest, saveTrimsWhiteSpaceAndLineBreaksAndNeedsANameLeft) {
    struct Case {
        QStringList draft;
        QStringList names;
    };
    // Trimming covers Unicode white space too, such as the no-break space U+00A0 and the
    // separators U+2028 and U+2029. Only the ends are trimmed: "a b" keeps its blank. Duplicates
    // and differences of case are kept, so {"a b", "a b", "A b"} is saved as three names.
    const Case cases[] = {
        {{" work ", "", "home"}, {"work", "home"}},
        {{}, {}},
        {{" \t", "\u00A0"}, {}},
        {{"\n", "\r\n", "\u2028"}, {}},
        {{"a b", "a b", "A b"}, {"a b", "a b", "A b"}},
        {{"\u0085x\u2029"}, {"x"}},
    };
    for (const Case& entry : cases) {
        EXPECT_EQ(domains_draft::namesToSave(entry.draft), entry.names) << entry.draft.join('|').toStdString();
        // With a false second argument, one name left after trimming is enough. With a true one
        // the answer is no for every draft, including those with names.
        EXPECT_EQ(domains_draft::canSave(entry.draft, false), !entry.names.isEmpty());
        EXPECT_FALSE(domains_draft::canSave(entry.draft, true));
    }
}

// A position the draft does not have leaves it unchanged, so a late click on a row already removed
// does no harm. With three rows, removing position 3 and replacing position 5 both return the
// draft as it was, and position 0 has nothing above it to move past.
TEST(DomainsDraftTest, rowEditsActOnPositionsTheDraftStillHas) {
    const QStringList draft{"a", "b", "c"};
    EXPECT_EQ(domains_draft::movedUp(draft, 1), (QStringList{"b", "a", "c"}));
    EXPECT_EQ(domains_draft::movedUp(draft, 0), draft);
    EXPECT_EQ(domains_draft::removed(draft, 2), (QStringList{"a", "b"}));
    EXPECT_EQ(domains_draft::removed(draft, 3), draft);
    EXPECT_EQ(domains_draft::replaced(draft, 1, "x"), (QStringList{"a", "x", "c"}));
    EXPECT_EQ(domains_draft::replaced(draft, 5, "x"), draft);
}

// The base for most tests here. The requested tier must be set: the same status without it gets
// TranscriptionBlock::updateNote, as the maintenance test shows at its end.
ServerStatus installedStatus() {
    ServerStatus status = support_app::everySwitchableFeatureSupported();
    status.installed = true;
    status.runtimeState = QStringLiteral("managedHealthy");
    status.transcriptionRequestedTier = QStringLiteral("balanced");
    return status;
}

QStringList titles(const QList<SwitchRow>& rows) {
    QStringList result;
    for (const SwitchRow& row : rows) result << row.title;
    return result;
}

// Reads the switches on both sides of the local model row in the order they are listed, so an
// expected list also fixes the order. The loop goes over pointers to the two lists, which avoids
// copying them.
QStringList enabledTitles(const FeatureRows& rows) {
    QStringList result;
    for (const auto* list : {&rows.switchesBeforeLocalModel, &rows.switchesAfterLocalModel})
        for (const SwitchRow& row : *list)
            if (row.applyEnabled) result << row.title;
    return result;
}

// With nothing supported or installed, one switch is still listed but cannot be applied. A row can
// thus be shown and disabled at once, which is why titles() and enabledTitles() are checked apart.
TEST(UtilitiesRowsTest, atTheDefaultsOnlyTheClaudeSessionsRowShowsAndNothingApplies) {
    const ServerStatus defaults;
    const FeatureRows rows = featureRows(defaults, SettingsDrafts{}, {}, {});
    EXPECT_EQ(titles(rows.switchesBeforeLocalModel), QStringList{"Show Claude sessions"});
    EXPECT_TRUE(rows.switchesAfterLocalModel.isEmpty());
    EXPECT_FALSE(rows.localModel);
    EXPECT_TRUE(enabledTitles(rows).isEmpty());
    EXPECT_EQ(transcriptionBlock(defaults), TranscriptionBlock::none);

    // Creating the folders is still shown here, with a help text that says what to choose first,
    // while the Whisper repair is not shown at all.
    const MaintenanceRows maintenance = maintenanceRows(defaults);
    EXPECT_FALSE(maintenance.repairManagedEnabled);
    EXPECT_FALSE(maintenance.repairWhisperShown);
    EXPECT_FALSE(maintenance.foldersEnabled);
    EXPECT_EQ(maintenance.workFolderHelp, "Install the managed server or choose Manage in place first");
    EXPECT_TRUE(maintenance.createFoldersShown);
    EXPECT_EQ(maintenance.createFoldersHelp, "Choose a Work Folder or Meetings Library first");
    EXPECT_FALSE(maintenance.locationLine);
    EXPECT_FALSE(maintenance.copyTokenEnabled);
}

TEST(UtilitiesRowsTest, activeWorkAndUploadsHoldBackTheirApplyButtons) {
    struct Case {
        const char* name;
        std::function<void(ServerStatus&)> setUp;
        QStringList enabled;
        bool clearStranded;
    };
    // The full list in display order. The cases below either name a subset or filter this list, so
    // a new switch has to be added here at its place.
    const QStringList all{"Background jobs",        "Meeting Turbo preview", "Show Claude sessions",
                          "Continue agent threads", "Reliable video uploads (beta)", "Idle GPU HQ",
                          "Adaptive audio cleanup"};
    // A live session leaves just the two switches that do not touch the work in progress. An
    // upload, receiving or finalising, holds back the video switch alone: the pattern keeps the
    // titles that do not start with "Reliable". Clearing stranded uploads is offered while one is
    // receiving but not while one is finalising.
    const Case cases[] = {
        {"idle", [](ServerStatus&) {}, all, false},
        {"one live session", [](ServerStatus& s) { s.activeTranscriptionSessions = 1; },
         {"Show Claude sessions", "Reliable video uploads (beta)"}, false},
        {"one upload finalising", [](ServerStatus& s) { s.videoUploadV2Finalizing = 1; },
         QStringList(all).filter(QRegularExpression("^(?!Reliable)")), false},
        {"one upload receiving", [](ServerStatus& s) { s.videoUploadV2Receiving = 1; },
         QStringList(all).filter(QRegularExpression("^(?!Reliable)")), true},
        {"in place", [](ServerStatus& s) { s.installed = false; s.runtimeState = "managedInPlace"; }, all, false},
        {"legacy foreground", [](ServerStatus& s) { s.runtimeState = "legacyForeground"; }, all, false},
    };
    for (const Case& entry : cases) {
        // A new status for each case, so that what one setUp changes does not reach the next.
        ServerStatus status = installedStatus();
        entry.setUp(status);
        const FeatureRows rows = featureRows(status, SettingsDrafts{}, {}, {});
        EXPECT_EQ(enabledTitles(rows), entry.enabled) << entry.name;
        EXPECT_EQ(rows.clearStrandedShown, entry.clearStranded) << entry.name;
        // The transcription choice stays open in each of these cases, even during the live session
        // that holds back most switches.
        EXPECT_TRUE(rows.transcriptionApplyEnabled) << entry.name;
    }
}

TEST(UtilitiesRowsTest, theLocalModelRowListsAConfiguredTagTheDaemonLacks) {
    ServerStatus status = installedStatus();
    // With no tag configured, none selected and none pulled, the row is absent even though the
    // daemon's state is known.
    EXPECT_FALSE(featureRows(status, {}, {}, "daemon_down").localModel) << "nothing to show";
    status.ollamaConfiguredModel = QStringLiteral("mistral:7b");
    SettingsDrafts drafts;
    drafts.selectedOllamaModel = QStringLiteral("mistral:7b");
    // The configured tag is missing from the pulled list, yet gets an entry marked "(not pulled)".
    // Without it the user could not see which model is in force.
    FeatureRows rows = featureRows(status, drafts, {"llama3:8b"}, "daemon_down");
    ASSERT_TRUE(rows.localModel);
    EXPECT_EQ(rows.localModel->entries,
              (QList<LocalModelEntry>{{"Automatic (newest pull)", ""}, {"llama3:8b", "llama3:8b"},
                                      {"mistral:7b (not pulled)", "mistral:7b"}}));
    EXPECT_FALSE(rows.localModel->applyEnabled) << "the pinned tag is already applied";
    EXPECT_TRUE(rows.localModel->explanation.startsWith("Ollama is not running"));
    // An empty selection means Automatic. It differs from the configured mistral:7b, so there is
    // now something to apply.
    drafts.selectedOllamaModel.clear();
    rows = featureRows(status, drafts, {"llama3:8b", "mistral:7b"}, "ready");
    EXPECT_TRUE(rows.localModel->applyEnabled);
    // Automatic and the two pulled tags make three. The configured tag is now among the pulled
    // ones and must not be listed a second time.
    EXPECT_EQ(rows.localModel->entries.size(), 3);
    EXPECT_TRUE(rows.localModel->explanation.startsWith("Automatic follows"));
}

TEST(UtilitiesRowsTest, maintenanceRulesFollowOwnershipAndContext) {
    ServerStatus status = installedStatus();
    // A foreground server rules out the repair but not the folder buttons, so the two follow
    // separate rules.
    status.runtimeState = QStringLiteral("legacyForeground");
    EXPECT_FALSE(maintenanceRows(status).repairManagedEnabled);
    EXPECT_TRUE(maintenanceRows(status).foldersEnabled);
    status.runtimeState = QStringLiteral("managedHealthy");
    // The flag alone blocks the repair, although the state is healthy. Clearing it two lines on
    // shows that nothing else was in the way.
    status.ownerConflict = true;
    EXPECT_FALSE(maintenanceRows(status).repairManagedEnabled);
    status.ownerConflict = false;
    EXPECT_TRUE(maintenanceRows(status).repairManagedEnabled);

    // The Whisper repair needs a verified managed server and something wrong with Whisper. Ready
    // with a closed circuit hides it, an open circuit shows it even though whisperReady stays
    // true, and losing verified ownership hides it again.
    status.managedContract = true;
    status.ownershipVerified = true;
    status.whisperReady = true;
    EXPECT_FALSE(maintenanceRows(status).repairWhisperShown);
    status.whisperCircuitOpen = true;
    EXPECT_TRUE(maintenanceRows(status).repairWhisperShown);
    status.ownershipVerified = false;
    EXPECT_FALSE(maintenanceRows(status).repairWhisperShown);

    // A suggested root fills the help text but creates nothing, so the create row stays until a
    // resolved root is set further down.
    status.contextSuggestedRoot = QStringLiteral("/Users/mara/Kiv");
    EXPECT_EQ(maintenanceRows(status).createFoldersHelp, "Creates memory/ and threads/ in /Users/mara/Kiv");
    status.contextFilesDirectory = QStringLiteral("/notes");
    EXPECT_EQ(maintenanceRows(status).locationLine, "Notes: /notes");
    // The scripts directory takes the place of the notes in the line, although the notes directory
    // is still set. An empty string counts as set: the line reads "Bridge: " with nothing after
    // it, and does not fall back to the notes.
    status.contextScriptsDirectory = QStringLiteral("");
    EXPECT_EQ(maintenanceRows(status).locationLine, "Bridge: ");
    status.contextResolvedRoot = QStringLiteral("/Users/mara/Kiv");
    EXPECT_FALSE(maintenanceRows(status).createFoldersShown);
    // Ownership is unverified by now as well, so this shows that the token stays locked in such a
    // status, not which of the two facts locks it.
    status.runtimeState = QStringLiteral("managedDegraded");
    EXPECT_FALSE(maintenanceRows(status).copyTokenEnabled);

    ServerStatus noTier = installedStatus();
    noTier.transcriptionRequestedTier.reset();
    EXPECT_EQ(transcriptionBlock(noTier), TranscriptionBlock::updateNote);
}

TEST(SettingsCardMarksTest, doctorStatesAndChipMarks) {
    EXPECT_EQ(doctorStateIcon("ok").symbol, "checkmark.circle.fill");
    EXPECT_EQ(doctorStateIcon("error").tone, PanelTone::red);
    // The match is exact, so "OK" in capitals counts as an unknown word. What is not recognised
    // gets the warning sign and never the check mark.
    for (const char* other : {"warning", "OK", "unknown"})
        EXPECT_EQ(doctorStateIcon(other).symbol, "exclamationmark.triangle.fill") << other;

    // The badge is cut at two digits: 99 is shown as it is and 100 becomes "99+". The accessible
    // text keeps the exact number, so a screen reader says 100.
    EXPECT_EQ(activityChipMark(99, true).badge, "99");
    EXPECT_EQ(activityChipMark(100, false).badge, "99+");
    EXPECT_EQ(activityChipMark(100, false).badgeAccessible, "100 need you");
    EXPECT_FALSE(activityChipMark(5, true).dot) << "a number hides the dot";
    // The dot needs two things: something new and no number. With neither a number nor anything
    // new, the chip has no mark.
    EXPECT_TRUE(activityChipMark(std::nullopt, true).dot);
    EXPECT_FALSE(activityChipMark(std::nullopt, false).badge);
}

}  // namespace
