// Times what the speaker review does with the reply of a long meeting, beside the JSON parse of the
// same bytes alone, medians of alternating runs in one process: a 3-hour meeting's
// meeting-speakers reply (a turn every 4 s, 12 voices with their typical lines) read from its bytes
// as the app does (the reply model, then the review), with the ribbon's speaker order, its slices
// at 1,000 pt and every slice's tint, against QJsonDocument's parse of the bytes (target: at most
// 3 times the parse).
// usage: kiv-speakers-bench [RUNS]   (default: the environment's RUNS, else 15)
#include <QByteArray>
#include <QJsonDocument>
#include <QString>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <utility>
#include <vector>

#include "activity/speakers/turn_ribbon_layout.h"
#include "alternating_medians.h"
#include "bench_report.h"
#include "models/json/helper_response.h"
#include "models/voices/speaker_review.h"

namespace {

constexpr qint64 meetingMs = 3LL * 60 * 60 * 1000;
constexpr qint64 turnMs = 4000;
constexpr int voiceCount = 12;
constexpr int phrasesPerVoice = 20;
constexpr double target = 3.0;

QByteArray voiceLabel(int voice) {
    // Some voices are named, the rest keep the server's labels.
    return voice < 7 ? "Speaker Name " + QByteArray::number(voice) : "Ext " + QByteArray::number(voice);
}

QByteArray speakersReply() {
    QByteArray voices;
    for (int voice = 0; voice < voiceCount; ++voice) {
        QByteArray phrases;
        for (int phrase = 0; phrase < phrasesPerVoice; ++phrase) {
            if (!phrases.isEmpty()) phrases += ',';
            phrases += "{\"atMs\":" + QByteArray::number((voice * phrasesPerVoice + phrase) * 37'000) +
                       ",\"chunkIndex\":" + QByteArray::number(phrase * 3) +
                       ",\"text\":\"I think we should look at the numbers for the next quarter before we decide, " +
                       QByteArray::number(phrase) + "\"}";
        }
        if (!voices.isEmpty()) voices += ',';
        voices += "{\"label\":\"" + voiceLabel(voice) + "\",\"segments\":" + QByteArray::number(200 + voice) +
                  ",\"speakingMs\":" + QByteArray::number(800'000 + voice * 1000) +
                  ",\"meanSimilarity\":0.7" + QByteArray::number(voice % 10) + ",\"reliability\":\"" +
                  (voice < 7 ? "confident" : voice < 10 ? "weak" : "unattributed") + "\",\"nameAsserted\":" +
                  (voice < 7 ? "true" : "false") +
                  ",\"isOwner\":" + (voice == 0 ? "true" : "false") +
                  ",\"assertionBlockers\":[\"few-samples\"],\"confirmedByHuman\":false,\"thrashesWith\":[{\"speaker\":\"" +
                  voiceLabel((voice + 1) % voiceCount) + "\",\"meanRun\":3.5}],\"phrases\":[" + phrases + "]}";
    }
    QByteArray timeline;
    int turn = 0;
    for (qint64 start = 0; start < meetingMs; start += turnMs, ++turn) {
        if (!timeline.isEmpty()) timeline += ',';
        timeline += "{\"speaker\":\"" + voiceLabel((turn * 7) % voiceCount) + "\",\"startMs\":" +
                    QByteArray::number(start) + ",\"endMs\":" + QByteArray::number(start + turnMs - 300) +
                    ",\"segments\":" + QByteArray::number(1 + turn % 3) + "}";
    }
    const QByteArray review =
        "{\"sessionId\":\"2026-03-02-standup\",\"title\":\"Quarterly planning\",\"segments\":" +
        QByteArray::number(turn * 2) +
        ",\"attributed\":true,\"assertedSegments\":4000,\"attributedSpeakingMs\":9000000,"
        "\"unattributedSpeakingMs\":1000000,\"notCapturedMs\":12000,\"speakingTimeSource\":\"words\",\"durationMs\":" +
        QByteArray::number(meetingMs) + ",\"recordId\":\"rec-1\",\"mutable\":true,\"source\":\"standalone_recordings\","
        "\"voices\":[" + voices + "],\"timeline\":[" + timeline + "]}";
    return "{\"details\":{\"review\":" + review + ",\"state\":\"attributed\"},\"message\":\"Speaker review ready\","
           "\"ok\":true}";
}

// Keeps the optimiser from dropping the work.
volatile qsizetype sink = 0;

}  // namespace

int main(int argc, char** argv) {
    const int runs = benchRuns(argc, argv);

    const QByteArray reply = speakersReply();
    qsizetype spans = 0;
    const auto [ours, parse] = alternatingMedians(
        runs,
        [&] {
            const std::optional<HelperResponse> response = HelperResponse::decode(reply);
            const std::optional<SpeakerReview> review =
                SpeakerReview::decode(response->details.value(QStringLiteral("review")));
            const QStringList order = turn_ribbon::speakerOrder(*review);
            const QList<turn_ribbon::Column> columns = turn_ribbon::columns(*review, 1000);
            qsizetype tinted = 0;
            for (const turn_ribbon::Column& column : columns)
                tinted += static_cast<int>(turn_ribbon::tint(column.speaker, order, *review));
            spans = review->timeline.size();
            sink = sink + columns.size() + tinted + review->voicesForReview().size();
        },
        [&] { sink = sink + QJsonDocument::fromJson(reply).object().size(); });
    std::printf("meeting-speakers reply: 3-hour meeting, %lld runs, %d voices, %lld bytes\n",
                static_cast<long long>(spans), voiceCount, static_cast<long long>(reply.size()));
    reportAgainstBaseline("review, ribbon order, 1000 pt slices, tints", ours, "QJsonDocument parse", parse, target);
    return 0;
}
