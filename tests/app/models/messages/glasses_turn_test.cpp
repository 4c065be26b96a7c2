// The glasses feed's rows: which attachments pass, how a turn is read, and every label the
// Messages views and the clipboard show, the day-anchored time across midnight and new year included.
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

#include <cmath>

#include "models/messages/glasses_turn.h"
#include "support-app/locale_clock_text.h"
#include "support-app/printers.h"

namespace {

using support_app::spacedAsTheLocale;

// The accepted form is "m_" followed by exactly 24 lower-case hex digits, 26 characters in all.
// The refusal cases below each break one part of it.
const char* const glassesValidID = "m_0123456789abcdef01234567";

// Rows are objects already, so no wrapper is needed here. A malformed text is reported and leaves
// an empty object, so the dereference still has an object to read. The result is returned by value
// and does not depend on the temporary JSONValue.
JSONObject glassesObject(const QByteArray& json) {
    const QJsonDocument document = QJsonDocument::fromJson(json);
    EXPECT_TRUE(document.isObject()) << json.constData();
    return *JSONValue::fromJson(document.object()).objectValue();
}

// The baseline row passes every check and leaves out size and duration. Tests change one field of
// it at a time, so a refusal can come only from that field.
JSONObject glassesAttachmentRow() {
    return glassesObject(QByteArray(R"({"id":")") + glassesValidID +
                         R"(","kind":"user_photo","mime":"image/jpeg","width":640,"height":480,)"
                         R"("createdAt":"2025-03-04T10:00:00Z"})");
}

// Replaces one field of the baseline and decodes the result. Taking a JSONValue instead of JSON
// text allows values that JSON cannot write, such as NaN.
std::optional<GlassesAttachmentRef> glassesAttachmentWith(const char* key, JSONValue value) {
    JSONObject row = glassesAttachmentRow();
    row.insert(QLatin1String(key), std::move(value));
    return GlassesAttachmentRef::decode(row);
}

// Decodes the baseline once and then overwrites the fields, so the new type, kind and category do
// not go through the decoder again. Label tests can therefore pair values freely, such as
// "text/csv" with the default kind "user_photo".
GlassesAttachmentRef glassesAttachment(const char* mime, const char* kind = "user_photo",
                                       std::optional<QString> category = std::nullopt) {
    // The dereference relies on the baseline row being valid; if the decoder came to refuse it,
    // the optional would be empty here.
    GlassesAttachmentRef ref = *GlassesAttachmentRef::decode(glassesAttachmentRow());
    ref.mime = QLatin1String(mime);
    ref.kind = QLatin1String(kind);
    ref.declaredCategory = std::move(category);
    return ref;
}

TEST(GlassesAttachmentRef, aCompleteRowIsReadWithoutSizeOrDuration) {
    const std::optional<GlassesAttachmentRef> ref = GlassesAttachmentRef::decode(glassesAttachmentRow());
    ASSERT_TRUE(ref);
    EXPECT_EQ(ref->width, 640);
    EXPECT_EQ(ref->createdAt, QStringLiteral("2025-03-04T10:00:00Z"));
    // A missing size or duration gives no label at all, not a label for zero.
    EXPECT_FALSE(ref->sizeLabel());
    EXPECT_FALSE(ref->durationLabel());
    EXPECT_EQ(ref->displayLabel(), QStringLiteral("Your image"));
    EXPECT_EQ(ref->fileExtension(), QStringLiteral("jpg"));
}

// One way to spoil the baseline row: the field to replace, its new value, and the reason that is
// printed when the row is wrongly accepted.
struct GlassesRefusal {
    const char* key;
    JSONValue value;
    const char* why;
};

