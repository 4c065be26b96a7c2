// The way a user goes through import and merge in the Activity window (offscreen, scripted
// helper): open the import pane from the library's toolbar, save a key, import now, move on to
// the suggested merges, answer one, then open a merged meeting and undo its merge after the
// preview, with Back closing the panes.
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

#include "activity/activity_window.h"
#include "activity/meetings/library/meeting_detail_pane.h"
#include "activity/meetings/library/meeting_library_body.h"
#include "activity/meetings/meetings_feature.h"
#include "activity/meetings/merge/fireflies_key_card.h"
#include "activity/meetings/merge/import_pane.h"
#include "activity/meetings/merge/merged_record_card.h"
#include "activity/meetings/merge/suggestions_pane.h"
#include "app/controller/controller_fixture.h"
#include "design/buttons/kiv_button.h"
#include "design/cards/kiv_row_card.h"
#include "support-app/event_loop.h"
#include "support-app/printers.h"

namespace {

// The preview's answer carries this hash and the confirming call must send the same one back;
// sharing the constant ties the two checks together.
const QString walkHash = QString(64, QLatin1Char('d'));

// The message matters as much as the details: the models show it as their note, so the tests look
// for texts such as "Key saved" after an answer.
HelperResult walkReply(const JSONObject& details, const QString& message = QStringLiteral("ok")) {
    return ScriptedHelperRunner::success(details, message);
}

// Drives a real window with mouse and key events while the scripted helper answers its calls.
// Commands with an automatic reply are answered without further help; the others stay open until
// the test answers them, which lets it look at the state in between.
class MeetingImportWalk : public ControllerFixture {
protected:
    // Builds a window that has only the Meetings section and selects it. Both tests register their
    // first replies before calling this, as selecting the section can already start loads. The
    // reference is good until the next call, which replaces the window.
    ActivityWindow& window() {
        ActivityFeatures features;
        features.add(std::make_unique<MeetingsFeature>(model()));
        window_ = std::make_unique<ActivityWindow>(model(), std::move(features));
        window_->resize(920, 900);
        window_->show();
        window_->select(ActivitySection::meetings);
        processPendingEvents();
        return *window_;
    }
    // The shown button with this title anywhere in the window's content.
    KivButton* walkButton(const QString& title) { return mergeShownButton(window_->contentView(), title); }
    // Looks the button up again at each press, because moving on can put another view in the
    // window. A failed assertion here leaves only this helper and not the test that called it.
    void press(const QString& title) {
        KivButton* button = walkButton(title);
        ASSERT_NE(button, nullptr) << title.toStdString();
        ASSERT_TRUE(button->isEnabled()) << title.toStdString();
        QTest::mouseClick(button, Qt::LeftButton);
        processPendingEvents();
    }
    // One answer can lead to a further call whose own answer needs another turn of the event loop,
    // so a single turn would not be enough.
    void settle() {
        for (int turn = 0; turn < 5; ++turn) processPendingEvents();
    }

    // Declared in the derived fixture, so it is destroyed before the base fixture, whose model the
    // window uses.
    std::unique_ptr<ActivityWindow> window_;
};

}  // namespace

