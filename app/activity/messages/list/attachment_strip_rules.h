#pragma once
// What the attachment strip, its tiles and the media detail show, decided from the attachment
// values and the model's thumbnail and preview state: the strip's heading, a tile's face, glyph,
// badge and veil, whether tiles take clicks, and the media detail's size line.

#include <QList>
#include <QString>
#include <optional>

#include "models/messages/glasses_turn.h"

// The first attachment's label when all share one category, else the fallback; upper-cased.
// Empty for an empty group (the strip then takes no room).
QString attachmentStripHeading(const QList<GlassesAttachmentRef>& attachments, const QString& fallback);

// What the middle layer of a tile shows.
enum class AttachmentTileFace { progress, image, unavailable };
struct AttachmentTileLook {
    AttachmentTileFace face = AttachmentTileFace::progress;
    // The symbol of an unavailable thumbnail; empty otherwise.
    QString unavailableSymbol;
    // A video carries the play symbol over its face.
    bool playSymbol = false;
    // The duration, else the size; absent: no badge.
    std::optional<QString> badge;
    // This tile's preview is being opened.
    bool veiled = false;
    // No tile takes a click while any preview is being opened.
    bool enabled = true;
    bool operator==(const AttachmentTileLook&) const = default;
};

// `thumbnail` is the attachment's thumbnail state: absent when none was asked for yet.
enum class AttachmentThumbnail { loading, ready, unavailable };
AttachmentTileLook attachmentTileLook(const GlassesAttachmentRef& attachment,
                                      const std::optional<AttachmentThumbnail>& thumbnail,
                                      const std::optional<QString>& previewingMediaID);

// The declared dimensions, "640 × 480".
QString mediaDetailSizeLine(const GlassesAttachmentRef& attachment);

// A turn's attachments split by who sent them, in order: the user's, then the answer's.
struct TurnAttachmentGroups {
    QList<GlassesAttachmentRef> user;
    QList<GlassesAttachmentRef> answer;
};
TurnAttachmentGroups turnAttachmentGroups(const QList<GlassesAttachmentRef>& attachments);