TEST(GlassesAttachmentRef, anyFailedCheckRefusesTheAttachment) {
    // Types match as whole strings, so even a parameter after "image/jpeg" refuses the row. Widths
    // must be whole numbers from 1 to 65535. NaN needs its own case because every ordered
    // comparison with it is false, so a check that only looks for values below 1 or above 65535
    // would let it through.
    const QList<GlassesRefusal> refusals{
        {"id", "m_0123456789ABCDEF01234567", "upper-case hex"},
        {"id", "m_0123456789abcdef0123456", "25 characters"},
        {"id", "m_0123456789abcdef012345678", "27 characters"},
        {"id", "x_0123456789abcdef01234567", "no m_ prefix"},
        {"kind", "user_audio", "unknown kind"},
        {"mime", "image/gif", "unknown type"},
        {"mime", "image/jpeg; charset=binary", "type with a parameter"},
        {"width", JSONValue(0), "zero width"},
        {"width", JSONValue(65536), "too wide"},
        {"width", JSONValue(12.5), "fractional width"},
        {"width", JSONValue(std::nan("")), "NaN width"},
        {"width", "640", "width as text"},
        {"height", JSONValue(0), "zero height"},
        {"createdAt", "2025-03-04", "date without time"},
        {"createdAt", "2025-03-04T10:00:00", "no zone designator"},
    };
    for (const GlassesRefusal& refusal : refusals)
        EXPECT_FALSE(glassesAttachmentWith(refusal.key, refusal.value)) << refusal.why;
}

TEST(GlassesAttachmentRef, internetDateTimesWithFractionOrOffsetAndWholeNumberWidthsPass) {
    // A fraction of a second and a numeric offset are both optional forms of the same standard;
    // the zone designator itself is not optional.
    for (const char* created : {"2025-03-04T10:00:00Z", "2025-03-04T10:00:00.250Z", "2025-03-04T10:00:00+01:00"})
        EXPECT_TRUE(glassesAttachmentWith("createdAt", created)) << created;
    // A whole number held as a double passes, so the check is on the value and not on how the
    // number is stored.
    EXPECT_TRUE(glassesAttachmentWith("width", JSONValue(640.0)));
    // The largest accepted width; 65536 is refused above.
    EXPECT_TRUE(glassesAttachmentWith("width", JSONValue(65535)));
}

TEST(GlassesAttachmentRef, categoryTakesOnlyAnExactDeclaredWord) {
    // "Image" with a capital is not a known word, so the type decides: a PNG is an image, and the
    // same word on an MP4 still gives "video".
    EXPECT_EQ(glassesAttachment("image/png", "user_photo", QStringLiteral("Image")).category(), QStringLiteral("image"));
    EXPECT_EQ(glassesAttachment("video/mp4", "user_video", QStringLiteral("Image")).category(), QStringLiteral("video"));
    // An exact word beats the type, so this MP4 counts as a document.
    EXPECT_EQ(glassesAttachment("video/mp4", "user_video", QStringLiteral("document")).category(),
              QStringLiteral("document"));
    EXPECT_EQ(glassesAttachment("text/csv").category(), QStringLiteral("document"));
}

TEST(GlassesAttachmentRef, displayLabelsFollowCategoryAndSender) {
    // The label has two independent parts. The kind picks the sender, "Your" for the user kinds
    // and "Answer" for "generated_visual" and "traffic_frame". The category picks the noun, and a
    // document is called "file".
    EXPECT_EQ(glassesAttachment("video/mp4", "user_video").displayLabel(), QStringLiteral("Your video"));
    EXPECT_EQ(glassesAttachment("video/mp4", "generated_visual").displayLabel(), QStringLiteral("Answer video"));
    EXPECT_EQ(glassesAttachment("application/pdf", "user_document").displayLabel(), QStringLiteral("Your file"));
    EXPECT_EQ(glassesAttachment("application/pdf", "traffic_frame").displayLabel(), QStringLiteral("Answer file"));
    EXPECT_EQ(glassesAttachment("image/png", "traffic_frame").displayLabel(), QStringLiteral("Answer image"));
    // The answer is true for a PDF sent by the user, so this method must not be used to tell
    // whether an attachment is an image.
    EXPECT_TRUE(glassesAttachment("application/pdf", "user_document").isUserPhoto());
}

