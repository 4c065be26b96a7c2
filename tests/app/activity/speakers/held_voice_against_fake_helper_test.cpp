// The held-voice naming walked through the Activity window against the fake helper executable and
// the real helper client: name a group, preview, tick the listening acknowledgement, apply, open
// the result and undo its labels. Each step's reply is scripted before the step, as the server
// would answer it, and the runs' arguments are read back from the fake helper's log.
#include <QAbstractButton>
#include <QCheckBox>
#include <QJsonArray>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

#include "activity/activity_window.h"
#include "activity/speakers/held/held_result_sheet.h"
#include "activity/speakers/held/held_review_sheet.h"
#include "activity/speakers/held/held_voice_card.h"
#include "activity/speakers/speakers_feature.h"
#include "activity/speakers/speakers_section_body.h"
#include "app/controller/controller_fixture.h"
#include "controller/voices/held_voice_state.h"
#include "design/cards/kiv_confirm.h"
#include "helper_client/helper_client.h"
#include "support-app/event_loop.h"
#include "support-app/fake_helper.h"

namespace {

// Checks that what one helper reply carries comes back in later arguments: the preview's hash goes
// out with the apply, and the applied receipt's undo handle with the undo. The fixture scripts the
// opening replies, builds the controller on the client and shows the samples subview. Results
// arrive through the event loop, so the test alternates between clicking and waiting for a widget,
// a logged run or a model value. A reply has to be scripted before the click that asks for it.
const QString fakeWalkHash = QString(64, QLatin1Char('c'));
// Compared as an exact string with the --members argument. QJsonObject keeps its keys sorted, so
// chunkIndex comes before sessionId, and the compact form has no spaces.
const QString fakeWalkMembers = QStringLiteral(R"([{"chunkIndex":1,"sessionId":"m1"},{"chunkIndex":2,"sessionId":"m1"}])");

class HeldVoiceAgainstFakeHelper : public ControllerFixture {
protected:
    // The opening replies are scripted before the controller and window exist, so a request
    // started while those are built or shown already has its answer.
    HeldVoiceAgainstFakeHelper() {
        client_ = FakeHelper::client();
        const auto sample = [](int chunk) { return QJsonObject{{"sessionId", "m1"}, {"chunkIndex", chunk}}; };
        // Samples 1 and 2 of m1 are the ones fakeWalkMembers lists. The suggestion is Ada while
        // the walk types Grace, so the --name check tells typed text from suggested text.
        const QJsonArray group{QJsonObject{{"id", "g1"},
                                           {"members", QJsonArray{sample(1), sample(2)}},
                                           {"sessions", QJsonArray{"m1"}},
                                           {"suggestion", QJsonObject{{"name", "Ada"}, {"similarity", 0.9}}}}};
        fake_.script("voice-ext-audio", replying("Held audio ready", {{"state", "ready"}, {"sessions", QJsonArray{}}}));
        fake_.script("voice-held-groups", replying("Held groups ready", {{"state", "ready"},
                                                                         {"groups", group},
                                                                         {"loose", QJsonArray{}},
                                                                         {"samples", 2},
                                                                         {"embedded", 2},
                                                                         {"namingAvailable", true}}));
        fake_.script("voice-held-batches", replying("Naming history ready", {{"batches", QJsonArray{}}}));
        fake_.script("voice-directory", replying("Voices ready", {{"profiles", QJsonArray{}}}));
        controller_ = std::make_unique<ControllerModel>(services(*client_), false);
        ActivityFeatures features;
        features.add(std::make_unique<SpeakersFeature>(*controller_));
        window_ = std::make_unique<ActivityWindow>(*controller_, std::move(features));
        window_->resize(1000, 760);
        window_->show();
        window_->select(ActivitySection::speakers);
        processPendingEvents();
        window_->contentView()->findChild<SpeakersSectionBody*>()->chooseSubview(SpeakerSubview::samples);
    }

