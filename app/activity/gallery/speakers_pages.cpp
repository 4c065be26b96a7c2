/*
 * Builds the speaker review's drawn pieces for the gallery from one invented meeting. The meeting
 * is written as JSON and goes through the same decoder as a review would, and the result feeds two
 * ribbons, one at rest and one hovered. A grid of confidence ramps follows below them. The whole
 * column is built by a function handed to appearancePair, so no widget is shared between
 * appearances.
 */
#include "activity/gallery/speakers_pages.h"

#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <memory>

#include "activity/speakers/confidence_ramp.h"
#include "activity/speakers/turn_ribbon.h"
#include "design/gallery/gallery_support.h"

namespace {

// A 40-minute meeting: two named voices, a candidate, an unattributed voice and a guest heard
// once, with a pause in the middle that no run covers.
SpeakerReview gallerySampleReview() {
    // Times are in milliseconds. Each run starts where the one before ended, except for the pause
    // from 960'000 to 1'200'000, and the last ends at 2'400'000, the duration given below. Change
    // one and the other has to follow.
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
    // The segment count is one per 12 seconds: a run of 240'000 ms gets 20. Every run's length
    // divides evenly.
    for (const auto& run : runs)
        timeline.append(JSONObject{{"speaker", run.speaker},
                                   {"startMs", JSONValue(run.startMs)},
                                   {"endMs", JSONValue(run.endMs)},
                                   {"segments", JSONValue((run.endMs - run.startMs) / 12'000)}});
    // Labels repeat the speakers of the runs letter for letter. Linus is the candidate, Ext 3 the
    // unattributed voice and Ext 7 the guest with a single run.
    const JSONArray voices{
        JSONObject{{"label", "Ada Lovelace"}},
        JSONObject{{"label", "Grace Hopper"}},
        JSONObject{{"label", "Linus"}, {"nameAsserted", JSONValue(false)}},
        JSONObject{{"label", "Ext 3"}, {"reliability", "unattributed"}, {"nameAsserted", JSONValue(false)}},
        JSONObject{{"label", "Ext 7"}},
    };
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
    // Kept apart from the first ribbon's state, so hovering one leaves the other at rest.
    auto hovered = std::make_shared<std::optional<SpeakerTimelineSpan>>();
    layout->addWidget(gallery::caption(QStringLiteral("Turn ribbon · at rest")));
    layout->addWidget(new TurnRibbon(gallerySampleReview(),
                                     {[resting] { return *resting; }, [resting](auto span) { *resting = span; }}));
    layout->addWidget(gallery::caption(QStringLiteral("Turn ribbon · pointer over a slice of Grace Hopper")));
    auto* pointed = new TurnRibbon(gallerySampleReview(),
                                   {[hovered] { return *hovered; }, [hovered](auto span) { *hovered = span; }});
    // No layout has run yet, so the ribbon is given the column's width by hand before the hover is
    // sent to it.
    pointed->resize(560, pointed->heightForWidth(560));
    pointed->pointerEnteredColumn(30);
    layout->addWidget(pointed);

    layout->addWidget(gallery::caption(QStringLiteral("Confidence ramp · 0.82, 0.55, 0.05, no score, unreliable")));
    auto* ramps = new QGridLayout;
    ramps->setHorizontalSpacing(16);
    // In the caption's order. The last case has a score as well as the unreliable mark, unlike the
    // one before it, which has no score at all.
    const std::pair<std::optional<double>, bool> cases[] = {
        {0.82, false}, {0.55, false}, {0.05, false}, {std::nullopt, false}, {0.74, true}};
    int index = 0;
    for (const auto& [value, unreliable] : cases) {
        // Three ramps to a row: index 4 lands in row 1, column 1.
        ramps->addWidget(new ConfidenceRamp(value, unreliable), index / 3, index % 3);
        ++index;
    }
    // Column 3 holds no ramp and takes the spare width, keeping the others to the left.
    ramps->setColumnStretch(3, 1);
    layout->addLayout(ramps);
    return column;
}

}  // namespace

QWidget* gallerySpeakerRibbons() {
    return gallery::appearancePair([](KivAppearance) { return galleryRibbonColumn(); });
}
