/*
 * Follows thumbnails and previews in MediaState from request to result, with the test playing the
 * helper. A load issues a "fetch-media" call, the test answers it with a reply that may name a
 * file in the transfers folder, and the outcome shows in mediaPreviewStates, selectedMediaPreview
 * or the model's error. Images are decoded after the reply has been handled, so those tests
 * process events until the state settles. A failed thumbnail keeps its reason in its own entry,
 * while a failed preview reports it as the model's error. The last test calls the decoder
 * directly.
 */
#include <gtest/gtest.h>

#include "media_fixture.h"
#include "controller/media/recent_media_image_decoder.h"
#include "support-app/printers.h"

namespace {

using PreviewKind = RecentMediaPreviewState::Kind;

class MediaStateTest : public MediaFixture {
protected:
    MediaState& media() { return model().media(); }
    // Empty means that the attachment has no entry at all, as after a cancelled load, which
    // differs from `unavailable`.
    std::optional<PreviewKind> kindOf(const GlassesAttachmentRef& ref) {
        const auto found = media().mediaPreviewStates->constFind(ref.id);
        if (found == media().mediaPreviewStates->constEnd()) return std::nullopt;
        return found->kind;
    }
    // A missing entry also counts as settled, so callers check the kind afterwards.
    bool settled(const GlassesAttachmentRef& ref) {
        return processEventsUntil([&] { return kindOf(ref) != PreviewKind::loading; });
    }
};

}  // namespace

TEST_F(MediaStateTest, AThumbnailFetchesOnceThroughTheHelperWithATimeLimitAndDeletesItsFile) {
    const GlassesAttachmentRef ref = attachment(1);
    media().loadThumbnail(ref);
    // The second call finds the first still loading and must not fetch again.
    media().loadThumbnail(ref);
    ASSERT_EQ(callsOf("fetch-media"), 1);
    const HelperRequest& request = helper.request(latestCall("fetch-media"));
    EXPECT_EQ(request.arguments, QStringList({"fetch-media", "--id", ref.id, "--variant", "thumb", "--purpose", "preview"}));
    EXPECT_EQ(request.timeoutSeconds, 60.0);
    EXPECT_EQ(kindOf(ref), PreviewKind::loading);

    answerCall(latestCall("fetch-media"), readyReply("t1", pngBytes()));
    ASSERT_TRUE(settled(ref));
    EXPECT_EQ(kindOf(ref), PreviewKind::ready);
    // The decoded image is kept in the state, so the file is no longer needed.
    EXPECT_FALSE(QFile::exists(transfers() + "/t1"));
    media().loadThumbnail(ref);
    EXPECT_EQ(callsOf("fetch-media"), 1);
}

TEST_F(MediaStateTest, AThumbnailFailsWithTheReasonTheReplyGives) {
    // A state that is not a string gets the same sentence as the word "invalid". A ready reply
    // with 0 bytes or the type image/gif gets the sentence for a malformed reply.
    const struct {
        JSONObject details;
        const char* reason;
    } cases[] = {
        {{{"state", "expired"}}, "This attachment has expired."},
        {{{"state", JSONValue(3.0)}}, "Kiv could not verify this attachment's contents."},
        {{{"state", "ready"}, {"path", "/tmp/x"}, {"mime", "image/png"}, {"bytes", JSONValue(0.0)}},
         "Kiv returned an invalid attachment response."},
        {{{"state", "ready"}, {"path", "/tmp/x"}, {"mime", "image/gif"}, {"bytes", JSONValue(5.0)}},
         "Kiv returned an invalid attachment response."},
    };
    int index = 1;
    for (const auto& entry : cases) {
        // Each case takes a fresh attachment, so no entry from the case before can affect it.
        const GlassesAttachmentRef ref = attachment(index++);
        media().loadThumbnail(ref);
        answerCall(latestCall("fetch-media"), ScriptedHelperRunner::success(entry.details));
        // No wait is needed here: these replies fail before any image is decoded.
        ASSERT_EQ(kindOf(ref), PreviewKind::unavailable);
        EXPECT_EQ(media().mediaPreviewStates->value(ref.id).reason, entry.reason);
    }
    EXPECT_FALSE(model().core().error->has_value());
}

TEST_F(MediaStateTest, ATextFileIsNoThumbnailAndIsDeleted) {
    const GlassesAttachmentRef ref = attachment(1);
    media().loadThumbnail(ref);
    // The reply itself is well formed, so the failure comes from the content not being an image,
    // with a reason of its own. The file must go in this case too.
    answerCall(latestCall("fetch-media"), readyReply("t1", "plain words", "text/plain"));
    ASSERT_TRUE(settled(ref));
    EXPECT_EQ(media().mediaPreviewStates->value(ref.id).reason, "Invalid image");
    EXPECT_FALSE(QFile::exists(transfers() + "/t1"));
}

