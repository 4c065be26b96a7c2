// The attachment strip's heading, a tile's face, glyph, badge, veil and enabled state, the media
// detail's size line, and the split of a turn's attachments by sender.
#include <gtest/gtest.h>

#include "activity/messages/list/attachment_strip_rules.h"

namespace {

// Checks the functions that work out how an attachment strip looks and how a turn's attachments
// are divided, without building a widget. The tests share this builder, which gives an 800 by 600
// attachment and sets neither a byte size nor a duration. Each test varies the id, kind and mime
// type, passes the result with a thumbnail state and the id of an opening preview where the
// function takes them, and compares the returned values.
GlassesAttachmentRef stripRulesAttachment(const QString& id, const QString& kind, const QString& mime) {
    GlassesAttachmentRef attachment;
    attachment.id = id;
    attachment.kind = kind;
    attachment.mime = mime;
    attachment.width = 800;
    attachment.height = 600;
    attachment.createdAt = QStringLiteral("2025-03-18T10:00:00Z");
    return attachment;
}

// The user_ kinds land in the user's group and the frame in the answer's, as the last test shows.
// For headings, a user photo and a frame still count as one category, because both are images.
const QString kStripUserPhoto = QStringLiteral("user_photo");
const QString kStripFrame = QStringLiteral("traffic_frame");
const QString kStripVisual = QStringLiteral("generated_visual");
const QString kStripUserVideo = QStringLiteral("user_video");
const QString kStripUserDocument = QStringLiteral("user_document");
const QString kStripJpeg = QStringLiteral("image/jpeg");

}  // namespace

TEST(AttachmentStripRules, theHeadingIsTheFirstLabelForOneCategoryElseTheFallbackUpperCased) {
    const GlassesAttachmentRef mine = stripRulesAttachment("m_1", kStripUserPhoto, kStripJpeg);
    const GlassesAttachmentRef frame = stripRulesAttachment("m_2", kStripFrame, kStripJpeg);
    const GlassesAttachmentRef visual = stripRulesAttachment("m_3", kStripVisual, QStringLiteral("image/png"));
    const GlassesAttachmentRef video = stripRulesAttachment("m_4", kStripUserVideo, QStringLiteral("video/mp4"));
    const QString fallback = QStringLiteral("Your attachments");
    // With no attachments the heading is empty; the fallback isn't used for an empty strip.
    EXPECT_EQ(attachmentStripHeading({}, fallback), QString());
    EXPECT_EQ(attachmentStripHeading({mine}, fallback), QStringLiteral("YOUR IMAGE"));
    // One category from two senders: the first one's label.
    EXPECT_EQ(attachmentStripHeading({mine, frame}, fallback), QStringLiteral("YOUR IMAGE"));
    // The PNG and the JPEG are one category, so the visual, being first, supplies the label and
    // the fallback "From Kiv" is ignored.
    EXPECT_EQ(attachmentStripHeading({visual, frame}, QStringLiteral("From Kiv")), QStringLiteral("ANSWER IMAGE"));
    // An image and a video are two categories, so neither label fits both and the fallback is
    // used, turned into capitals.
    EXPECT_EQ(attachmentStripHeading({mine, video}, fallback), QStringLiteral("YOUR ATTACHMENTS"));
}