    static QJsonObject replying(const QString& message, const QJsonObject& details) {
        return {{"reply", FakeHelper::reply(true, message, details)}};
    }
    HeldVoiceState& held() { return controller_->heldVoices(); }
    // Looks the card up afresh on each call, so a widget rebuilt after a reply is still found.
    // Null means no card yet, or no child of this name and type in it.
    template <typename Widget = QAbstractButton>
    Widget* inCard(const QString& name) {
        auto* card = window_->contentView()->findChild<HeldVoiceCard*>();
        return card ? card->findChild<Widget*>(name) : nullptr;
    }
    // Waits for a widget the next reply brings.
    template <typename Widget = QAbstractButton>
    Widget* waitInCard(const QString& name) {
        Widget* found = nullptr;
        // The predicate stores what it finds, so the wait's own result can be ignored: after a
        // timeout the last lookup has left null, which the test asserts on.
        processEventsUntil([&] { return (found = inCard<Widget>(name)) != nullptr; }, 10'000);
        return found;
    }
    // The arguments of the latest run of `subcommand`, once the fake helper has logged it.
    QStringList argumentsOf(const QString& subcommand) const {
        QStringList latest;
        processEventsUntil(
            [&] {
                for (const QJsonObject& run : fake_.runs()) {
                    QStringList argv;
                    for (const QJsonValue& value : run.value("argv").toArray()) argv << value.toString();
                    const qsizetype at = argv.indexOf(subcommand);
                    // Later matches overwrite earlier ones, so the last logged run wins. Cutting
                    // at the subcommand drops whatever precedes it in argv. After a timeout the
                    // list stays empty and the caller's comparison fails.
                    if (at >= 0) latest = argv.mid(at);
                }
                return !latest.isEmpty();
            },
            10'000);
        return latest;
    }
    // A model that is not busy satisfies this at once, so the test asks after argumentsOf has seen
    // the run logged. False means the wait ran out.
    bool idle() { return processEventsUntil([&] { return !held().addVoiceBusy.get(); }, 10'000); }

    // Members are destroyed in reverse order: the window goes before the controller it was built
    // on, then the client, and the fake helper last.
    FakeHelper fake_;
    std::unique_ptr<HelperClient> client_;
    std::unique_ptr<ControllerModel> controller_;
    std::unique_ptr<ActivityWindow> window_;
};

TEST_F(HeldVoiceAgainstFakeHelper, NameAGroupPreviewTickApplyOpenTheResultAndUndo) {
    QAbstractButton* name = waitInCard(QStringLiteral("heldNameButton"));
    ASSERT_NE(name, nullptr);
    name->click();
    auto* field = waitInCard<QLineEdit>(QStringLiteral("heldNameField"));
    ASSERT_NE(field, nullptr);
    QTest::keyClicks(field, QStringLiteral("Grace"));

    // One minute ahead on the fixture's clock, not the system's. The cast to double below loses
    // nothing, as a millisecond stamp is far under 2^53.
    const qint64 expires = clock.now().toMSecsSinceEpoch() + 60'000;
    fake_.script("voice-held-preview",
                 replying("Naming receipt ready",
                          {{"kind", "preview"},
                           {"httpStatus", 200},
                           {"speaker", "Grace"},
                           {"previewHash", fakeWalkHash},
                           {"expiresAt", double(expires)},
                           {"requiresListening", true},
                           {"members", QJsonArray{QJsonObject{{"sessionId", "m1"}, {"chunkIndex", 1}, {"status", "ready"}},
                                                  QJsonObject{{"sessionId", "m1"}, {"chunkIndex", 2}, {"status", "ready"}}}},
                           {"meetings", QJsonArray{QJsonObject{{"sessionId", "m1"}, {"status", "ready"}, {"labelled", 2}}}}}));
    QAbstractButton* preview = inCard(QStringLiteral("heldPreviewButton"));
    ASSERT_NE(preview, nullptr);
    // A click on a disabled button does nothing, so without this check a disabled preview would
    // show up later as a missing run.
    ASSERT_TRUE(preview->isEnabled());
    preview->click();
    EXPECT_EQ(argumentsOf(QStringLiteral("voice-held-preview")),
              (QStringList{"voice-held-preview", "--name", "Grace", "--members", fakeWalkMembers}));
    ASSERT_TRUE(processEventsUntil([&] { return window_->heldNamingOverlayOpen(); }, 10'000));
    auto* review = window_->heldNamingOverlay()->findChild<HeldNamingReviewSheet*>();
    ASSERT_NE(review, nullptr);
    // Waited for separately from the overlay: the sheet can be open before its listening box
    // exists. The scripted requiresListening is what calls for the box.
    ASSERT_TRUE(processEventsUntil([&] { return review->listeningBox() != nullptr; }, 10'000));
    EXPECT_FALSE(review->applyButton()->isEnabled());
    review->listeningBox()->setChecked(true);
    processPendingEvents();
    ASSERT_TRUE(review->applyButton()->isEnabled());

    // The undo handle and batch id differ, so the later check can tell which one is sent:
    // --batch-id must carry u-4, not b-4.
    fake_.script("voice-held-apply", replying("Applied", {{"kind", "applied"},
                                                          {"speaker", "Grace"},
                                                          {"enrolled", 2},
                                                          {"undoHandle", "u-4"},
                                                          {"batchId", "b-4"}}));
    review->applyButton()->click();
    EXPECT_EQ(argumentsOf(QStringLiteral("voice-held-apply")),
              (QStringList{"voice-held-apply", "--name", "Grace", "--members", fakeWalkMembers, "--preview-hash",
                           fakeWalkHash, "--confirm", "--listened"}));
    ASSERT_TRUE(idle());
    ASSERT_TRUE(processEventsUntil([&] { return !window_->heldNamingOverlayOpen(); }, 10'000));

    QAbstractButton* result = waitInCard(QStringLiteral("heldResultButton"));
    ASSERT_NE(result, nullptr);
    result->click();
    ASSERT_TRUE(processEventsUntil([&] { return window_->heldNamingOverlayOpen(); }, 10'000));
    auto* sheet = window_->heldNamingOverlay()->findChild<HeldNamingResultSheet*>();
    ASSERT_NE(sheet, nullptr);
    ASSERT_NE(sheet->undoButton(), nullptr);

    fake_.script("voice-held-undo", replying("Labels restored", {{"kind", "undone"}, {"batchId", "b-4"}}));
    sheet->undoButton()->click();
    ASSERT_NE(sheet->confirmation(), nullptr);
    // The confirming button is found by its visible text. If that text changes nothing is clicked,
    // and the argument check below fails on an empty list.
    for (QAbstractButton* button : sheet->confirmation()->buttons())
        if (button->text() == QStringLiteral("Undo labels")) button->click();
    EXPECT_EQ(argumentsOf(QStringLiteral("voice-held-undo")), (QStringList{"voice-held-undo", "--batch-id", "u-4", "--confirm"}));
    ASSERT_TRUE(idle());
    // The applied receipt may still be stored when the busy flag drops, so the wait looks for the
    // kind itself and not just for a receipt.
    ASSERT_TRUE(processEventsUntil(
        [&] {
            const std::optional<HeldNamingReceipt>& shown = held().heldNamingResult.get();
            return shown && shown->kind == QStringLiteral("undone");
        },
        10'000));
}

}  // namespace