// The steps build on each other in one window. Before each step the replies it will need are
// registered, and a later reply for the same command stands in place of the earlier one; that is
// how the scripted server appears to change.
TEST_F(MeetingImportWalk, importSaveKeyImportAnswerASuggestionAndUndoAMergeAfterItsPreview) {
    // The actionId names the merge that made this record. The same id comes back in the list of
    // actions and in both undo calls.
    const JSONObject merged{{"filename", "merged.md"}, {"month", "2025-03"}, {"date", "2025-03-14"},
                            {"domain", "work"},      {"title", "Standup"},  {"derivedKind", "merge"},
                            {"actionId", "a_00000000000000a1"}};
    helper.replyAutomatically(QStringLiteral("meetings-library"),
                              walkReply({{"meetings", JSONArray{merged}}}));
    helper.replyAutomatically(QStringLiteral("meeting-recorders-detect"), walkReply({{"recorders", JSONArray{}}}));
    // Without a configured key Import now must be disabled, which is checked as soon as the pane
    // is open.
    helper.replyAutomatically(QStringLiteral("fireflies-key-status"), walkReply({{"configured", JSONValue(false)}}));
    helper.replyAutomatically(QStringLiteral("meeting-import-status"), walkReply({{"mode", "imports"}}));
    helper.replyAutomatically(QStringLiteral("meeting-engine-status"), walkReply({{"mode", "imports"}}));
    ActivityWindow& shown = window();
    settle();

    // Open import from the library's toolbar.
    press(QStringLiteral("Import meetings"));
    settle();
    ASSERT_EQ(shown.content().kind, ActivityContentKind::meetingImport);
    // The cast gives null for any other type of view, so the pointer is checked before the pane's
    // parts are used.
    auto* importPane = qobject_cast<MeetingImportPane*>(shown.contentView());
    ASSERT_NE(importPane, nullptr);
    EXPECT_FALSE(walkButton(QStringLiteral("Import now"))->isEnabled()) << "no key yet";

    // Save a key.
    helper.replyAutomatically(QStringLiteral("fireflies-key-set"), walkReply({}, QStringLiteral("Key saved")));
    // Registered before Save is pressed, so that a status read after the save finds the key
    // configured. The later press of Import now fails unless the button has become enabled.
    helper.replyAutomatically(QStringLiteral("fireflies-key-status"), walkReply({{"configured", JSONValue(true)}}));
    QTest::keyClicks(importPane->keyCard()->keyField(), QStringLiteral("ff_live_0123456789"));
    press(QStringLiteral("Save"));
    settle();
    // The typed key must not stay in the field once it is saved.
    EXPECT_TRUE(importPane->keyCard()->keyField()->text().isEmpty());
    EXPECT_EQ(model().meetingImport().firefliesKeyNote.get(), "Key saved");

    // Import now.
    helper.replyAutomatically(QStringLiteral("meeting-import-run"), walkReply({}, QStringLiteral("Import started")));
    helper.replyAutomatically(QStringLiteral("meeting-import-status"),
                              walkReply({{"mode", "imports"}, {"counts", JSONObject{{"imported", JSONValue(2)}}}}));
    press(QStringLiteral("Import now"));
    settle();
    // The first argument is the command itself. The test never chooses a window, so 30 is what the
    // pane sends by default.
    EXPECT_EQ(helper.request(latestCall(QStringLiteral("meeting-import-run"))).arguments,
              (QStringList{"meeting-import-run", "--window", "30"}));
    // The import reports through the same note as the key did, so its message replaces "Key
    // saved".
    EXPECT_EQ(model().meetingImport().firefliesKeyNote.get(), "Import started");

    // See suggested merges.
    const JSONObject suggestion{{"id", "s_00000000000000c1"},
                                {"kind", "merge"},
                                {"sides", JSONArray{JSONObject{{"kind", "g2"}, {"id", "g2-standup"}},
                                                    JSONObject{{"kind", "fireflies"}, {"id", "ff-01"}}}}};
    // The pane loads its list on opening, so the suggestion has to be ready before the button is
    // pressed.
    helper.replyAutomatically(QStringLiteral("meeting-suggestions"),
                              walkReply({{"suggestions", JSONArray{suggestion}}}, QStringLiteral("Suggestions ready")));
    helper.replyAutomatically(QStringLiteral("meeting-actions"), walkReply({{"actions", JSONArray{}}}));
    press(QStringLiteral("See suggested merges"));
    settle();
    ASSERT_EQ(shown.content().kind, ActivityContentKind::meetingSuggestions);
    auto* suggestionsPane = qobject_cast<MeetingSuggestionsPane*>(shown.contentView());
    ASSERT_NE(suggestionsPane, nullptr);
    EXPECT_EQ(suggestionsPane->contentName(), "list");

    // Answer one.
    helper.replyAutomatically(QStringLiteral("meeting-suggestion-accept"), walkReply({}, QStringLiteral("Merged")));
    // After the accept the list is read again and must come back empty; with the old reply the
    // answered suggestion would still be there.
    helper.replyAutomatically(QStringLiteral("meeting-suggestions"),
                              walkReply({{"suggestions", JSONArray{}}}, QStringLiteral("No suggestions")));
    press(QStringLiteral("Merge"));
    settle();
    EXPECT_EQ(helper.request(latestCall(QStringLiteral("meeting-suggestion-accept"))).arguments,
              (QStringList{"meeting-suggestion-accept", "--id", "s_00000000000000c1"}));
    // Asked of the same pane object as before the answer, so the pane has to change its content in
    // place and not be rebuilt.
    EXPECT_EQ(suggestionsPane->contentName(), "nothingToDecide");

    // Back closes the pane; the merged meeting opens with its card.
    shown.goBack();
    settle();
    // Leaving must also mark the suggestions route as inactive, not just take the pane off the
    // screen.
    EXPECT_FALSE(model().meetingSuggestions().meetingSuggestionsRouteActive());
    ASSERT_EQ(shown.content().kind, ActivityContentKind::sectionList);
    auto* body = shown.contentView()->findChild<MeetingLibraryBody*>();
    ASSERT_NE(body, nullptr);
    const QList<KivRowCard*> rows = body->content()->findChildren<KivRowCard*>();
    ASSERT_EQ(rows.size(), 1);
    // The list of actions was empty until now. The id given here equals the row's actionId, which
    // links the opened record to the merge that can be undone.
    helper.replyAutomatically(QStringLiteral("meeting-actions"),
                              walkReply({{"actions", JSONArray{JSONObject{{"id", "a_00000000000000a1"}}}}}));
    helper.replyAutomatically(QStringLiteral("meeting-library-detail"), walkReply({{"title", "Standup"}}));
    QTest::mouseClick(rows.first(), Qt::LeftButton, {}, rows.first()->rect().center());
    settle();
    ASSERT_EQ(shown.content().kind, ActivityContentKind::libraryDetail);
    auto* detail = qobject_cast<MeetingDetailPane*>(shown.contentView());
    ASSERT_NE(detail, nullptr);
    ASSERT_NE(detail->mergedRecordActions(), nullptr);

    // Undo the merge after its preview.
    press(QStringLiteral("Undo"));
    EXPECT_EQ(helper.request(latestCall(QStringLiteral("meeting-action-revert"))).arguments,
              (QStringList{"meeting-action-revert", "--id", "a_00000000000000a1", "--dry-run"}));
    answer(QStringLiteral("meeting-action-revert"),
           walkReply({{"routeState", "preview"}, {"previewHash", walkHash}, {"outputs", JSONArray{"/ops/merged.md"}}},
                     QStringLiteral("Undo preview")));
    settle();
    EXPECT_NE(walkButton(QStringLiteral("Cancel")), nullptr);
    // Confirming sends a second call for the same action, now with the preview's hash in place of
    // --dry-run, so the undo is bound to the preview the user saw.
    press(QStringLiteral("Undo it"));
    EXPECT_EQ(helper.request(latestCall(QStringLiteral("meeting-action-revert"))).arguments,
              (QStringList{"meeting-action-revert", "--id", "a_00000000000000a1", "--preview-hash", walkHash}));
    // Has to be in place before the revert is answered, so that a reload of the actions after it
    // finds this one reverted.
    helper.replyAutomatically(QStringLiteral("meeting-actions"),
                              walkReply({{"actions", JSONArray{JSONObject{{"id", "a_00000000000000a1"},
                                                                          {"actionState", "reverted"}}}}}));
    answer(QStringLiteral("meeting-action-revert"), walkReply({{"routeState", "ready"}}, QStringLiteral("Undone")));
    settle();
    EXPECT_EQ(model().mergeActions().mergeRevertNote.get(), "Undone");
    // The preview must be gone after the undo, or the pane would still ask the user to confirm it.
    EXPECT_FALSE(model().mergeActions().mergeRevertPreview.get());
    EXPECT_EQ(walkButton(QStringLiteral("Undo")), nullptr) << "an undone merge offers no undo";
}

