// An opened library meeting: every key's default, lists that keep only their own kind of
// element, action items, and the source records with their identities and labels.
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

#include "models/meetings/library_meeting_detail.h"
#include "support-app/printers.h"

namespace {

JSONValue detailJson(const char* json) {
    // A JSON document has an object or array at its top, so the text is wrapped as a member "v".
    // That lets the cases pass bare values such as null or a string.
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray("{\"v\":") + json + "}");
    return JSONValue::fromJson(document.object().value(QStringLiteral("v")));
}

// Decoding succeeds with no keys at all, so each default below comes from the decoder and no key
// is mandatory.
TEST(LibraryMeetingDetailDecoding, givesAnEmptyObjectEveryDefault) {
    const std::optional<LibraryMeetingDetail> detail = LibraryMeetingDetail::decode(detailJson("{}"));
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->title, "Untitled meeting");
    for (const QString& text : {detail->date, detail->time, detail->domain, detail->duration, detail->source,
                                detail->summary, detail->transcript, detail->sourceContent, detail->librarySource,
                                detail->recordId})
        EXPECT_EQ(text, "");
    EXPECT_TRUE(detail->attendees.isEmpty());
    EXPECT_TRUE(detail->topics.isEmpty());
    EXPECT_TRUE(detail->decisions.isEmpty());
    EXPECT_TRUE(detail->actionItems.isEmpty());
    EXPECT_TRUE(detail->sources.isEmpty());
    EXPECT_FALSE(detail->sourceTruncated);
    // A meeting counts as editable unless the reply says otherwise.
    EXPECT_TRUE(detail->isMutable);
    // These two are optional, so a missing key stays distinct from an empty text.
    EXPECT_FALSE(detail->derivedKind);
    EXPECT_FALSE(detail->actionId);
}

TEST(LibraryMeetingDetailDecoding, refusesOnlyANonObject) {
    EXPECT_FALSE(LibraryMeetingDetail::decode(detailJson("null")));
    EXPECT_FALSE(LibraryMeetingDetail::decode(detailJson("[]")));
    // The raw literal keeps the inner quotes, so this is a JSON string and not a bare word.
    EXPECT_FALSE(LibraryMeetingDetail::decode(detailJson(R"("title")")));
}

TEST(LibraryMeetingDetailDecoding, readsEachKeyOnlyFromItsOwnKind) {
    // Nearly every key here has the wrong kind or an empty value. A wrong kind has to fall back to
    // the default of that key without failing the whole meeting.
    const std::optional<LibraryMeetingDetail> detail = LibraryMeetingDetail::decode(detailJson(R"({
        "title":"","summary":7,"attendees":["A",3,null,"","B"],"topics":"one","decisions":["d"],
        "sourceTruncated":"true","mutable":0,"derivedKind":"","actionId":5,
        "actionItems":[{"task":"write notes","owner":"B"},{"task":"","owner":"C"},"call",{"owner":"D"},
                       {"task":"book room"},{"task":"send","owner":1}]})"));
    ASSERT_TRUE(detail);
    // An empty title that was actually sent is kept. "Untitled meeting" does not replace it.
    EXPECT_EQ(detail->title, "");
    EXPECT_EQ(detail->summary, "");
    // The number and the null are dropped, but the empty string is a string and stays.
    EXPECT_EQ(detail->attendees, (QStringList{"A", "", "B"}));
    EXPECT_TRUE(detail->topics.isEmpty());
    EXPECT_EQ(detail->decisions, QStringList{"d"});
    EXPECT_FALSE(detail->sourceTruncated);
    // The number 0 is not a boolean false, so the default of true holds.
    EXPECT_TRUE(detail->isMutable);
    // An empty optional would not equal QString(), so this shows that the empty text is present
    // and not treated as missing.
    EXPECT_EQ(detail->derivedKind, QString());
    EXPECT_FALSE(detail->actionId);
    // An item needs a non-empty task, which drops the second, third and fourth elements. The owner
    // is not required: missing or of the wrong kind, it becomes empty and the item stays.
    EXPECT_EQ(detail->actionItems, (QList<LibraryMeetingActionItem>{
                                       {"write notes", "B"}, {"book room", ""}, {"send", ""}}));
}

