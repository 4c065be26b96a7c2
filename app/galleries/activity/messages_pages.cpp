// Gallery scenes of the Messages section's Recent side.
#include "galleries/activity/messages_pages.h"

#include <QPainter>

#include "activity/activity_window.h"
#include "controller/controller_model.h"

namespace {

// Fills the Recent side of the Messages section with four sample turns, then adds archive hits,
// preview tiles or an opened photo on top. The public functions start with galleryShowTurns, which
// selects the section and sets the list. The detail and media functions build galleryDetailTurn
// again and select it by id, which works because the same number and time give the same id as in
// the list. Attachment ids are made from an index in the same repeatable way and serve as the keys
// of the preview states. Pictures are painted at run time, so no image files are needed.
GlassesAttachmentRef galleryAttachment(int index, const QString& kind, const QString& mime) {
    GlassesAttachmentRef attachment;
    // Writes the index in base 16, padded with zeros to 24 digits, so index 1 gives "m_" with 23
    // zeros and a 1. Different indexes give different ids, which the preview states rely on.
    attachment.id = QStringLiteral("m_%1").arg(index, 24, 16, QLatin1Char('0'));
    attachment.kind = kind;
    attachment.mime = mime;
    attachment.width = 1280;
    attachment.height = 960;
    attachment.createdAt = QStringLiteral("2025-03-18T09:12:00Z");
    attachment.bytes = 348'160;
    return attachment;
}

// A drawn stand-in for a photo: a sky, a road and a low sun.
QImage galleryPhoto(QSize size) {
    // The pixels are undefined after construction, and the sky fill below covers the whole
    // rectangle before anything else is drawn.
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, size.height());
    sky.setColorAt(0, QColor(92, 140, 196));
    sky.setColorAt(1, QColor(238, 196, 142));
    painter.fillRect(image.rect(), sky);
    // Turns outlines off for all the shapes that follow; they are filled only.
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 226, 160));
    // Both radii use the height, so the sun stays round in any format. At 296 by 208 the centre is
    // at 207.2, 93.6 and the radius is 20.8. Its lower edge is at 55 percent of the height, just
    // above the ground at 60.
    painter.drawEllipse(QPointF(size.width() * 0.7, size.height() * 0.45), size.height() * 0.1, size.height() * 0.1);
    painter.setBrush(QColor(70, 84, 62));
    painter.drawRect(QRectF(0, size.height() * 0.6, size.width(), size.height() * 0.4));
    painter.setBrush(QColor(60, 60, 64));
    QPolygonF road;
    // Four corners in drawing order, from a tenth of the width at the horizon to eight tenths at
    // the bottom edge. It is painted after the ground, which would otherwise cover it.
    road << QPointF(size.width() * 0.45, size.height() * 0.6) << QPointF(size.width() * 0.55, size.height() * 0.6)
         << QPointF(size.width() * 0.9, size.height()) << QPointF(size.width() * 0.1, size.height());
    painter.drawPolygon(road);
    return image;
}

// The id joins the number and the whole seconds, so turn 1204 at 09:12 becomes "1204||1742289120".
// An origin also brings the name "morning-brief" with it; without an origin both stay unset.
// Passing std::nullopt as the last argument gives a turn with no model.
GlassesTurn galleryTurn(qint64 number, double timestamp, const QString& query, const QString& text,
                        QList<GlassesAttachmentRef> attachments = {}, std::optional<QString> origin = std::nullopt,
                        std::optional<QString> model = QStringLiteral("sonnet-4.5")) {
    return GlassesTurn::make(QStringLiteral("%1||%2").arg(number).arg(qint64(timestamp)), number, timestamp, query,
                             text, QStringLiteral("g2"), QString(), std::move(attachments), std::move(model),
                             origin, origin ? std::optional<QString>(QStringLiteral("morning-brief")) : std::nullopt);
}

// 18 March 2025 (the gallery's today) at the given UTC time, as seconds since 1970.
double galleryToday(int hour, int minute) {
    return double(QDateTime(QDate(2025, 3, 18), QTime(hour, minute), QTimeZone::utc()).toSecsSinceEpoch());
}

// Takes no input, so each call gives the same turn. Its attachments have a fixed order that
// galleryMessagesDetail depends on: three photos, then the generated visual, then the video.
GlassesTurn galleryDetailTurn() {
    QList<GlassesAttachmentRef> attachments{
        galleryAttachment(1, QStringLiteral("user_photo"), QStringLiteral("image/jpeg")),
        galleryAttachment(2, QStringLiteral("user_photo"), QStringLiteral("image/jpeg")),
        galleryAttachment(3, QStringLiteral("user_photo"), QStringLiteral("image/jpeg")),
        galleryAttachment(4, QStringLiteral("generated_visual"), QStringLiteral("image/png")),
        galleryAttachment(5, QStringLiteral("traffic_frame"), QStringLiteral("video/mp4")),
    };
    // Index 4 is the video, the one attachment with a length: 42,000 ms, or 42 seconds. It is set
    // before the list is passed on to the turn.
    attachments[4].durationMs = 42'000;
    return galleryTurn(1204, galleryToday(9, 12), QStringLiteral("Which road gets me to the ferry before nine?"),
                       QStringLiteral("Take the coast road: it is clear this morning and reaches the ferry terminal in "
                                      "about 18 minutes. The bridge road is closed for works until noon."),
                       attachments);
}