TEST(AttachmentStripRules, aTileShowsItsThumbnailStateAndTheGlyphOfItsCategoryWhenUnavailable) {
    const GlassesAttachmentRef image = stripRulesAttachment("m_1", kStripUserPhoto, kStripJpeg);
    const GlassesAttachmentRef video = stripRulesAttachment("m_2", kStripUserVideo, QStringLiteral("video/mp4"));
    const GlassesAttachmentRef document =
        stripRulesAttachment("m_3", kStripUserDocument, QStringLiteral("application/pdf"));
    struct Case {
        GlassesAttachmentRef attachment;
        // An empty optional means no thumbnail state is known for the tile, which has to look the
        // same as one that is loading.
        std::optional<AttachmentThumbnail> thumbnail;
        AttachmentTileFace face;
        const char* symbol;
        bool play;
    };
    // A symbol is expected only with the unavailable face and is empty otherwise. The play mark
    // follows the category instead: the video has it both with a ready thumbnail and with an
    // unavailable one.
    const Case cases[] = {
        {image, std::nullopt, AttachmentTileFace::progress, "", false},
        {image, AttachmentThumbnail::loading, AttachmentTileFace::progress, "", false},
        {image, AttachmentThumbnail::ready, AttachmentTileFace::image, "", false},
        {image, AttachmentThumbnail::unavailable, AttachmentTileFace::unavailable, "photo.badge.exclamationmark", false},
        {video, AttachmentThumbnail::unavailable, AttachmentTileFace::unavailable, "film", true},
        {video, AttachmentThumbnail::ready, AttachmentTileFace::image, "", true},
        {document, AttachmentThumbnail::unavailable, AttachmentTileFace::unavailable, "doc.text", false},
    };
    for (const Case& row : cases) {
        // The last argument is the id of the preview being opened. With none, a tile stays enabled
        // and unveiled whatever its thumbnail state, even when that is unavailable.
        const AttachmentTileLook look = attachmentTileLook(row.attachment, row.thumbnail, std::nullopt);
        EXPECT_EQ(look.face, row.face) << row.attachment.id.toStdString();
        EXPECT_EQ(look.unavailableSymbol, QString::fromLatin1(row.symbol));
        EXPECT_EQ(look.playSymbol, row.play);
        EXPECT_TRUE(look.enabled);
        EXPECT_FALSE(look.veiled);
    }
}

TEST(AttachmentStripRules, theBadgePrefersTheDurationThenTheSizeAndIsAbsentWithNeither) {
    GlassesAttachmentRef video = stripRulesAttachment("m_2", kStripUserVideo, QStringLiteral("video/mp4"));
    // Having neither value gives no badge at all, which differs from a badge with empty text.
    EXPECT_EQ(attachmentTileLook(video, std::nullopt, std::nullopt).badge, std::nullopt);
    video.bytes = 2'516'582;
    // The size is counted in units of 1,048,576 bytes with one decimal: 2,516,582 / 1,048,576 is
    // 2.4.
    EXPECT_EQ(attachmentTileLook(video, std::nullopt, std::nullopt).badge, QStringLiteral("2.4 MB"));
    video.durationMs = 65'000;
    // The byte size is still set, so this proves that the duration wins. 65,000 ms is 65 seconds,
    // written as 1:05 with the seconds padded to two digits.
    EXPECT_EQ(attachmentTileLook(video, std::nullopt, std::nullopt).badge, QStringLiteral("1:05"));
}

TEST(AttachmentStripRules, whileAPreviewOpensEveryTileIsDisabledAndOnlyItsOwnIsVeiled) {
    const GlassesAttachmentRef opening = stripRulesAttachment("m_1", kStripUserPhoto, kStripJpeg);
    const GlassesAttachmentRef other = stripRulesAttachment("m_2", kStripFrame, kStripJpeg);
    // Both tiles get the same id and a ready thumbnail, so the veil can differ only because m_1
    // matches the id and m_2 doesn't.
    const std::optional<QString> previewing = opening.id;
    const AttachmentTileLook opened = attachmentTileLook(opening, AttachmentThumbnail::ready, previewing);
    const AttachmentTileLook beside = attachmentTileLook(other, AttachmentThumbnail::ready, previewing);
    EXPECT_TRUE(opened.veiled);
    EXPECT_FALSE(opened.enabled);
    EXPECT_FALSE(beside.veiled);
    EXPECT_FALSE(beside.enabled);
}

TEST(AttachmentStripRules, theSizeLineIsTheDeclaredDimensionsAndTheGroupsFollowTheSender) {
    const GlassesAttachmentRef mine = stripRulesAttachment("m_1", kStripUserPhoto, kStripJpeg);
    const GlassesAttachmentRef frame = stripRulesAttachment("m_2", kStripFrame, kStripJpeg);
    const GlassesAttachmentRef doc = stripRulesAttachment("m_3", kStripUserDocument, QStringLiteral("text/plain"));
    // The sign between the numbers is the multiplication sign with a space on either side, not the
    // letter x.
    EXPECT_EQ(mediaDetailSizeLine(mine), QStringLiteral("800 × 600"));
    // The frame is put first on purpose: the photo and the document must come out in the order
    // they went in, with the frame taken from in front of them.
    const TurnAttachmentGroups groups = turnAttachmentGroups({frame, mine, doc});
    EXPECT_EQ(groups.user, (QList<GlassesAttachmentRef>{mine, doc}));
    EXPECT_EQ(groups.answer, (QList<GlassesAttachmentRef>{frame}));
}
