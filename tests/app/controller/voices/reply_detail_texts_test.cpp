// The failure texts a reply carries inside its details, where the surfaces read them: a merge
// action's error, a held naming's error for each meeting and each copy, and a speaker
// correction's message. A raw answer the server passed on ("Request failed (404).", a bare
// error code) reaches none of them as it came: the one result every reply becomes words it.
#include <functional>
#include <gtest/gtest.h>

#include "models/voices/held_naming_receipt.h"
#include "speaker_review_fixture.h"

namespace {

const QString routeMissing = QStringLiteral(
    "This Kiv server does not offer this yet. Update the Kiv server from the Kiv Control panel, then try again.");
const QString noRecord = QStringLiteral("The Kiv server has no record of this. Refresh, then try again.");

class ReplyDetailTexts;

struct DetailCase {
    const char* surface;
    // A failure's text, where a bare error code is the server's too; a sentence reads a lone word
    // as a word (an accepted reply's "ok").
    bool failureText;
    // What the surface shows once the reply with the server's raw text in its details arrived.
    std::function<QString(ReplyDetailTexts&, const QString& raw)> shown;
};

void PrintTo(const DetailCase& c, std::ostream* out) { *out << c.surface; }

class ReplyDetailTexts : public SpeakerReviewFixture, public testing::WithParamInterface<DetailCase> {
public:
    using SpeakerReviewFixture::answer;
    using SpeakerReviewFixture::model;
    using SpeakerReviewFixture::openAndLoad;
    using SpeakerReviewFixture::review;
};

const DetailCase detailCases[] = {
    {"a merge action's error on the merged record's card", true,
     [](ReplyDetailTexts& test, const QString& raw) {
         test.model().mergeActions().loadMergeActions();
         test.answer("meeting-actions",
                     ScriptedHelperRunner::success(
                         {{"actions", JSONArray{JSONObject{{"id", "a_1"}, {"actionState", "failed"}, {"error", raw}}}}}));
         const QList<MergeAction> actions = test.model().mergeActions().mergeActions.get();
         return actions.isEmpty() ? QString() : actions.first().stateLine();
     }},
    {"a held naming's error for one meeting", true,
     [](ReplyDetailTexts&, const QString& raw) {
         const HelperResult result = ScriptedHelperRunner::success(
             {{"meetings", JSONArray{JSONObject{{"sessionId", "g2-1"}, {"status", "failed"}, {"error", raw}}}}});
         const HeldNamingReceipt receipt(result.response().details);
         return receipt.meetings.isEmpty() ? QString() : receipt.meetings.first().error.value_or(QString());
     }},
    {"a held naming's error for one copy of a meeting", true,
     [](ReplyDetailTexts&, const QString& raw) {
         const HelperResult result = ScriptedHelperRunner::success(
             {{"meetings",
               JSONArray{JSONObject{{"sessionId", "g2-1"},
                                    {"receipts", JSONArray{JSONObject{{"copy", "transcript"}, {"status", "failed"},
                                                                      {"error", raw}}}}}}}});
         const HeldNamingReceipt receipt(result.response().details);
         return receipt.meetings.isEmpty() ? QString() : receipt.meetings.first().copySummaries().join(" | ");
     }},
    {"a speaker correction's message", false,
     [](ReplyDetailTexts& test, const QString& raw) {
         test.openAndLoad(QStringLiteral("A"));
         test.review->previewRename(QStringLiteral("Ext 2"), QStringLiteral("Ada"), CorrectionScope::thisMeeting);
         test.answer("meeting-relabel",
                     ScriptedHelperRunner::success({{"state", "refused"}, {"result", JSONObject{{"message", raw}}}}));
         return test.review->pendingCorrection.get() ? test.review->pendingCorrection.get()->message : QString();
     }},
};

TEST_P(ReplyDetailTexts, theServersRawTextReachesTheSurfaceInTheUsersWords) {
    struct Raw {
        QString text;
        QString said;
        QString notSaid;
    };
    for (const Raw& raw : {Raw{"Request failed (404).", routeMissing, "Request failed"},
                           Raw{"meeting_not_found", noRecord, "meeting_not_found"}}) {
        if (!GetParam().failureText && raw.text == QLatin1String("meeting_not_found")) continue;
        destroyModel();
        const QString shown = GetParam().shown(*this, raw.text);
        EXPECT_TRUE(shown.contains(raw.said)) << shown.toStdString();
        EXPECT_FALSE(shown.contains(raw.notSaid)) << shown.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(EveryDetailText, ReplyDetailTexts, testing::ValuesIn(detailCases));

}  // namespace
