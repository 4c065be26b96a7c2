// The attachment strip's and the media detail's decisions.
#include "activity/messages/list/attachment_strip_rules.h"

#include <QSet>

// Turns attachment values and preview state into what the strip, its tiles and the media detail
// show, with no widgets or model access, so equal input gives equal results. The heading and the
// grouping work on a whole list, the look on one attachment at a time.
QString attachmentStripHeading(const QList<GlassesAttachmentRef>& attachments, const QString& fallback) {
    if (attachments.isEmpty()) return {};
    QSet<QString> categories;
    for (const GlassesAttachmentRef& attachment : attachments) categories.insert(attachment.category());
    const QString heading = categories.size() == 1 ? attachments.first().displayLabel() : fallback;
    return heading.toUpper();
}

AttachmentTileLook attachmentTileLook(const GlassesAttachmentRef& attachment,
                                      const std::optional<AttachmentThumbnail>& thumbnail,
                                      const std::optional<QString>& previewingMediaID) {
    // Starts as progress, which stays for a loading or an absent thumbnail.
    AttachmentTileLook look;
    if (thumbnail == AttachmentThumbnail::ready) look.face = AttachmentTileFace::image;
    if (thumbnail == AttachmentThumbnail::unavailable) {
        look.face = AttachmentTileFace::unavailable;
        // The document test comes first, so it wins over the video test; whatever is neither gets
        // the photo symbol.
        look.unavailableSymbol = attachment.isDocument() ? QStringLiteral("doc.text")
                                 : attachment.isVideo()  ? QStringLiteral("film")
                                                         : QStringLiteral("photo.badge.exclamationmark");
    }
    look.playSymbol = attachment.isVideo();
    look.badge = attachment.durationLabel();
    if (!look.badge) look.badge = attachment.sizeLabel();
    // An absent id equals no attachment. With "a" being opened, tile "a" is veiled, tile "b" is
    // not, and both are disabled.
    look.veiled = previewingMediaID == attachment.id;
    look.enabled = !previewingMediaID.has_value();
    return look;
}

QString mediaDetailSizeLine(const GlassesAttachmentRef& attachment) {
    return QString::number(attachment.width) + QStringLiteral(" × ") + QString::number(attachment.height);
}

TurnAttachmentGroups turnAttachmentGroups(const QList<GlassesAttachmentRef>& attachments) {
    // Each attachment goes to exactly one list, and appending keeps the turn's order within both.
    TurnAttachmentGroups groups;
    for (const GlassesAttachmentRef& attachment : attachments)
        (attachment.isUserPhoto() ? groups.user : groups.answer).append(attachment);
    return groups;
}