// Newest first, with numbers and times falling together from 1204 at 09:12 to 1201 at 07:48. The
// list covers a turn with attachments, one from a routine, one from a task without a model, and
// one whose question is only spaces.
QList<GlassesTurn> galleryTurns() {
    return {
        galleryDetailTurn(),
        galleryTurn(1203, galleryToday(8, 30), QStringLiteral("Morning brief"),
                    // Longer than the row's two lines: it ends in an ellipsis inside the row.
                    QStringLiteral("Roadworks on the bridge road until noon; two meetings before lunch, the first "
                                   "at 9:30 with the Berlin team about the second week of the glasses pilot, the "
                                   "second at 11:00 with finance about the numbers of the quarter; rain from three "
                                   "in the afternoon, so take the umbrella and leave the bike at home today; the ferry "
                                   "runs every forty minutes after six, and the last one back leaves at 22:10."),
                    {},
                    QStringLiteral("routine")),
        galleryTurn(1202, galleryToday(8, 5), QStringLiteral("Check the road closures near the office"),
                    QStringLiteral("One closure: the bridge road, northbound, until 12:00."), {},
                    QStringLiteral("task"), std::nullopt),
        galleryTurn(1201, galleryToday(7, 48), QStringLiteral("   "),
                    QStringLiteral("Nothing heard; the road noise drowned the question.")),
    };
}

// Opens the section first: its refresh waits on the idle helper, and the turns set afterwards stand.
void galleryShowTurns(ActivityWindow& window) {
    window.select(ActivitySection::messages);
    ControllerModel& model = window.windowModel();
    model.recentTurns().recentMessages.set(galleryTurns());
    // Set after the turns, so the list is already there when the status says ready.
    model.recentTurns().recentGlassesStatus.set(RecentGlassesStatus::ready);
}

}  // namespace

void galleryMessagesRecent(ActivityWindow& window) {
    galleryShowTurns(window);
    ControllerModel& model = window.windowModel();
    model.archive().archiveQuery.set(QStringLiteral("road"));
    // The keyword search answered this query: the strip counts its days.
    model.archive().archiveHits.set({ArchiveHit{QStringLiteral("2025-03-14"), 2, {}},
                                     ArchiveHit{QStringLiteral("2025-03-02"), 1, {}}});
    // The hits are stored apart from the query they answer, so this has to equal the archiveQuery
    // set above for the two to belong together.
    model.archive().archiveHitsQuery.set(QStringLiteral("road"));
}

void galleryMessagesDetail(ActivityWindow& window) {
    galleryShowTurns(window);
    ControllerModel& model = window.windowModel();
    const GlassesTurn turn = galleryDetailTurn();
    // One tile in each state: a thumbnail, one loading, a failed image, a failed video, and the
    // answer's visual being opened.
    QHash<QString, RecentMediaPreviewState> states;
    // Keyed by attachment id, not by position. This thumbnail is landscape, 296 by 208, and the
    // one for the visual is portrait, 208 by 296, so the tiles meet both formats.
    states.insert(turn.attachments[0].id, RecentMediaPreviewState::ready(galleryPhoto(QSize(296, 208))));
    states.insert(turn.attachments[1].id, RecentMediaPreviewState::loading());
    states.insert(turn.attachments[2].id, RecentMediaPreviewState::unavailable(QStringLiteral("Invalid image")));
    states.insert(turn.attachments[3].id, RecentMediaPreviewState::ready(galleryPhoto(QSize(208, 296))));
    states.insert(turn.attachments[4].id, RecentMediaPreviewState::unavailable(QStringLiteral("expired")));
    model.media().mediaPreviewStates.set(states);
    // The visual already has a ready thumbnail; this marks its full view as being opened, which is
    // a separate state from the tile's.
    model.media().previewingMediaID.set(turn.attachments[3].id);
    model.archive().archiveQuery.set(QStringLiteral("road"));
    // The turn was built anew, but its id equals that of the first list entry, so the selection
    // finds it.
    window.windowState().selectedTurnID = turn.id;
    window.windowStateChanged();
}

void galleryMessagesMedia(ActivityWindow& window) {
    galleryShowTurns(window);
    ControllerModel& model = window.windowModel();
    const GlassesTurn turn = galleryDetailTurn();
    // Painted at 1280 by 960, the width and height that galleryAttachment gives the attachment.
    // The image is handed over directly, and this function sets no tile states.
    model.media().selectedMediaPreview.set(SelectedMediaPreview{turn.attachments[0], galleryPhoto(QSize(1280, 960))});
    window.windowState().selectedTurnID = turn.id;
    window.windowStateChanged();
}
