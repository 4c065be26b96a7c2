// Times what the app does with the largest reply of today's glasses turns, beside the JSON parse
// of the same bytes alone, medians of alternating runs in one process (target: at most 3 times the
// parse): a "recent-messages" reply of 1,000 turns, each with five attachments, read from its
// bytes as the app does (the reply model, then every row with its checks: media identifiers,
// kinds, types, pixel sizes, creation times, tokens, origins, distinct attachments).
// usage: kiv-messages-bench [RUNS]   (default: the environment's RUNS, else 15)
#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "alternating_medians.h"
#include "bench_report.h"
#include "models/messages/glasses_turn.h"
#include "models/json/helper_response.h"

namespace {

constexpr int turnCount = 1000;
constexpr int attachmentsPerTurn = 5;
constexpr double target = 3.0;

QByteArray messagesBenchAttachment(int turn, int slot) {
    static const char* const kinds[] = {"user_photo", "traffic_frame", "generated_visual", "user_video", "user_document"};
    static const char* const mimes[] = {"image/jpeg", "image/png", "image/png", "video/mp4", "application/pdf"};
    const QByteArray id = "m_" + QByteArray::number(turn * attachmentsPerTurn + slot, 16).rightJustified(24, '0');
    return "{\"id\":\"" + id + "\",\"kind\":\"" + kinds[slot] + "\",\"mime\":\"" + mimes[slot] +
           "\",\"width\":1280,\"height\":960,\"createdAt\":\"2026-03-04T10:" +
           QByteArray::number(turn % 60).rightJustified(2, '0') + ":00" + (slot % 2 ? ".250Z" : "+01:00") +
           "\",\"label\":\"Photo " + QByteArray::number(slot) + "\",\"category\":\"" +
           (slot == 3 ? "video" : slot == 4 ? "document" : "image") + "\",\"bytes\":" +
           QByteArray::number(200'000 + turn) + (slot == 3 ? ",\"durationMs\":12500" : "") + "}";
}

QByteArray messagesReply() {
    QByteArray rows;
    for (int turn = 0; turn < turnCount; ++turn) {
        const QByteArray number = QByteArray::number(10'000 + turn);
        QByteArray attachments;
        for (int slot = 0; slot < attachmentsPerTurn; ++slot)
            attachments += (slot ? "," : "") + messagesBenchAttachment(turn, slot);
        if (!rows.isEmpty()) rows += ',';
        rows += "{\"no\":" + number + ",\"timestamp\":" + QByteArray::number(1'772'600'000'000LL + turn * 60'000LL) +
                ",\"query\":\"What is on the board in front of me, item " + number +
                "?\",\"text\":\"The board lists three tasks for the afternoon and a reminder about the review at four; "
                "the second task mentions the quarterly numbers.\",\"sessionId\":\"glasses-session-" +
                QByteArray::number(turn / 50) + "\",\"source\":\"Kiv Glasses\",\"attachments\":[" + attachments +
                "],\"modelPreference\":\"gpt-4.1:mini\"" +
                (turn % 7 == 0 ? ",\"origin\":\"routine\",\"originId\":\"morning-brief\"" : "") +
                ",\"messageEra\":\"era-2026-03\"}";
    }
    return "{\"details\":{\"state\":\"ready\",\"messages\":[" + rows + "],\"count\":" + QByteArray::number(turnCount) +
           ",\"date\":\"2026-03-04\"},\"message\":\"Recent glasses messages ready\",\"ok\":true}";
}

// Keeps the optimiser from dropping the work.
volatile qsizetype sink = 0;

}  // namespace

int main(int argc, char** argv) {
    const int runs = benchRuns(argc, argv);

    const QByteArray reply = messagesReply();
    qsizetype attachments = 0;
    const auto [ours, parse] = alternatingMedians(
        runs,
        [&] {
            const std::optional<HelperResponse> response = HelperResponse::decode(reply);
            const QList<GlassesTurn> turns = GlassesTurn::list(response->details.value(QStringLiteral("messages")));
            attachments = 0;
            for (const GlassesTurn& turn : turns) attachments += turn.attachments.size();
            sink = sink + turns.size() + attachments;
        },
        [&] { sink = sink + QJsonDocument::fromJson(reply).object().size(); });
    std::printf("recent-messages reply: %d turns, %lld attachments kept, %lld bytes\n", turnCount,
                static_cast<long long>(attachments), static_cast<long long>(reply.size()));
    reportAgainstBaseline("decode and check the turns and attachments", ours, "QJsonDocument alone", parse, target);
    return attachments == turnCount * attachmentsPerTurn ? 0 : 1;
}
