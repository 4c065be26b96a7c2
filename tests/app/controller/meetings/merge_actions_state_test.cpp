// Merge actions and their undo: one preview slot that keeps its action id, the apply that sends
// the preview's hash, a failed apply that keeps the preview, the reloads in order, the undo-all
// check and diagnostics through the clipboard.
#include <gtest/gtest.h>

#include "app/controller/controller_fixture.h"
#include "support-app/printers.h"

namespace {

// Checks how MergeActionsState undoes merges in two steps: a dry run returns a hash that fills the
// preview slot, and the apply takes its target and hash from that slot. After an apply, successful
// or not, the lists are read again one after another, and the busy flag drops only with the last
// answer. The engine status and the opened meeting belong to other states of the same model, so
// some tests load those first. The constant is a stand-alone hash of 64 characters that replies
// hand out and requests must return unchanged.
const QString mergeHash = QString(64, QLatin1Char('a'));

HelperResult mergeReply(const JSONObject& details, const QString& message = QStringLiteral("Actions ready")) {
    return ScriptedHelperRunner::success(details, message);
}

// The default state is applied, the one in which a merge can still be undone.
JSONObject mergeActionRow(const QString& id, const QString& state = QStringLiteral("applied")) {
    return {{"id", id}, {"actionState", state}};
}

class MergeUndo : public ControllerFixture {
protected:
    MergeActionsState& merges() { return model().mergeActions(); }
    // The row is marked as the product of a merge and names action a_1; through that id
    // mergeAction finds the matching entry in the list of actions.
    LibraryMeeting mergedRow() {
        return *LibraryMeeting::decode(JSONObject{{"filename", "m.md"}, {"month", "2026-03"},
                                                  {"derivedKind", "merge"}, {"actionId", "a_1"}});
    }
};

TEST_F(MergeUndo, thePreviewKeepsItsActionAndTheApplySendsItsHashThenReloadsInOrder) {
    // With a meeting open, the reloads after the apply include its detail. The call count is taken
    // afterwards, so the indexes below do not depend on what opening sent.
    model().libraryMeetingDetail().openLibraryMeeting(mergedRow());
    const qsizetype before = helper.callCount();
    merges().previewMergeRevert(QStringLiteral("a_1"));
    EXPECT_TRUE(merges().mergeRevertBusy.get());
    EXPECT_EQ(helper.request(before).arguments, (QStringList{"meeting-action-revert", "--id", "a_1", "--dry-run"}));
    EXPECT_EQ(helper.request(before).timeoutSeconds, 120.0);
    answer(QStringLiteral("meeting-action-revert"),
           mergeReply({{"routeState", "preview"}, {"previewHash", mergeHash}, {"outputs", JSONArray{"/m/m.md"}}},
                      QStringLiteral("Undo preview")));
    ASSERT_TRUE(merges().mergeRevertPreview.get());
    // The reply names no action, so the id is the one that was passed to the preview.
    EXPECT_EQ(merges().mergeRevertPreview.get()->actionId, "a_1");
    EXPECT_FALSE(merges().mergeRevertBusy.get());

    // The apply takes no arguments: both the id and the hash it sends come from the preview slot.
    merges().applyMergeRevert();
    const qsizetype apply = helper.callCount() - 1;
    EXPECT_EQ(helper.request(apply).arguments,
              (QStringList{"meeting-action-revert", "--id", "a_1", "--preview-hash", mergeHash}));
    EXPECT_EQ(helper.request(apply).timeoutSeconds, 300.0);
    answer(QStringLiteral("meeting-action-revert"), mergeReply({{"routeState", "ready"}}, QStringLiteral("Undone")));
    EXPECT_EQ(merges().mergeRevertNote.get(), "Undone");
    // A successful apply empties the slot at once, before any of the reloads has been answered.
    EXPECT_FALSE(merges().mergeRevertPreview.get());
    // Each answer releases the next read, so another order would find no waiting call.
    answer(QStringLiteral("meeting-actions"), mergeReply({{"actions", JSONArray{}}}));
    answer(QStringLiteral("meeting-engine-status"), mergeReply({}));
    answer(QStringLiteral("meeting-library-detail"), mergeReply({}));
    EXPECT_TRUE(merges().mergeRevertBusy.get()) << "the month's list is still to come";
    answer(QStringLiteral("meetings-library"), mergeReply({}));
    EXPECT_FALSE(merges().mergeRevertBusy.get());
    EXPECT_EQ(subcommands().mid(apply), (QStringList{"meeting-action-revert", "meeting-actions", "meeting-engine-status",
                                                     "meeting-library-detail", "meetings-library"}));
}

TEST_F(MergeUndo, aFailedApplyKeepsThePreviewAndStillReloads) {
    merges().previewRevertAllMerges();
    EXPECT_EQ(helper.request(0).arguments, (QStringList{"meeting-actions-revert-all", "--dry-run"}));
    // The reply carries neither a routeState nor an action id. The hash is enough for a preview,
    // and without an id it stands for all merges.
    answer(QStringLiteral("meeting-actions-revert-all"), mergeReply({{"previewHash", mergeHash}}));
    ASSERT_TRUE(merges().mergeRevertPreview.get());
    EXPECT_TRUE(merges().mergeRevertPreview.get()->isAll());

    merges().applyMergeRevert();
    EXPECT_EQ(helper.request(1).arguments, (QStringList{"meeting-actions-revert-all", "--preview-hash", mergeHash}));
    // The note shows the timeout's own text and the preview stays, hash included, so the same undo
    // can be applied again.
    answer(QStringLiteral("meeting-actions-revert-all"), HelperClientError::timedOut());
    EXPECT_EQ(merges().mergeRevertNote.get(), HelperClientError::timedOut().errorDescription());
    EXPECT_TRUE(merges().mergeRevertPreview.get());
    // A failed read does not break the chain: the status and the month's list still follow. No
    // meeting is open, so there is no detail read.
    answer(QStringLiteral("meeting-actions"), refusal(QStringLiteral("Server stopped")));
    answer(QStringLiteral("meeting-engine-status"), refusal(QStringLiteral("Server stopped")));
    answer(QStringLiteral("meetings-library"), mergeReply({}));
    EXPECT_EQ(subcommands(), (QStringList{"meeting-actions-revert-all", "meeting-actions-revert-all", "meeting-actions",
                                          "meeting-engine-status", "meetings-library"}));
    EXPECT_FALSE(merges().mergeRevertBusy.get());
}

TEST_F(MergeUndo, aPreviewThatIsRefusedOrHasNoHashLeavesNoPreview) {
    struct Case {
        JSONObject details;
        QString message;
    };
    // The first case has a good hash but is refused; the second is a preview with an empty hash.
    // In both, the reply's message becomes the note and the slot stays empty.
    for (const Case& c : {Case{{{"routeState", "refused"}, {"previewHash", mergeHash}}, "Nothing to undo"},
                          Case{{{"routeState", "preview"}, {"previewHash", ""}}, "Undo preview"}}) {
        merges().previewMergeRevert(QStringLiteral("a_1"));
        answer(QStringLiteral("meeting-action-revert"), mergeReply(c.details, c.message));
        EXPECT_FALSE(merges().mergeRevertPreview.get());
        EXPECT_EQ(merges().mergeRevertNote.get(), c.message);
    }
    const qsizetype calls = helper.callCount();
    // Without a preview the apply returns without sending anything, and it must not leave the busy
    // flag up.
    merges().applyMergeRevert();
    EXPECT_EQ(helper.callCount(), calls);
    EXPECT_FALSE(merges().mergeRevertBusy.get());
}

TEST_F(MergeUndo, theActionOfAMeetingComesFromTheListAndASingleLoadReplacesItsEntry) {
    EXPECT_FALSE(merges().mergeAction(mergedRow()));
    merges().loadMergeActions();
    EXPECT_EQ(helper.request(0).arguments, (QStringList{"meeting-actions", "--limit", "100"}));
    // The entry with an empty id is dropped, which leaves a_1 and a_2.
    answer(QStringLiteral("meeting-actions"),
           mergeReply({{"actions", JSONArray{mergeActionRow("a_1"), JSONObject{{"id", ""}}, mergeActionRow("a_2")}}}));
    ASSERT_TRUE(merges().mergeAction(mergedRow()));
    // Neither call sends a request: a_1 is already in the list, and an empty id names no action.
    // The count therefore stays at the one list read.
    merges().loadMergeAction(QStringLiteral("a_1"));
    merges().loadMergeAction(QString());
    EXPECT_EQ(helper.callCount(), 1);

    // The retry's reply carries the updated action. The old a_1 is removed and the new one goes to
    // the end, so the list becomes a_2, a_1 and still has two entries.
    merges().retryMergeAction(*merges().mergeAction(mergedRow()));
    answer(QStringLiteral("meeting-action-retry"),
           mergeReply({{"routeState", "ready"}, {"action", mergeActionRow("a_1", "pending")}},
                      QStringLiteral("Merge queued again")));
    EXPECT_EQ(merges().mergeRevertNote.get(), "Merge queued again");
    EXPECT_EQ(merges().mergeActions->last().id, "a_1");
    EXPECT_EQ(merges().mergeActions->last().actionState, "pending");
    EXPECT_EQ(merges().mergeActions->size(), 2);
}

TEST_F(MergeUndo, undoAllNeedsTheRouteAndSomethingMerged) {
    EXPECT_FALSE(merges().canRevertAllMerges());
    merges().loadMergeActions();
    // Neither a failed nor a reverted action is a merge still in place, so there is nothing to
    // undo.
    answer(QStringLiteral("meeting-actions"),
           mergeReply({{"actions", JSONArray{mergeActionRow("a_1", "failed"), mergeActionRow("a_2", "reverted")}}}));
    EXPECT_FALSE(merges().canRevertAllMerges());
    model().meetingEngine().loadMeetingEngineStatus();
    // The list is unchanged; the status alone reports that merges remain, and that is enough.
    answer(QStringLiteral("meeting-engine-status"), mergeReply({{"mergesRemainApplied", JSONValue(true)}}));
    EXPECT_TRUE(merges().canRevertAllMerges());
    model().meetingEngine().loadMeetingEngineStatus();
    // The status counts 4 applied merges, but an absent route rules the undo out whatever the
    // count says.
    answer(QStringLiteral("meeting-engine-status"),
           mergeReply({{"routeState", "route_absent"}, {"counts", JSONObject{{"applied", JSONValue(4)}}}}));
    EXPECT_FALSE(merges().canRevertAllMerges());
}

TEST_F(MergeUndo, diagnosticsGoThroughTheClipboard) {
    merges().loadMergeActions();
    answer(QStringLiteral("meeting-actions"), mergeReply({{"actions", JSONArray{mergeActionRow("a_1", "failed")}}}));
    merges().copyMergeDiagnostics(merges().mergeActions->first());
    ASSERT_EQ(desktop.clipboard.copies.size(), 1);
    // The copied text must equal what the action itself produces, so this test does not fix the
    // wording of the diagnostics.
    EXPECT_EQ(desktop.clipboard.copies.first(), merges().mergeActions->first().diagnostics());
    EXPECT_EQ(merges().mergeRevertNote.get(), "Diagnostics copied.");
}

}  // namespace
