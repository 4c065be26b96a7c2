// Merge actions and undo previews: defaults and the direction they imply, the predicates that
// decide undo and retry, the state line, the diagnostics text and the preview's summary and caution.
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

#include "models/meetings/merge_action.h"
#include "support-app/printers.h"

namespace {

// Wrapping the text under "v" lets the decoder be tried on values of any kind, such as the null
// further down, which could not be a document root.
JSONValue mergeActionJson(const char* json) {
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray("{\"v\":") + json + "}");
    EXPECT_TRUE(document.isObject()) << json;
    return JSONValue::fromJson(document.object().value(QStringLiteral("v")));
}

MergeAction mergeActionOf(const char* json) {
    // A failed decode is reported with its JSON and replaced by a default action, so the
    // predicates and texts can still be called on the result.
    const std::optional<MergeAction> action = MergeAction::decode(mergeActionJson(json));
    EXPECT_TRUE(action) << json;
    return action.value_or(MergeAction());
}

TEST(MergeActionDecoding, aBareRowIsAnAppliedRevertibleMerge) {
    // The row holds just an id, so the direction, state and headline checked here are the
    // decoder's defaults. A missing state counts as applied, which is what makes the action
    // revertible.
    const MergeAction action = mergeActionOf(R"({"id":"a_1"})");
    EXPECT_EQ(action.direction, "apply");
    EXPECT_TRUE(action.isRevertible());
    EXPECT_EQ(action.stateLine(), "Applied");
    EXPECT_EQ(action.headline(), "Merged automatically: G2 + Fireflies");
    // The time is appended exactly as it stands in the reply, with no locale or zone applied.
    EXPECT_EQ(mergeActionOf(R"({"id":"a_1","at":"2026-03-05 10:00"})").stateLine(), "Applied 2026-03-05 10:00");
    for (const char* json : {R"({"id":""})", R"({"id":3})", "[]", "null"})
        EXPECT_FALSE(MergeAction::decode(mergeActionJson(json))) << json;
}

TEST(MergeActionPredicates, byStateTierAndDirection) {
    struct Case {
        const char* json;
        // The flags in a case stand in the order in which the loop below checks them: revertible,
        // failed, pending, undoing, retryable.
        bool revertible, failed, pending, undoing, retryable;
        const char* retryLabel;
        const char* headline;
    };
    // Pending and retryable are separate questions. A waiting undo ("revert_pending") is pending
    // and can be retried, with the label "Check on it", while a merge that is still "pending"
    // cannot. "reverted" and "revert_pending" imply the undo direction although the row names
    // none; the failed row states its direction itself. In the last case an empty direction gives
    // the same result as a missing one, so the state decides there too.
    for (const Case& c : {
             // This row has no state, so it counts as applied, yet the tier "legacy_applied" alone
             // keeps it from being revertible. Further down, the split with the same tier shows
             // that the kind decides the headline before the tier does.
             Case{R"({"id":"a","tier":"legacy_applied"})", false, false, false, false, false, "Try the merge again",
                  "Merged by your Kiv pipeline"},
             Case{R"({"id":"a","actionState":"revert_pending"})", false, false, true, true, true, "Check on it",
                  "Merged automatically: G2 + Fireflies"},
             Case{R"({"id":"a","actionState":"reverted"})", false, false, false, true, false, "Try the undo again",
                  "Merged automatically: G2 + Fireflies"},
             Case{R"({"id":"a","actionState":"failed","direction":"revert"})", false, true, false, true, true,
                  "Try the undo again", "Merged automatically: G2 + Fireflies"},
             Case{R"({"id":"a","actionState":"pending","tier":"accepted_suggestion"})", false, false, true, false,
                  false, "Try the merge again", "Merged from your suggestion"},
             Case{R"({"id":"a","kind":"split","tier":"legacy_applied"})", false, false, false, false, false,
                  "Try the merge again", "Split from a longer recording"},
             Case{R"({"id":"a","actionState":"reverted","direction":""})", false, false, false, true, false,
                  "Try the undo again", "Merged automatically: G2 + Fireflies"},
         }) {
        const MergeAction action = mergeActionOf(c.json);
        EXPECT_EQ(action.isRevertible(), c.revertible) << c.json;
        EXPECT_EQ(action.isFailed(), c.failed) << c.json;
        EXPECT_EQ(action.isPending(), c.pending) << c.json;
        EXPECT_EQ(action.isUndoing(), c.undoing) << c.json;
        EXPECT_EQ(action.isRetryable(), c.retryable) << c.json;
        EXPECT_EQ(action.retryLabel(), QString::fromUtf8(c.retryLabel)) << c.json;
        EXPECT_EQ(action.headline(), QString::fromUtf8(c.headline)) << c.json;
    }
}

TEST(MergeActionTexts, stateLineOfAFailure) {
    // The direction chooses the wording of a failure and the error text follows a colon. The next
    // check has neither, so it gets the plain merge sentence.
    EXPECT_EQ(mergeActionOf(R"({"id":"a","actionState":"failed","direction":"revert","error":"timeout"})").stateLine(),
              "Undo failed: timeout");
    EXPECT_EQ(mergeActionOf(R"({"id":"a","actionState":"failed"})").stateLine(), "This merge did not finish");
    // The two waiting states have different lines: an undo waits for the sync, while a merge is
    // still finishing.
    EXPECT_EQ(mergeActionOf(R"({"id":"a","actionState":"revert_pending"})").stateLine(),
              "Undo waiting for the meeting sync");
    EXPECT_EQ(mergeActionOf(R"({"id":"a","actionState":"pending"})").stateLine(), "Still finishing");
    EXPECT_EQ(mergeActionOf(R"({"id":"a","actionState":"reverted"})").stateLine(), "Undone");
}