TEST_F(MediaStateTest, ATileLeavingTheViewStopsItsLoadAndANewLoadIsNotTouchedByTheOldOne) {
    const GlassesAttachmentRef ref = attachment(1);
    media().loadThumbnail(ref);
    const qsizetype first = latestCall("fetch-media");
    media().cancelThumbnail(ref);
    EXPECT_TRUE(helper.isCancelled(first));
    // Cancelling removes the entry instead of marking it unavailable, so the tile can load again
    // when it returns.
    EXPECT_EQ(kindOf(ref), std::nullopt);
    // Lets the cancelled load finish its remaining work before the new one starts for the same id.
    processPendingEvents();

    media().loadThumbnail(ref);
    const qsizetype second = latestCall("fetch-media");
    ASSERT_NE(first, second);
    answerCall(second, readyReply("t2", pngBytes()));
    ASSERT_TRUE(settled(ref));
    EXPECT_EQ(kindOf(ref), PreviewKind::ready);
    // Cancelling only affects a load in progress; a finished thumbnail stays.
    media().cancelThumbnail(ref);
    EXPECT_EQ(kindOf(ref), PreviewKind::ready);
}

TEST_F(MediaStateTest, ARefreshStopsLoadsAndKeepsOnlyLoadedThumbnailsStillListed) {
    const GlassesAttachmentRef kept = attachment(1);
    const GlassesAttachmentRef failed = attachment(2);
    const GlassesAttachmentRef gone = attachment(3);
    const GlassesAttachmentRef loading = attachment(4);
    for (const GlassesAttachmentRef& ref : {kept, failed, gone}) {
        media().loadThumbnail(ref);
        answerCall(latestCall("fetch-media"),
                   ref == failed ? ScriptedHelperRunner::success({{"state", "missing"}}) : readyReply(ref.id, pngBytes()));
        ASSERT_TRUE(settled(ref));
    }
    media().loadThumbnail(loading);
    const qsizetype loadingCall = latestCall("fetch-media");

    // The refresh stops the open load at once, before the new list of messages has arrived.
    model().recentTurns().refreshRecentMessages();
    EXPECT_TRUE(helper.isCancelled(loadingCall));
    EXPECT_EQ(kindOf(loading), std::nullopt);
    // The turn only supplies the attachments for the row below. `gone` is left out, so the new
    // list no longer names it.
    GlassesTurn turn = GlassesTurn::make("1|s|1", 1, 1, "q", "a", "s", "", {kept, failed, loading});
    JSONObject row{{"no", JSONValue(1.0)}, {"query", "q"}, {"text", "a"}};
    JSONArray attachments;
    for (const GlassesAttachmentRef& ref : turn.attachments)
        attachments.append(JSONObject{{"id", ref.id}, {"kind", ref.kind}, {"mime", ref.mime}, {"width", JSONValue(640.0)},
                                      {"height", JSONValue(480.0)}, {"createdAt", ref.createdAt}});
    row.insert("attachments", attachments);
    answer("recent-messages", ScriptedHelperRunner::success({{"messages", JSONArray{row}}}));
    processPendingEvents();
    // `failed` is dropped although it is still listed, so that it can be tried again; `gone` is
    // dropped because it is not listed.
    EXPECT_EQ(media().mediaPreviewStates->keys(), QStringList({kept.id}));

    const qsizetype before = callsOf("fetch-media");
    media().loadThumbnail(kept);
    media().loadThumbnail(failed);
    // The one new call is for `failed`; `kept` is still loaded.
    EXPECT_EQ(callsOf("fetch-media"), before + 1);
}

TEST_F(MediaStateTest, FetchesWaitForOneOfTwoSlotsAndACancelledWaiterPassesItsSlotOn) {
    const GlassesAttachmentRef a = attachment(1), b = attachment(2), c = attachment(3), d = attachment(4);
    for (const GlassesAttachmentRef& ref : {a, b, c, d}) media().loadThumbnail(ref);
    EXPECT_EQ(callsOf("fetch-media"), 2);
    // `c` is still waiting for a slot, so it has no helper call to stop, only a place in the
    // queue.
    media().cancelThumbnail(c);
    answerCall(0, ScriptedHelperRunner::success({{"state", "missing"}}));
    // The slot freed by `a` reaches `c`, which passes it on, so the third call belongs to `d`.
    // Argument 2 is the value after "--id".
    ASSERT_EQ(callsOf("fetch-media"), 3);
    EXPECT_EQ(helper.request(2).arguments.at(2), d.id);
}

