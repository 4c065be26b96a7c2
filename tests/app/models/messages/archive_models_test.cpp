// The archive's values read from the archive commands' rows: what yields a value, the defaults
// without coercion, the time rule, offsets of messages, and the labels and texts the views show.
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

#include "models/messages/archive_models.h"
#include "support-app/printers.h"

namespace {

// The wrapping object lets bare strings, numbers and arrays be parsed as well as objects. A
// malformed fragment is reported but does not stop the test, because a fatal assertion cannot be
// used in a function that returns a value.
JSONValue archiveJson(const QByteArray& json) {
    const QJsonDocument document = QJsonDocument::fromJson("{\"v\":" + json + "}");
    EXPECT_TRUE(document.isObject()) << json.constData();
    return JSONValue::fromJson(document.object().value("v"));
}

TEST(ArchiveDay, needsANonEmptyDateAndDefaultsTheRest) {
    EXPECT_FALSE(ArchiveDay::decode(archiveJson(R"({"date":""})")));
    EXPECT_FALSE(ArchiveDay::decode(archiveJson(R"({"date":7})")));
    // A bare date string is not accepted in place of a row that carries one.
    EXPECT_FALSE(ArchiveDay::decode(archiveJson(R"("2025-03-04")")));
    const std::optional<ArchiveDay> day = ArchiveDay::decode(archiveJson(R"({"date":"2025-03-04"})"));
    // Later lines dereference the optional, so the test must stop here if it is empty.
    ASSERT_TRUE(day);
    // The second member stays unset while the two counts fall back to 0, so only the former can
    // tell "absent" from a value.
    EXPECT_EQ(*day, (ArchiveDay{QStringLiteral("2025-03-04"), std::nullopt, 0, 0}));
    EXPECT_EQ(day->countsSummary(), QStringLiteral("0 chats \u00B7 0 messages"));
}

TEST(ArchiveDay, countsAreTruncatedNumbersAndTextCountsAsAbsent) {
    // The date "d" passes, so decoding asks only for non-empty text and not for a real date. The
    // count 2.9 is cut to 2, not rounded to 3.
    EXPECT_EQ(ArchiveDay::decode(archiveJson(R"({"date":"d","chatCount":2.9})"))->chatCount, 2);
    EXPECT_EQ(ArchiveDay::decode(archiveJson(R"({"date":"d","chatCount":"3"})"))->chatCount, 0);
    // Each noun follows its own count, and only 1 takes the singular; 0 reads "0 chats".
    EXPECT_EQ(ArchiveDay::decode(archiveJson(R"({"date":"d","chatCount":1,"exchangeCount":1})"))->countsSummary(),
              QStringLiteral("1 chat \u00B7 1 message"));
    EXPECT_EQ(ArchiveDay::decode(archiveJson(R"({"date":"d","exchangeCount":12})"))->countsSummary(),
              QStringLiteral("0 chats \u00B7 12 messages"));
}

TEST(ArchiveDay, listDropsWhatDoesNotDecode) {
    // The empty date and the number are skipped without ending the read, so "b" behind them still
    // arrives as the second day.
    const QList<ArchiveDay> days = ArchiveDay::list(archiveJson(R"([{"date":"a"},{"date":""},3,{"date":"b"}])"));
    ASSERT_EQ(days.size(), 2);
    EXPECT_EQ(days.at(1).date, QStringLiteral("b"));
    // A single object is not treated as a list of one.
    EXPECT_TRUE(ArchiveDay::list(archiveJson(R"({"date":"a"})")).isEmpty());
}

TEST(ArchiveHit, keepsOnlyTextSnippetsInOrder) {
    // Numbers and nulls inside the array are left out, not turned into text.
    EXPECT_EQ(ArchiveHit::decode(archiveJson(R"({"date":"d","matches":3,"snippets":["a",1,null,"b"]})"))->snippets,
              QStringList({"a", "b"}));
    // A lone string is not wrapped into a list, and the hit itself survives with no snippets.
    EXPECT_TRUE(ArchiveHit::decode(archiveJson(R"({"date":"d","snippets":"a"})"))->snippets.isEmpty());
    EXPECT_FALSE(ArchiveHit::decode(archiveJson(R"({"matches":3})")));
}

TEST(ArchiveChat, needsANumericIndexAndZeroIsOne) {
    EXPECT_FALSE(ArchiveChat::decode(archiveJson(R"({"topic":"t"})")));
    EXPECT_FALSE(ArchiveChat::decode(archiveJson(R"({"index":"1"})")));
    // Zero is a valid index, so presence must be judged by kind and not by whether the number is
    // non-zero.
    const std::optional<ArchiveChat> chat = ArchiveChat::decode(archiveJson(R"({"index":0})"));
    ASSERT_TRUE(chat);
    EXPECT_EQ(chat->index, 0);
    EXPECT_EQ(chat->countLabel(), QStringLiteral("0 messages"));
    // With no start time the label is a dash, whatever the current time is.
    EXPECT_EQ(chat->timeLabel(QDateTime::currentDateTimeUtc()), QStringLiteral("\u2014"));
}

TEST(ArchiveChat, startTimesAboveTenBillionAreMilliseconds) {
    // The limit itself still counts as seconds. One above it, 10000000001, is divided by 1000 and
    // gives 10000000.001, so the milliseconds survive as a fraction.
    const QList<std::pair<QByteArray, double>> cases{{"1712345678", 1'712'345'678.0},
                                                     {"1712345678901", 1'712'345'678.901},
                                                     {"10000000000", 10'000'000'000.0},
                                                     {"10000000001", 10'000'000.001}};
    for (const auto& [raw, seconds] : cases) {
        const std::optional<ArchiveChat> chat = ArchiveChat::decode(archiveJson(R"({"index":1,"startedAt":)" + raw + "}"));
        // The left operand is tested first, so startedAt is read only when a chat was decoded.
        ASSERT_TRUE(chat && chat->startedAt) << raw.constData();
        EXPECT_DOUBLE_EQ(*chat->startedAt, seconds) << raw.constData();
    }
}

TEST(ArchiveChat, headlinePrefersTheTopicAsStoredThenTheTrimmedSummary) {
    // An empty topic gives way to the summary, and a summary that trims to nothing gives "Untitled
    // chat". A topic of two spaces is not empty, so it wins and is shown untrimmed.
    const QList<std::pair<QByteArray, const char*>> cases{
        {R"({"index":1,"topic":"","summary":" \n "})", "Untitled chat"},
        {R"({"index":1,"summary":"  two words \n"})", "two words"},
        {R"({"index":1,"topic":"  ","summary":"ignored"})", "  "},
        {R"({"index":1})", "Untitled chat"}};
    for (const auto& [json, headline] : cases)
        EXPECT_EQ(ArchiveChat::decode(archiveJson(json))->headline(), QLatin1String(headline)) << json.constData();
    EXPECT_EQ(ArchiveChat::decode(archiveJson(R"({"index":1,"exchangeCount":1})"))->countLabel(),
              QStringLiteral("1 message"));
}

TEST(ArchiveMessage, anEmptyObjectIsAMessageWithEveryDefault) {
    // The second argument is the message's place in the reply and comes back as its ordinal.
    const std::optional<ArchiveMessage> message = ArchiveMessage::decode(archiveJson("{}"), 4);
    ASSERT_TRUE(message);
    EXPECT_EQ(message->ordinal, 4);
    EXPECT_EQ(message->title(), QStringLiteral("Message"));
    EXPECT_EQ(message->timeLabel(QDateTime::currentDateTimeUtc()), QStringLiteral("\u2014"));
    // Without a number the tag is plain "[Msg]", and both lines stay, each ending in a space after
    // the colon, even when their texts are empty.
    EXPECT_EQ(message->clipboardText(), QStringLiteral("[Msg] User: \n[Msg] Kiv: "));
}

TEST(ArchiveMessage, ordinalsCountEveryElementOfTheReply) {
    const QList<ArchiveMessage> messages = ArchiveMessage::list(archiveJson(R"([5,{"no":3,"query":"q"},{}])"));
    ASSERT_EQ(messages.size(), 2);
    // The 5 at place 0 gives no message but still uses up its ordinal, so the two messages get 1
    // and 2.
    EXPECT_EQ(messages.at(0).ordinal, 1);
    EXPECT_EQ(messages.at(1).ordinal, 2);
    // The title and the clipboard tag show the row's own "no", here 3, and not the ordinal 1.
    EXPECT_EQ(messages.at(0).title(), QStringLiteral("Message #3"));
    EXPECT_EQ(messages.at(0).clipboardText(), QStringLiteral("[Msg 3] User: q\n[Msg 3] Kiv: "));
    // A dropped element in the middle leaves a gap: the ordinals are 0 and 2.
    EXPECT_EQ(ArchiveMessage::list(archiveJson(R"([{},3,{}])")).at(1).ordinal, 2);
}

TEST(ArchiveSemanticHit, needsADateAndDefaultsItsReasonAndCount) {
    EXPECT_FALSE(ArchiveSemanticHit::decode(archiveJson(R"({"why":"w"})")));
    EXPECT_FALSE(ArchiveSemanticHit::decode(archiveJson(R"({"date":""})")));
    // A date alone is enough; the reason becomes empty text and the count 0.
    EXPECT_EQ(*ArchiveSemanticHit::decode(archiveJson(R"({"date":"d"})")),
              (ArchiveSemanticHit{QStringLiteral("d"), QString(), 0}));
}

TEST(ArchiveTexts, searchMetaLines) {
    // With no matches the line names only the third argument, 40, and leaves out the last one.
    EXPECT_EQ(archive_texts::searchMeta(0, false, 40, 3), QStringLiteral("No matches in 40 day(s)."));
    // The flag adds "+" after the day count. The next line shows that a scanned count of 0 is
    // still printed.
    EXPECT_EQ(archive_texts::searchMeta(3, true, 120, 45), QStringLiteral("3 day(s)+ \u00B7 scanned 120 \u00B7 45 ms"));
    EXPECT_EQ(archive_texts::searchMeta(3, false, 0, 45), QStringLiteral("3 day(s) \u00B7 scanned 0 \u00B7 45 ms"));
}

}  // namespace