TEST(MergeActionTexts, diagnosticsListTheFactsThatAreThere) {
    // The row mixes values that give a line with values that do not. The 4 in "outputs" is not
    // text and is dropped, 2.7 attempts become 2 and 12.9 ms become 12. Within "diagnostics", a
    // null signal, an empty stderr and the key "other" leave no line, but timedOut is printed
    // although it is false, since false is still a fact.
    const MergeAction action = mergeActionOf(
        R"({"id":"a_1","attempts":2.7,"error":"boom","sessionIds":["g1","g2"],"firefliesIds":["f1"],
            "outputs":["/m/one.md",4,"/m/two.md"],"legacyParentPath":"/p",
            "diagnostics":{"code":1,"timedOut":false,"signal":null,"stderr":"","elapsedMs":12.9,"other":"x"}})");
    EXPECT_EQ(action.outputs, (QStringList{"/m/one.md", "/m/two.md"}));
    // The first six lines come from defaults, except for the id. The lines from the "diagnostics"
    // object follow last, after the action's own facts.
    EXPECT_EQ(action.diagnostics(), "action a_1\nkind merge\ntier auto\nstate applied\ndirection apply\nmode imports\n"
                                    "attempts 2\nerror boom\ng2 g1, g2\nfireflies f1\noutputs /m/one.md, /m/two.md\n"
                                    "pipeline parent /p\ncode 1\ntimedOut false\nelapsedMs 12");
    // Zero attempts are left out like a missing error, so just the six basic lines remain, without
    // a trailing newline.
    EXPECT_EQ(mergeActionOf(R"({"id":"a_1","attempts":0})").diagnostics(),
              "action a_1\nkind merge\ntier auto\nstate applied\ndirection apply\nmode imports");
}

TEST(MergeActionTexts, diagnosticLinesKeepTheKeyOrderAndTheWholeStandardError) {
    // The keys are deliberately out of order here, because the lines must come in a fixed order of
    // their own, from code to stderr. The code may be text, "E1", as well as a number.
    const JSONValue diagnostics = mergeActionJson(
        R"({"stderr":"line one\nline two","decisionInvalid":true,"spawnError":"ENOENT","signal":"SIGTERM","code":"E1"})");
    // The line break within stderr stays inside one list element: five elements come back although
    // the last one spans two lines of text.
    EXPECT_EQ(MergeAction::diagnosticLinesOf(diagnostics.objectValue()),
              (QStringList{"code E1", "signal SIGTERM", "spawnError ENOENT", "decisionInvalid true",
                           "stderr line one\nline two"}));
    // A null pointer stands for an action without diagnostics and gives an empty list.
    EXPECT_TRUE(MergeAction::diagnosticLinesOf(nullptr).isEmpty());
}

TEST(MergeRevertPreviewDecoding, needsAPreviewHash) {
    // A preview without a hash does not decode, whatever else it lists, and an empty hash counts
    // as none. The JSON value is kept in a local so that the object passed by reference outlives
    // the call.
    const JSONValue noHash = mergeActionJson(R"({"outputs":["a"]})");
    EXPECT_FALSE(MergeRevertPreview::decode(*noHash.objectValue(), QStringLiteral("a_1")));
    const JSONValue emptyHash = mergeActionJson(R"({"previewHash":""})");
    EXPECT_FALSE(MergeRevertPreview::decode(*emptyHash.objectValue(), QStringLiteral("a_1")));
}

TEST(MergeRevertPreviewTexts, summaryAndCaution) {
    struct Case {
        const char* json;
        const char* actionId;
        const char* summary;
        // The caution is optional so that "nothing to warn about" is a missing value and not an
        // empty sentence.
        std::optional<QString> caution;
    };
    // The action id passed to decode, not the JSON, tells the two summaries apart. An empty id
    // means undoing everything and counts "actions", where a missing list counts as 0; with "a_1"
    // the summary counts "outputs". The caution has one sentence for edited outputs and one for
    // missing ones, and each picks its own singular or plural: 1 edited and 3 missing give "1
    // record changed" and "3 records are already gone".
    for (const Case& c : {
             Case{R"({"previewHash":"h","actions":["a","b"]})", "", "Undo 2 merges.", std::nullopt},
             Case{R"({"previewHash":"h","actions":["a"]})", "", "Undo 1 merge.", std::nullopt},
             Case{R"({"previewHash":"h"})", "", "Undo 0 merges.", std::nullopt},
             Case{R"({"previewHash":"h","outputs":["o"],"editedOutputs":["o"],"missingOutputs":["x","y","z"]})", "a_1",
                  "Removes 1 merged record.",
                  QStringLiteral("1 record changed since Kiv wrote it and is copied aside, not lost. 3 records are "
                                 "already gone.")},
             Case{R"({"previewHash":"h","outputs":["o","p"],"editedOutputs":["o","p"],"missingOutputs":["x"]})",
                  "a_1", "Removes 2 merged records.",
                  QStringLiteral("2 records changed since Kiv wrote them and are copied aside, not lost. 1 record is "
                                 "already gone.")},
         }) {
        const JSONValue details = mergeActionJson(c.json);
        const std::optional<MergeRevertPreview> preview =
            MergeRevertPreview::decode(*details.objectValue(), QString::fromUtf8(c.actionId));
        // The checks below dereference the preview, so a failed decode has to stop the test here;
        // the remaining cases are then not run.
        ASSERT_TRUE(preview) << c.json;
        EXPECT_EQ(preview->isAll(), QString::fromUtf8(c.actionId).isEmpty());
        EXPECT_EQ(preview->summary(), QString::fromUtf8(c.summary)) << c.json;
        EXPECT_EQ(preview->caution(), c.caution) << c.json;
    }
}

}  // namespace