TEST(GlassesAttachmentRef, durationLabelRoundsHalfSecondsUp) {
    // Rounding to whole seconds comes before the choice of format: 59,499 ms stays "59s", while
    // 59,500 ms becomes 60 seconds and so "1:00". Minutes are not split into hours, so 3,725,000
    // ms, or 3,725 seconds, reads "62:05".
    const QList<std::pair<qint64, const char*>> cases{
        {499, "0s"}, {500, "1s"}, {59'499, "59s"}, {59'500, "1:00"}, {65'000, "1:05"}, {3'725'000, "62:05"}};
    for (const auto& [ms, label] : cases) {
        GlassesAttachmentRef ref = glassesAttachment("video/mp4");
        ref.durationMs = ms;
        EXPECT_EQ(ref.durationLabel(), QString::fromLatin1(label)) << ms;
    }
    // A duration of zero or less counts as unknown, while 499 ms above is positive and still shows
    // "0s".
    for (qint64 ms : {0, -5}) {
        GlassesAttachmentRef ref = glassesAttachment("video/mp4");
        ref.durationMs = ms;
        EXPECT_FALSE(ref.durationLabel()) << ms;
    }
}

TEST(GlassesAttachmentRef, sizeLabelCountsKibibytesThenMebibytes) {
    // Kibibytes are cut down but never below 1: one byte shows "1 KB", and 2,047 bytes is still "1
    // KB". Mebibytes start at 1,048,576 and are rounded to one decimal. 2,516,582 bytes is a hair
    // under 2.4 and shows "2.4 MB", where cutting would give 2.3.
    const QList<std::pair<qint64, const char*>> cases{{1, "1 KB"},          {2'047, "1 KB"},
                                                      {2'048, "2 KB"},      {1'048'575, "1023 KB"},
                                                      {1'048'576, "1.0 MB"}, {2'516'582, "2.4 MB"}};
    for (const auto& [bytes, label] : cases) {
        GlassesAttachmentRef ref = glassesAttachment("image/png");
        ref.bytes = bytes;
        EXPECT_EQ(ref.sizeLabel(), QString::fromLatin1(label)) << bytes;
    }
    GlassesAttachmentRef none = glassesAttachment("image/png");
    // Zero bytes gives no label, though a single byte already gives "1 KB".
    none.bytes = 0;
    EXPECT_FALSE(none.sizeLabel());
}

TEST(GlassesAttachmentRef, fileExtensionFollowsTheDeclaredType) {
    // The extension is not simply the part after the slash: "quicktime" becomes "mov", "markdown"
    // becomes "md", "plain" becomes "txt" and "jpeg" becomes "jpg".
    const QList<std::pair<const char*, const char*>> cases{
        {"video/quicktime", "mov"}, {"video/mp4", "mp4"},   {"application/pdf", "pdf"}, {"application/json", "json"},
        {"text/markdown", "md"},    {"text/csv", "csv"},    {"text/plain", "txt"},      {"image/png", "png"},
        {"image/jpeg", "jpg"}};
    for (const auto& [mime, extension] : cases)
        EXPECT_EQ(glassesAttachment(mime).fileExtension(), QLatin1String(extension)) << mime;
}

// The fixed part of the id holds 23 hex digits and the argument supplies the last one. It must be
// a single digit from 0 to 9, because a longer number would make the id too long and the row would
// be refused.
QByteArray glassesAttachmentJson(int digit, const char* mime = "image/jpeg", int width = 640) {
    return QByteArray(R"({"id":"m_0123456789abcdef0123456)") + QByteArray::number(digit) + R"(","kind":"user_photo","mime":")" +
           mime + R"(","width":)" + QByteArray::number(width) + R"(,"height":480,"createdAt":"2025-03-04T10:00:00Z"})";
}

TEST(GlassesTurn, keepsTheFirstFiveDistinctAttachmentsAndTheFirstOfARepeatedId) {
    // The list reads 1, 1 again as a small PNG, the number 3, then 2, 3, 2, 4, 5, 6 and 7. Repeats
    // and non-objects must not use up one of the five places; if they did, the result would end
    // before 5.
    QByteArray list = "[" + glassesAttachmentJson(1) + "," + glassesAttachmentJson(1, "image/png", 10) + ",3,";
    for (int digit : {2, 3, 2, 4, 5, 6}) list += glassesAttachmentJson(digit) + ",";
    list += glassesAttachmentJson(7) + "]";
    const GlassesTurn turn = GlassesTurn::fromRow(glassesObject(R"({"attachments":)" + list + "}"));
    ASSERT_EQ(turn.attachments.size(), 5);
    // The JPEG came first under id 1, so the later PNG with the same id must not replace it.
    EXPECT_EQ(turn.attachments.first().mime, QStringLiteral("image/jpeg"));
    QStringList ids;
    for (const GlassesAttachmentRef& ref : turn.attachments) ids.append(ref.id.right(1));
    EXPECT_EQ(ids, QStringList({"1", "2", "3", "4", "5"}));
}

TEST(GlassesTurn, theMemberwiseMakerKeepsFiveAttachments) {
    // Round brackets ask for seven copies of one attachment, so all seven share the same id.
    QList<GlassesAttachmentRef> seven(7, glassesAttachment("image/png"));
    // Five of the equal attachments remain, so this way of building a turn limits the count but
    // does not remove repeated ids.
    EXPECT_EQ(GlassesTurn::make("id", std::nullopt, std::nullopt, {}, {}, {}, {}, seven).attachments.size(), 5);
}

TEST(GlassesTurn, originNeedsTheExactWordAndItsIdTheStrictForm) {
    // "Task" with a capital is not recognised, and the origin is left empty instead of being
    // lower-cased.
    EXPECT_FALSE(GlassesTurn::fromRow(glassesObject(R"({"origin":"Task","originId":"nightly-1"})")).origin);
    const GlassesTurn upper = GlassesTurn::fromRow(glassesObject(R"({"origin":"task","originId":"Nightly-1"})"));
    EXPECT_EQ(upper.origin, QStringLiteral("task"));
    // A bad id is dropped on its own: the capital N fails the strict form, but the origin beside
    // it stays.
    EXPECT_FALSE(upper.originId);
    EXPECT_EQ(GlassesTurn::fromRow(glassesObject(R"({"origin":"task","originId":"nightly-1"})")).originId,
              QStringLiteral("nightly-1"));
    // Even a well-formed id is discarded when no origin comes with it.
    EXPECT_FALSE(GlassesTurn::fromRow(glassesObject(R"({"originId":"nightly-1"})")).originId);
    // A hyphen may stand inside an id, as in "nightly-1", but not at its start. The longest
    // accepted id has 64 characters.
    EXPECT_FALSE(GlassesTurn::validOriginID(QStringLiteral("-nightly")));
    EXPECT_FALSE(GlassesTurn::validOriginID(QString(65, u'a')));
    EXPECT_TRUE(GlassesTurn::validOriginID(QString(64, u'a')));
}

TEST(GlassesTurn, modelPreferenceIsAnAsciiTokenOfAtMost64) {
    EXPECT_EQ(GlassesTurn::boundedToken(QStringLiteral("gpt-4.1:mini"), 64), QStringLiteral("gpt-4.1:mini"));
    // A space, a letter outside ASCII, empty text and a token one character over the limit are all
    // refused outright; nothing is shortened or replaced.
    for (const QString& refused : {QStringLiteral("gpt 4"), QStringLiteral("gpt-\u00E9"), QString(), QString(65, u'a')})
        EXPECT_FALSE(GlassesTurn::boundedToken(refused, 64)) << refused.toStdString();
}

TEST(GlassesTurn, messageEraAllowsEightyCharacters) {
    // The limit of 80 is inclusive, and text of 81 characters is dropped as a whole, not cut down
    // to fit.
    EXPECT_TRUE(GlassesTurn::fromRow(glassesObject(R"({"messageEra":")" + QByteArray(80, 'e') + "\"}")).messageEra);
    EXPECT_FALSE(GlassesTurn::fromRow(glassesObject(R"({"messageEra":")" + QByteArray(81, 'e') + "\"}")).messageEra);
}