TEST(LibraryMeetingDetailDecoding, neverComposesAMissingRecordId) {
    const std::optional<LibraryMeetingDetail> detail =
        LibraryMeetingDetail::decode(detailJson(R"({"domain":"work","month":"2026-03","filename":"a.md"})"));
    ASSERT_TRUE(detail);
    // The domain, month and file name are all there, yet they are not joined into an identity.
    // Library rows differ, as they do compose one.
    EXPECT_EQ(detail->recordId, "");
    EXPECT_FALSE(LibraryMeetingDetail::decode(detailJson(R"({"mutable":false})"))->isMutable);
}

TEST(LibraryMeetingDetailDecoding, keepsOnlySourcesWithKindAndId) {
    const std::optional<LibraryMeetingDetail> detail = LibraryMeetingDetail::decode(detailJson(
        R"({"sources":[{"kind":"g2","id":"s_1"},{"kind":"","id":"s_2"},{"kind":"fireflies"},"g2:s_3",
                       {"kind":"g2","id":"s_4","recordId":"r9"}]})"));
    ASSERT_TRUE(detail);
    // Of the five elements, the second has an empty kind, the third has no id and the fourth is a
    // string, so the first and last remain.
    ASSERT_EQ(detail->sources.size(), 2);
    // Without a record id the identity is kind and id joined by a colon. The other source has a
    // record id, "r9", which is used alone.
    EXPECT_EQ(detail->sources.at(0).id(), "g2:s_1");
    EXPECT_EQ(detail->sources.at(0).label(), "G2 recording");
    EXPECT_EQ(detail->sources.at(1).id(), "r9");
    // A single source object outside a list is not taken as a list of one.
    EXPECT_TRUE(LibraryMeetingDetail::decode(detailJson(R"({"sources":{"kind":"g2","id":"s"}})"))->sources.isEmpty());
}

struct SourceLabelCase {
    const char* kind;
    const char* label;
};

void PrintTo(const SourceLabelCase& c, std::ostream* out) {
    *out << c.kind;
}

class LibraryMeetingSourceLabel : public testing::TestWithParam<SourceLabelCase> {};

TEST_P(LibraryMeetingSourceLabel, namesKnownKindsAndCapitalisesTheRest) {
    // Only the kind varies between rows; the id and the empty record id are fillers. The locale is
    // fixed so that capitalisation does not depend on the machine.
    const LibraryMeetingSource source{QString::fromUtf8(GetParam().kind), QStringLiteral("s"), QString()};
    EXPECT_EQ(source.label(QLocale(QStringLiteral("en_US"))), QString::fromUtf8(GetParam().label));
}

// Known kinds match by exact case, so "G2" and "FIREFLIES" fall through to capitalisation. That
// lowers the remaining letters, giving "Fireflies", and starts a new word at a space but not at an
// underscore, giving "Otter_ai".
INSTANTIATE_TEST_SUITE_P(Cases, LibraryMeetingSourceLabel,
                         testing::Values(SourceLabelCase{"g2", "G2 recording"},
                                         SourceLabelCase{"fireflies", "Fireflies meeting"},
                                         SourceLabelCase{"zoom", "Zoom"}, SourceLabelCase{"G2", "G2"},
                                         SourceLabelCase{"FIREFLIES", "Fireflies"},
                                         SourceLabelCase{"google meet", "Google Meet"},
                                         SourceLabelCase{"otter_ai", "Otter_ai"}));

// Each unequal pair differs from the source in exactly one field, so dropping any field from the
// comparison makes one of them fail.
TEST(LibraryMeetingSourceEquality, needsKindIdAndRecord) {
    const LibraryMeetingSource source{"g2", "s_1", "r1"};
    EXPECT_EQ(source, (LibraryMeetingSource{"g2", "s_1", "r1"}));
    EXPECT_NE(source, (LibraryMeetingSource{"fireflies", "s_1", "r1"}));
    EXPECT_NE(source, (LibraryMeetingSource{"g2", "s_2", "r1"}));
    EXPECT_NE(source, (LibraryMeetingSource{"g2", "s_1", ""}));
}

}  // namespace
