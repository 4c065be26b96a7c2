/*
 * Builds sample widgets for reviewing who spoke in a meeting, all from one invented timeline. The
 * timeline is decoded from JSON and goes two ways: straight into ribbons, which stand beside a set
 * of confidence ramps, or enriched with quotes and scores, put into a model and shown by a full
 * review pane. Everything a pane shows is in its model before the pane is constructed. The session
 * id "gallery" ties the review, its content, the window state and the pending correction together,
 * so it must change in all of them at once. The caller's vector owns the models and has to outlive
 * the panes that refer to them.
 */
#include "galleries/activity/speakers_pages.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <memory>

#include "galleries/activity/gallery_window_host.h"
#include "activity/speakers/confidence_ramp.h"
#include "activity/speakers/speaker_review_pane.h"
#include "activity/speakers/turn_ribbon.h"
#include "controller/controller_model.h"
#include "galleries/common/gallery_support.h"
#include "galleries/common/gallery_model.h"

namespace {

// A 40-minute meeting: two named voices, a candidate, an unattributed voice and a guest heard
// once, with a pause in the middle that no run covers.
SpeakerReview gallerySampleReview() {
    // Times are in milliseconds and the runs are in order without overlap. The pause is the gap
    // from 960'000 to 1'200'000, four minutes, and the last end equals the durationMs given below.
    const struct {
        const char* speaker;
        qint64 startMs;
        qint64 endMs;
    } runs[] = {{"Ada Lovelace", 0, 240'000},       {"Grace Hopper", 240'000, 420'000},
                {"Ada Lovelace", 420'000, 600'000}, {"Ext 3", 600'000, 780'000},
                {"Linus", 780'000, 960'000},        {"Grace Hopper", 1'200'000, 1'500'000},
                {"Ext 7", 1'500'000, 1'620'000},    {"Ada Lovelace", 1'620'000, 2'100'000},
                {"Grace Hopper", 2'100'000, 2'400'000}};
    JSONArray timeline;
    // Counts one segment for every 12 seconds of a run, so the opening 240'000 ms give 20.
    for (const auto& run : runs)
        timeline.append(JSONObject{{"speaker", run.speaker},
                                   {"startMs", JSONValue(run.startMs)},
                                   {"endMs", JSONValue(run.endMs)},
                                   {"segments", JSONValue((run.endMs - run.startMs) / 12'000)}});
    // Labels have to match the timeline's speakers exactly, as they are the link between a run and
    // its voice. Linus and Ext 3 have their names marked as not asserted.
    const JSONArray voices{
        JSONObject{{"label", "Ada Lovelace"}},
        JSONObject{{"label", "Grace Hopper"}},
        JSONObject{{"label", "Linus"}, {"nameAsserted", JSONValue(false)}},
        JSONObject{{"label", "Ext 3"}, {"reliability", "unattributed"}, {"nameAsserted", JSONValue(false)}},
        JSONObject{{"label", "Ext 7"}},
    };
    // The result is unwrapped without a check, so this JSON has to stay decodable when it is
    // edited.
    return SpeakerReview::decode(JSONObject{{"sessionId", "gallery"},
                                            {"durationMs", JSONValue(2'400'000)},
                                            {"timeline", timeline},
                                            {"voices", voices}})
        .value();
}

QWidget* galleryRibbonColumn() {
    auto* column = new QWidget;
    column->setFixedWidth(560);
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    // Each ribbon's binding holds its hovered run for as long as the ribbon lives.
    auto resting = std::make_shared<std::optional<SpeakerTimelineSpan>>();
    // Separate from resting, so the simulated pointer on the second ribbon leaves the first one at
    // rest.
    auto hovered = std::make_shared<std::optional<SpeakerTimelineSpan>>();
    layout->addWidget(gallery::caption(QStringLiteral("Turn ribbon · at rest")));
    layout->addWidget(new TurnRibbon(gallerySampleReview(),
                                     {[resting] { return *resting; }, [resting](auto span) { *resting = span; }}));
    layout->addWidget(gallery::caption(QStringLiteral("Turn ribbon · pointer over a slice of Grace Hopper")));
    auto* pointed = new TurnRibbon(gallerySampleReview(),
                                   {[hovered] { return *hovered; }, [hovered](auto span) { *hovered = span; }});
    // No layout has run yet, so the ribbon is given its width and matching height by hand before
    // the pointer is placed on it.
    pointed->resize(560, pointed->heightForWidth(560));
    pointed->pointerEnteredColumn(30);
    layout->addWidget(pointed);

    layout->addWidget(gallery::caption(QStringLiteral("Confidence ramp · 0.82, 0.55, 0.05, no score, unreliable")));
    auto* ramps = new QGridLayout;
    ramps->setHorizontalSpacing(16);
    const std::pair<std::optional<double>, bool> cases[] = {
        {0.82, false}, {0.55, false}, {0.05, false}, {std::nullopt, false}, {0.74, true}};
    int index = 0;
    for (const auto& [value, unreliable] : cases) {
        // Fills rows of three: the fifth case, index 4, lands in row 1, column 1.
        ramps->addWidget(new ConfidenceRamp(value, unreliable), index / 3, index % 3);
        ++index;
    }
    // Column 3 holds no ramp; it takes up the spare width, which keeps the ramps together on the
    // left.
    ramps->setColumnStretch(3, 1);
    layout->addLayout(ramps);
    return column;
}

// A window-sized frame around a review pane, standing in for the window that would host it.
class GalleryReviewFrame final : public QWidget {
public:
    // The session is selected in the host before the pane is created, so the pane starts out on
    // the sample meeting. The pane gets a reference to the host, which is why the frame keeps it
    // as a member.
    explicit GalleryReviewFrame(ControllerModel& model) : host_(model) {
        host_.windowState().selectedSpeakerSessionID = QStringLiteral("gallery");
        setFixedSize(760, 900);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(new SpeakerReviewPane(model, host_, this));
    }

private:
    GalleryWindowHost host_;
};

// The sample meeting with what a review knows of its voices: quotes, times, scores and reasons.
SpeakerReview galleryOpenReview() {
    SpeakerReview review = gallerySampleReview();
    review.title = QStringLiteral("Weekly standup");
    review.recordId = QStringLiteral("work:2025-03:standup.md");
    review.segments = 200;
    review.assertedSegments = 132;
    review.attributed = true;
    // Attributed and unattributed time add up to 2'400'000 ms, the whole length of the meeting.
    review.attributedSpeakingMs = 2'000'000;
    review.unattributedSpeakingMs = 400'000;
    review.speakingTimeSource = QStringLiteral("words");
    // The chunk is optional: a phrase without one names no piece of retained audio.
    const auto phrase = [](const char* text, qint64 atMs, std::optional<qint64> chunk) {
        SpeakerPhrase line;
        line.text = QString::fromUtf8(text);
        line.atMs = atMs;
        line.chunkIndex = chunk;
        return line;
    };
    // Voices are changed in place, matched by label. Each starts with 20 segments, which Ada and
    // Grace then replace; the two Ext voices match no branch and keep only that default.
    for (ReviewVoice& voice : review.voices) {
        voice.segments = 20;
        if (voice.label == QLatin1String("Ada Lovelace")) {
            voice.isOwner = true;
            voice.reliability = ReviewVoice::Reliability::confident;
            // The sum of Ada's three runs in the timeline: 240'000 + 180'000 + 480'000.
            voice.speakingMs = 900'000;
            voice.meanSimilarity = 0.82;
            voice.segments = 75;
            voice.phrases = {phrase("Let's keep the release on Thursday and move the pricing page after it.", 61'000, 1)};
        } else if (voice.label == QLatin1String("Grace Hopper")) {
            voice.speakingMs = 780'000;
            voice.meanSimilarity = 0.55;
            voice.segments = 57;
            voice.phrases = {phrase("The compiler change is ready for review.", 250'000, 4),
                             phrase("I'll pair with finance on Friday.", 1'210'000, std::nullopt)};
        } else if (voice.label == QLatin1String("Linus")) {
            voice.reliability = ReviewVoice::Reliability::unreliable;
            voice.meanSimilarity = 0.41;
            voice.assertionBlockers = {QStringLiteral("only 3 segments matched the profile")};
            voice.thrashesWith = {{QStringLiteral("Ext 3"), 2.6}};
            voice.phrases = {phrase("Patches welcome.", 790'000, 9)};
        }
    }
    return review;
}

// Loads the meeting into the model as an opened review, together with its summary and action
// items.
void galleryOpenReviewOn(ControllerModel& model) {
    model.speakerReview().lastReviewSession.set(QStringLiteral("gallery"));
    model.speakerReview().openReview.set(galleryOpenReview());
    // These are the chunk indexes named by the phrases above, so each of them has its audio;
    // Grace's line about finance names no chunk and matches none.
    model.voices().retainedAudioChunks.set({1, 4, 9});
    MeetingContent content;
    content.sessionId = QStringLiteral("gallery");
    content.summary = QStringLiteral("The release stays on Thursday; the pricing page follows it.");
    content.actions = QStringLiteral("- [ ] Grace: pair with finance\n- [x] Ada: book the room");
    content.clipboardSummary = QStringLiteral("Weekly standup");
    content.fullChars = 48'000;
    model.speakerReview().openContent.set(content);
}

// setUp runs after the common state, so a scene can add to it or override it, and before the frame
// exists, so the pane is built on the finished model.
QWidget* galleryReviewPane(KivAppearance appearance, GalleryModel& gallery, const std::function<void(ControllerModel&)>& setUp) {
    ControllerModel& model = gallery.model();
    model.core().status.set(ServerStatus::decode(GalleryModel::fixtureStatus()));
    galleryOpenReviewOn(model);
    setUp(model);
    return gallery::appearancePanel(appearance, new GalleryReviewFrame(model));
}

}  // namespace

QWidget* gallerySpeakerReviewPanes(std::vector<std::unique_ptr<GalleryModel>>& models) {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(24);
    // Light: a rename waiting for Save. Dark: the same with the error banner above it, and the
    // naming controls of the unattributed voice open.
    const auto pending = [](ControllerModel& model) {
        PendingCorrection correction;
        // Has to name a voice of the sample review; the dark scene opens its naming controls on
        // the same one.
        correction.from = QStringLiteral("Ext 3");
        correction.to = QStringLiteral("Margaret");
        correction.message = QStringLiteral("Renames Ext 3 to Margaret in this meeting only.");
        correction.surfaces = {14, 1, 9};
        correction.isNameAssignment = true;
        correction.createsProfile = true;
        correction.similarity = 0.47;
        correction.sessionId = QStringLiteral("gallery");
        model.speakerReview().pendingCorrection.set(correction);
    };
    const auto failing = [pending](ControllerModel& model) {
        // Starts from the light scene's state, so a change to the pending correction shows in both
        // panes.
        pending(model);
        model.reviewInbox().reviewError.set(
            QStringLiteral("This needs ziradez-ezoduv 6.21.18 or newer — use Update Server."));
        // Neither profile is called exactly "Margaret", in keeping with a correction that creates
        // a profile.
        model.voices().voiceProfilesList.set({{QStringLiteral("Margaret Hamilton"), 12}, {QStringLiteral("Mary"), 3}});
        model.speakerReview().namingVoice.set(QStringLiteral("Ext 3"));
    };
    // The vector holds pointers, so the model handed over here stays at its address when the
    // second one is appended.
    layout->addWidget(galleryReviewPane(KivAppearance::light,
                                        *models.emplace_back(std::make_unique<GalleryModel>()), pending));
    layout->addWidget(galleryReviewPane(KivAppearance::dark,
                                        *models.emplace_back(std::make_unique<GalleryModel>()), failing));
    return row;
}

QWidget* gallerySpeakerRibbons() {
    // The builder ignores the appearance and returns a new column on each call, with its own hover
    // state.
    return gallery::appearancePair([](KivAppearance) { return galleryRibbonColumn(); });
}
