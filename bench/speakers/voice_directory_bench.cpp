// Times what the Speakers section does with a large voice directory, beside the JSON parse of the
// same bytes alone, medians of alternating runs in one process: a voice-directory reply of 2,000
// voices (sources, reliability tiers and five meetings each) read from its bytes as the app does
// (the reply model, then the people), searched and sorted under each of the six orders, against
// QJsonDocument's parse of the bytes (target: at most 3 times the parse).
// usage: kiv-voice-directory-bench [RUNS]   (default: the environment's RUNS, else 15)
#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "activity/activity_tabs.h"
#include "activity/speakers/visible_voices.h"
#include "alternating_medians.h"
#include "bench_report.h"
#include "models/json/helper_response.h"
#include "models/voices/voice_directory_person.h"

namespace {

// Names stay distinct only below 10007 voices, as directoryReply numbers them modulo that prime.
constexpr int directorySize = 2000;
// Keep this at 10 or less: directoryReply appends the meeting index as the last digit of a date,
// so index 4 gives 2026-03-14 but index 10 would give 2026-03-110.
constexpr int appearancesPerVoice = 5;
constexpr double directoryTarget = 3.0;

// Builds the reply by plain concatenation, with each value derived from the voice and meeting
// indices, so the bytes are the same on each launch and results can be compared. Nothing is
// escaped, so text added here must already be valid inside a JSON string.
QByteArray directoryReply() {
    QByteArray profiles;
    for (int voice = 0; voice < directorySize; ++voice) {
        QByteArray appearances;
        for (int meeting = 0; meeting < appearancesPerVoice; ++meeting) {
            // The comma goes before each element but the first, which keeps the array free of a
            // trailing comma that JSON forbids.
            if (!appearances.isEmpty()) appearances += ',';
            appearances += "{\"sessionId\":\"2026-03-" + QByteArray::number(10 + meeting) + "-meeting-" +
                           QByteArray::number(voice) + "\",\"title\":\"Weekly sync " + QByteArray::number(meeting) +
                           "\",\"date\":\"2026-03-1" + QByteArray::number(meeting) +
                           "\",\"source\":\"glasses\",\"mutable\":true,\"segments\":" + QByteArray::number(12 + meeting) +
                           ",\"speakingMs\":" + QByteArray::number(60'000 * (meeting + 1)) +
                           ",\"speakingTimeSource\":\"words\",\"observedMatch\":0.8" + QByteArray::number(meeting) +
                           ",\"reliability\":\"confident\",\"confirmedByHuman\":false,\"needsReview\":" +
                           (meeting == 0 && voice % 4 == 0 ? "true" : "false") + "}";
        }
        if (!profiles.isEmpty()) profiles += ',';
        // Multiplying by 7919 modulo 10007 scatters the numbers, so the names don't arrive already
        // sorted: voices 1, 2 and 3 get 7919, 5831 and 3743. The moduli in the dates keep their
        // width: firstSeen ends in 01 to 09, lastSeen in 10 to 28. reviewMeetingCount is 1 for
        // every fourth voice, matching the one appearance marked needsReview above; change both
        // together.
        profiles += "{\"name\":\"" + QByteArray(voice % 3 == 0 ? "speaker " : "Speaker ") + QByteArray::number(voice * 7919 % 10007) +
                    "\",\"isOwner\":" + (voice == 0 ? "true" : "false") + ",\"embeddings\":" + QByteArray::number(voice % 40) +
                    ",\"sources\":{\"enrolment\":" + QByteArray::number(voice % 5) + ",\"meetings\":" +
                    QByteArray::number(voice % 17) + "},\"sourcesAligned\":" + (voice % 11 ? "true" : "false") +
                    ",\"assertedSegments\":" + QByteArray::number(voice * 3) + ",\"candidateSegments\":4,"
                    "\"assertedSpeakingMs\":" + QByteArray::number(voice * 1000) + ",\"candidateSpeakingMs\":9000,"
                    "\"meetingCount\":" + QByteArray::number(voice % 23) + ",\"reviewMeetingCount\":" +
                    QByteArray::number(voice % 4 == 0 ? 1 : 0) + ",\"observedMatch\":0.7" + QByteArray::number(voice % 10) +
                    ",\"observedMatchSegments\":" + QByteArray::number(voice % 30) +
                    ",\"reliabilityCounts\":{\"confident\":" + QByteArray::number(voice % 13) + ",\"weak\":3},"
                    "\"firstSeen\":\"2025-11-0" + QByteArray::number(1 + voice % 9) + "\",\"lastSeen\":\"2026-03-" +
                    QByteArray::number(10 + voice % 19) + "\",\"appearances\":[" + appearances + "]}";
    }
    return "{\"details\":{\"state\":\"ready\",\"profiles\":[" + profiles +
           "],\"unresolvedMeetings\":3,\"unresolvedSegments\":41},\"message\":\"Voice directory\",\"ok\":true}";
}

// Meant for directoryReply's output, as the response is dereferenced directly. An entry that
// doesn't decode is left out without a report, so the list can be shorter than the array.
QList<VoiceDirectoryPerson> decodedDirectory(const QByteArray& reply) {
    const std::optional<HelperResponse> response = HelperResponse::decode(reply);
    QList<VoiceDirectoryPerson> people;
    if (const JSONArray* items = response->details.value(QStringLiteral("profiles")).arrayValue())
        for (const JSONValue& item : *items)
            if (std::optional<VoiceDirectoryPerson> person = VoiceDirectoryPerson::decode(item)) people.append(*person);
    return people;
}

// Volatile writes must be carried out, so the sizes added here keep the optimiser from dropping
// the timed work.
volatile qsizetype directorySink = 0;

}  // namespace

int main(int argc, char** argv) {
    const int runs = benchRuns(argc, argv);
    // Built once, outside the timed lambdas, so both sides read the same bytes and neither pays
    // for making them.
    const QByteArray reply = directoryReply();
    std::printf("voice-directory reply: %d voices, %d meetings each, %lld bytes\n", directorySize,
                appearancesPerVoice, static_cast<long long>(reply.size()));
    bool allMet = true;
    for (const auto& order : activity_tabs::voiceSorts) {
        // The search keeps about a third of the voices, the lower-case names.
        const auto [ours, parse] = alternatingMedians(
            runs,
            [&] {
                // Decoding stays inside the lambda so that every run pays for it, as the baseline
                // pays for its parse.
                const QList<VoiceDirectoryPerson> people = decodedDirectory(reply);
                // One decode serves two listings, with and without search text, so a run's cost is
                // a decode plus two calls against a single parse.
                directorySink = directorySink + visibleVoices(people, QStringLiteral(" speaker 1"), order.value).size() +
                                visibleVoices(people, QString(), order.value).size();
            },
            [&] { directorySink = directorySink + QJsonDocument::fromJson(reply).object().size(); });
        const std::string name = std::string("decode, search, sort by ") + order.title;
        const bool met = reportAgainstBaseline(name.c_str(), ours, "QJsonDocument parse", parse, directoryTarget);
        // The report has already been printed by now, so an earlier miss doesn't stop later orders
        // from being measured and reported.
        allMet = allMet && met;
    }
    std::printf("%s\n", allMet ? "all orders met the target" : "some order MISSED the target");
    // The exit status is 0 even after a miss; only the printed text tells the outcome.
    return 0;
}