TEST_F(MeetingImportWalk, aSourceLinkOpensTheMonthsRecordOfThatSourceAndAnEmptyRecordIsNoLink) {
    // This merge has no actionId and the list of actions is empty, yet its card must still show,
    // since the links to its sources do not depend on an undo.
    const JSONObject merged{{"filename", "merged.md"}, {"month", "2025-03"},  {"date", "2025-03-14"},
                            {"domain", "work"},      {"title", "Standup"}, {"derivedKind", "merge"}};
    // Its domain, month and filename make up the id work:2025-03:g2.md, the recordId that the
    // first source of the merged detail points to.
    const JSONObject original{{"filename", "g2.md"},  {"month", "2025-03"}, {"date", "2025-03-14"},
                              {"domain", "work"},     {"title", "Standup on the glasses"}};
    helper.replyAutomatically(QStringLiteral("meetings-library"),
                              walkReply({{"meetings", JSONArray{merged, original}}}));
    helper.replyAutomatically(QStringLiteral("meeting-engine-status"), walkReply({{"mode", "apply"}}));
    helper.replyAutomatically(QStringLiteral("meeting-actions"), walkReply({{"actions", JSONArray{}}}));
    helper.replyAutomatically(
        QStringLiteral("meeting-library-detail"),
        walkReply({{"title", "Standup"},
                   {"sources", JSONArray{JSONObject{{"kind", "g2"}, {"id", "g2-standup"}, {"recordId", "work:2025-03:g2.md"}},
                                         JSONObject{{"kind", "fireflies"}, {"id", "ff-01"}}}}}));
    ActivityWindow& shown = window();
    settle();
    auto* body = shown.contentView()->findChild<MeetingLibraryBody*>();
    ASSERT_NE(body, nullptr);
    const QList<KivRowCard*> rows = body->content()->findChildren<KivRowCard*>();
    ASSERT_EQ(rows.size(), 2);
    // The merged row is found by its exact title and not by its position. A match on the beginning
    // would not do, as the other title starts with "Standup" too.
    KivRowCard* mergedRow = nullptr;
    for (KivRowCard* row : rows)
        for (const QLabel* label : row->findChildren<QLabel*>())
            if (label->text() == QLatin1String("Standup")) mergedRow = row;
    ASSERT_NE(mergedRow, nullptr);
    QTest::mouseClick(mergedRow, Qt::LeftButton, {}, mergedRow->rect().center());
    settle();
    auto* detail = qobject_cast<MeetingDetailPane*>(shown.contentView());
    ASSERT_NE(detail, nullptr);
    ASSERT_NE(detail->mergedRecordActions(), nullptr);
    // A link is named after the source's recordId when it has one, and otherwise after its kind
    // and id. This source has no recordId, so there is nothing to open and the button is disabled.
    auto* fireflies = detail->findChild<QAbstractButton*>(QStringLiteral("mergedSourceLink:fireflies:ff-01"));
    ASSERT_NE(fireflies, nullptr);
    EXPECT_FALSE(fireflies->isEnabled());
    auto* glasses = detail->findChild<QAbstractButton*>(QStringLiteral("mergedSourceLink:work:2025-03:g2.md"));
    ASSERT_NE(glasses, nullptr);
    QTest::mouseClick(glasses, Qt::LeftButton);
    settle();
    // Both sides of the move are checked: the window state selects the original's id, and the
    // model has that row open, told apart from the merged one by its longer title.
    EXPECT_EQ(shown.windowState().selectedLibraryRecordID, QStringLiteral("work:2025-03:g2.md"));
    EXPECT_EQ(model().libraryMeetingDetail().openLibraryRow->value().title, "Standup on the glasses");
}