TEST_F(MediaStateTest, AnImagePreviewShowsTheImageAndLeavesNoFile) {
    const GlassesAttachmentRef ref = attachment(1);
    media().openMediaPreview(ref);
    EXPECT_EQ(media().previewingMediaID.get(), ref.id);
    // Argument 4 is the variant: a preview asks for "phone" where a thumbnail asks for "thumb".
    EXPECT_EQ(helper.request(latestCall("fetch-media")).arguments.at(4), "phone");
    answerCall(latestCall("fetch-media"), readyReply("p1", pngBytes(8)));
    ASSERT_TRUE(processEventsUntil([&] { return !media().previewingMediaID->has_value(); }));
    ASSERT_TRUE(media().selectedMediaPreview->has_value());
    EXPECT_EQ(media().selectedMediaPreview->value().id(), ref.id);
    EXPECT_EQ(media().selectedMediaPreview->value().image.width(), 8);
    EXPECT_FALSE(QFile::exists(transfers() + "/p1"));
}

TEST_F(MediaStateTest, APdfIsNamedByItsFetchedTypeReplacingAnEarlierCopyAndOpenedOutside) {
    // The attachment claims to be a video, but the reply says application/pdf, and the file's name
    // must follow the reply.
    const GlassesAttachmentRef ref = attachment(1, "video/mp4");
    // This file already has the name the fetched one is to get, so the rename has to replace it.
    QFile earlier(transfers() + "/" + ref.id + ".pdf");
    ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
    earlier.write("old");
    earlier.close();
    media().openMediaPreview(ref);
    answerCall(latestCall("fetch-media"), readyReply("p1", "%PDF-1.4 body", "application/pdf"));
    const QString named = transfers() + "/" + ref.id + ".pdf";
    ASSERT_EQ(desktop.opener.opened, QList<QUrl>({QUrl::fromLocalFile(named)}));
    QFile moved(named);
    // Unlike an image, the PDF must stay on disk, because the program that opens it reads it from
    // there.
    ASSERT_TRUE(moved.open(QIODevice::ReadOnly));
    EXPECT_EQ(moved.readAll(), QByteArray("%PDF-1.4 body"));
    EXPECT_FALSE(media().selectedMediaPreview->has_value());
    EXPECT_FALSE(media().previewingMediaID->has_value());
}

TEST_F(MediaStateTest, ClosingAPreviewMidFetchStopsTheChildAndShowsNoError) {
    const GlassesAttachmentRef ref = attachment(1);
    media().openMediaPreview(ref);
    const qsizetype call = latestCall("fetch-media");
    media().closeMediaPreview();
    EXPECT_TRUE(helper.isCancelled(call));
    EXPECT_FALSE(media().previewingMediaID->has_value());
    // Gives the cancelled call a chance to report its end, which must not show up as an error.
    processPendingEvents();
    EXPECT_FALSE(model().core().error->has_value());
}

TEST_F(MediaStateTest, APreviewThatFailsShowsTheReasonAsTheError) {
    const GlassesAttachmentRef ref = attachment(1);
    media().openMediaPreview(ref);
    // The reply claims image/png, so the failure only appears on decoding. A preview then gives
    // the sentence for a malformed reply, not the thumbnail's "Invalid image".
    answerCall(latestCall("fetch-media"), readyReply("p1", "not an image"));
    ASSERT_TRUE(processEventsUntil([&] { return !media().previewingMediaID->has_value(); }));
    EXPECT_EQ(model().core().error.get(), "Kiv returned an invalid attachment response.");
    EXPECT_FALSE(QFile::exists(transfers() + "/p1"));
}

TEST_F(MediaStateTest, TheDecoderTakesTwelveMebibytesAndNotAByteMoreOrAnyOtherSize) {
    QByteArray padded = pngBytes();
    padded.append(QByteArray(RecentMediaImageDecoder::maximumBytes - padded.size(), '\0'));
    // Called only to write the file; the reply it returns is not used.
    readyReply("big", padded);
    // No size is passed to open(), which leaves the size check to decode().
    auto file = std::get<std::shared_ptr<MediaTransferFile>>(MediaTransferFile::open(installation.homeFolder, transfers() + "/big"));
    EXPECT_TRUE(RecentMediaImageDecoder::decode(*file, RecentMediaImageDecoder::maximumBytes));
    // The stated size must equal the file's real size: one byte less fails, although it is within
    // the limit.
    EXPECT_FALSE(RecentMediaImageDecoder::decode(*file, RecentMediaImageDecoder::maximumBytes - 1));
    EXPECT_FALSE(RecentMediaImageDecoder::decode(*file, 0));

    padded.append('\0');
    readyReply("bigger", padded);
    auto bigger = std::get<std::shared_ptr<MediaTransferFile>>(
        MediaTransferFile::open(installation.homeFolder, transfers() + "/bigger"));
    // Here the stated size is correct, so the limit alone makes it fail.
    EXPECT_FALSE(RecentMediaImageDecoder::decode(*bigger, RecentMediaImageDecoder::maximumBytes + 1));
}