TEST(GlassesTurn, timestampsAboveTenBillionAreMilliseconds) {
    // The limit itself is still seconds, and the next number is divided by 1000. A fraction in the
    // input is cut first, so 1718000000.9 gives 1718000000, while the 123 ms of 1718000000123
    // survive the division as .123.
    const QList<std::pair<QByteArray, double>> cases{{"10000000000", 10'000'000'000.0},
                                                     {"10000000001", 10'000'000.001},
                                                     {"1718000000123", 1'718'000'000.123},
                                                     {"1718000000.9", 1'718'000'000.0},
                                                     {"0", 0.0}};
    for (const auto& [raw, seconds] : cases) {
        const GlassesTurn turn = GlassesTurn::fromRow(glassesObject(R"({"timestamp":)" + raw + "}"));
        ASSERT_TRUE(turn.timestamp) << raw.constData();
        EXPECT_DOUBLE_EQ(*turn.timestamp, seconds) << raw.constData();
    }
    // Zero is kept as a present timestamp, yet the label treats it as no time and shows the dash.
    EXPECT_EQ(GlassesTurn::fromRow(glassesObject(R"({"timestamp":0})")).timeLabel(QDateTime::currentDateTimeUtc()),
              QStringLiteral("\u2014"));
}

TEST(GlassesTurn, idJoinsNumberSessionAndTheRawTimestamp) {
    // The id uses the timestamp as it arrived, before any division into seconds.
    EXPECT_EQ(GlassesTurn::fromRow(glassesObject(R"({"no":12,"sessionId":"s1","timestamp":1718000000123})")).id,
              QStringLiteral("12|s1|1718000000123"));
    // A missing number becomes "x" and a missing session an empty part, so both bars stay and the
    // parts keep their places.
    EXPECT_EQ(GlassesTurn::fromRow(glassesObject(R"({"timestamp":5})")).id, QStringLiteral("x||5"));
}

TEST(GlassesTurn, aRowWithoutTimestampKeepsItsIdAcrossReadsAndEqualRowsDiffer) {
    // The first two rows are equal in every field, so an id made from the content alone could not
    // tell them apart.
    const JSONValue reply = JSONValue::fromJson(QJsonDocument::fromJson(
        R"({"m":[{"query":"hi","text":"yo"},{"query":"hi","text":"yo"},{"query":"other"}]})").object().value("m"));
    const QList<GlassesTurn> first = GlassesTurn::list(reply);
    const QList<GlassesTurn> second = GlassesTurn::list(reply);
    ASSERT_EQ(first.size(), 3);
    EXPECT_EQ(first, second);
    // Number and session are missing too, so the id starts like any other such row; what follows
    // the bars stands in for the timestamp.
    EXPECT_TRUE(first.at(0).id.startsWith(QLatin1String("x||")));
    EXPECT_NE(first.at(0).id, first.at(1).id);
    EXPECT_NE(first.at(0).id, first.at(2).id);
}

TEST(GlassesTurn, listKeepsOnlyObjectsInOrderAndNothingForOtherValues) {
    const QJsonObject reply = QJsonDocument::fromJson(R"({"m":[{"query":"a"},3,"x",{"query":"b"}],"o":{}})").object();
    // The number and the text between the two objects are skipped, so the second turn is the one
    // with query "b".
    const QList<GlassesTurn> turns = GlassesTurn::list(JSONValue::fromJson(reply.value("m")));
    ASSERT_EQ(turns.size(), 2);
    EXPECT_EQ(turns.at(1).query, QStringLiteral("b"));
    // An object in place of the array, or a default-constructed value, gives an empty list.
    EXPECT_TRUE(GlassesTurn::list(JSONValue::fromJson(reply.value("o"))).isEmpty());
    EXPECT_TRUE(GlassesTurn::list(JSONValue()).isEmpty());
}

TEST(GlassesTurn, anEmptyRowStillGivesATurn) {
    // Unlike an attachment, a turn has no required field, so an empty object is read as a turn and
    // the labels must cope with everything missing.
    const GlassesTurn turn = GlassesTurn::fromRow({});
    EXPECT_TRUE(turn.query.isEmpty());
    EXPECT_FALSE(turn.no);
    EXPECT_EQ(turn.sourceLabel(), QStringLiteral("Kiv Glasses"));
    EXPECT_FALSE(turn.attachmentSummary());
}

TEST(GlassesTurn, previewQueryCutsBeyondSixtyCharacters) {
    GlassesTurn turn;
    // Sixty characters is the longest query shown whole.
    turn.query = QString(60, u'q');
    EXPECT_EQ(turn.previewQuery(), QString(60, u'q'));
    // Outer white space is removed before counting, which leaves 61 characters. That is over the
    // limit, so 57 are kept and the ellipsis follows, 58 characters in all.
    turn.query = QStringLiteral("  ") + QString(61, u'q') + QStringLiteral("\n");
    EXPECT_EQ(turn.previewQuery(), QString(57, u'q') + QChar(0x2026));
    // White space alone trims to nothing and shows the placeholder, just as an empty query would
    // need one.
    turn.query = QStringLiteral("   \n ");
    EXPECT_EQ(turn.previewQuery(), QStringLiteral("(empty query)"));
}

TEST(GlassesTurn, clipboardTextTagsBothLines) {
    GlassesTurn turn;
    turn.query = QStringLiteral("where");
    turn.text = QStringLiteral("here");
    EXPECT_EQ(turn.turnClipboardText(), QStringLiteral("[Msg] User: where\n[Msg] Kiv: here"));
    // The number goes into the tag of both lines, so each line still names its turn when copied
    // alone.
    turn.no = 12;
    EXPECT_EQ(turn.turnClipboardText(), QStringLiteral("[Msg 12] User: where\n[Msg 12] Kiv: here"));
}

TEST(GlassesTurn, originLabelsAndTitles) {
    GlassesTurn turn;
    EXPECT_FALSE(turn.originLabel());
    EXPECT_FALSE(turn.originTitle());
    // The label is the origin word in capitals, while the title is a full sentence. The routine
    // has no id, so its title ends without brackets.
    turn.origin = QStringLiteral("routine");
    EXPECT_EQ(turn.originLabel(), QStringLiteral("ROUTINE"));
    EXPECT_EQ(turn.originTitle(), QStringLiteral("Produced by a scheduled routine on your computer"));
    turn.origin = QStringLiteral("task");
    // A present id is added in brackets at the end of the title.
    turn.originId = QStringLiteral("t-1");
    EXPECT_EQ(turn.originTitle(), QStringLiteral("Produced by an agent working a task on your computer (t-1)"));
}

// Each listed type becomes one attachment of a turn, and the other members are the texts expected
// for that set.
struct GlassesSummaryCase {
    QList<const char*> mimes;
    const char* glyph;
    const char* category;
    const char* summary;
};

TEST(GlassesTurn, attachmentSummaryNamesOneCategoryOrCountsMixedOnes) {
    // A set of one category uses its own glyph and noun, plural from two on: two MP4 files and a
    // QuickTime one are "3 videos". PDF and CSV are both documents, so they are not mixed. Once
    // categories differ, all attachments are counted together, as in "4 attachments".
    const QList<GlassesSummaryCase> cases{{{"image/png"}, "photo", "image", "1 image"},
                                          {{"video/mp4", "video/mp4", "video/quicktime"}, "video", "video", "3 videos"},
                                          {{"application/pdf", "text/csv"}, "doc.text", "document", "2 files"},
                                          {{"image/png", "video/mp4", "text/plain", "image/jpeg"}, "paperclip", "mixed",
                                           "4 attachments"}};
    for (const GlassesSummaryCase& c : cases) {
        GlassesTurn turn;
        // The attachments are appended directly and share one id, so neither the limit of five nor
        // the removal of repeats applies here.
        for (const char* mime : c.mimes) turn.attachments.append(glassesAttachment(mime));
        EXPECT_EQ(turn.attachmentGlyph(), QLatin1String(c.glyph)) << c.summary;
        EXPECT_EQ(turn.attachmentCategory(), QLatin1String(c.category)) << c.summary;
        EXPECT_EQ(turn.attachmentSummary(), QLatin1String(c.summary));
    }
}

// Fixes the zone and the locale for every time test, so the expected labels do not depend on the
// settings of the machine that runs them.
class GlassesDayAnchoredTime : public testing::Test {
protected:
    const QTimeZone zone{QByteArrayLiteral("America/New_York")};
    const QLocale english{QStringLiteral("en_US")};

    // Gives the wall-clock time in the fixture's zone as seconds since the epoch, the unit
    // dayAnchoredTime expects; now() builds the same kind of moment but keeps it as a QDateTime.
    double at(int year, int month, int day, int hour, int minute) const {
        return QDateTime(QDate(year, month, day), QTime(hour, minute), zone).toSecsSinceEpoch();
    }
    QDateTime now(int year, int month, int day, int hour, int minute) const {
        return QDateTime(QDate(year, month, day), QTime(hour, minute), zone);
    }
    QString label(double timestamp, const QDateTime& when) const {
        return GlassesTurn::dayAnchoredTime(timestamp, when, zone, english);
    }
};

TEST_F(GlassesDayAnchoredTime, aLateTurnIsYesterdayUntilTheNextMidnightThenADate) {
    const double lateTurn = at(2025, 3, 4, 23, 59);
    // The expected text goes through the helper with the same locale, because the space before AM
    // or PM can be a different character depending on Qt's locale data.
    EXPECT_EQ(label(lateTurn, now(2025, 3, 4, 23, 59)), spacedAsTheLocale(english, "Today 11:59 PM"));
    // Calendar days count, not hours passed: one minute after the turn it is already "Yesterday",
    // and it stays so for the whole of 5 March.
    EXPECT_EQ(label(lateTurn, now(2025, 3, 5, 0, 0)), spacedAsTheLocale(english, "Yesterday 11:59 PM"));
    EXPECT_EQ(label(lateTurn, now(2025, 3, 5, 23, 59)), spacedAsTheLocale(english, "Yesterday 11:59 PM"));
    // Two dates back the day is written out, without a year because both moments lie in 2025.
    EXPECT_EQ(label(lateTurn, now(2025, 3, 6, 0, 0)), spacedAsTheLocale(english, "Mar 4, 11:59 PM"));
}

TEST_F(GlassesDayAnchoredTime, onNewYearsDayTheLastDayIsYesterdayAndTheOneBeforeCarriesItsYear) {
    // The day before is called "Yesterday" even across the change of year, so that test has to
    // come before the one for another year.
    EXPECT_EQ(label(at(2025, 12, 31, 15, 42), now(2026, 1, 1, 9, 0)), spacedAsTheLocale(english, "Yesterday 3:42 PM"));
    // Two days back falls to the written date, and the year is added because it differs from the
    // current one.
    EXPECT_EQ(label(at(2025, 12, 30, 15, 42), now(2026, 1, 1, 9, 0)),
              spacedAsTheLocale(english, "Dec 30, 2025, 3:42 PM"));
}

TEST_F(GlassesDayAnchoredTime, noTimeOrANonPositiveOneIsADash) {
    // An empty optional, zero and a negative number all mean that there is no time to show.
    for (std::optional<double> none : {std::optional<double>(), std::optional<double>(0), std::optional<double>(-4)})
        EXPECT_EQ(GlassesTurn::dayAnchoredTime(none, now(2025, 3, 4, 12, 0), zone, english), QStringLiteral("\u2014"));
}

TEST_F(GlassesDayAnchoredTime, detailMetaLineJoinsThePresentParts) {
    GlassesTurn turn;
    turn.timestamp = at(2025, 3, 4, 15, 42);
    // Model and origin are unset here and leave no empty separators behind.
    EXPECT_EQ(turn.detailMetaLine(now(2025, 3, 4, 18, 0), zone, english),
              spacedAsTheLocale(english, "Today 3:42 PM \u00B7 Kiv Glasses"));
    turn.origin = QStringLiteral("task");
    turn.modelPreference = QStringLiteral("gpt-5");
    // The order is fixed as time, source, model and origin, and the origin appears as its label in
    // capitals.
    EXPECT_EQ(turn.detailMetaLine(now(2025, 3, 4, 18, 0), zone, english),
              spacedAsTheLocale(english, "Today 3:42 PM \u00B7 Kiv Glasses \u00B7 gpt-5 \u00B7 TASK"));
}

TEST(RecentGlassesStatus, rawValuesRoundTripAndOthersGiveNone) {
    // Checks both directions together, so a status added to only one of the two conversions would
    // fail once it is listed here.
    for (RecentGlassesStatus status : {RecentGlassesStatus::idle, RecentGlassesStatus::serverStopped, RecentGlassesStatus::error})
        EXPECT_EQ(recent_glasses_status::fromRawValue(recent_glasses_status::rawValue(status)), status);
    EXPECT_EQ(recent_glasses_status::rawValue(RecentGlassesStatus::serverStopped), QStringLiteral("serverStopped"));
    // A word that is no status gives an empty result instead of falling back to one of the states.
    EXPECT_FALSE(recent_glasses_status::fromRawValue(QStringLiteral("Ready")));
}

}  // namespace
