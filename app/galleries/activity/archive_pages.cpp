// Gallery scenes of the messages archive.
#include "galleries/activity/archive_pages.h"

#include <QDateTime>
#include <QTimeZone>
#include <QVBoxLayout>

#include "activity/activity_window.h"
#include "galleries/activity/gallery_window_host.h"
#include "activity/messages/archive/archive_chat_view.h"
#include "activity/messages/archive/archive_day_view.h"
#include "activity/messages/archive/archive_pane.h"
#include "controller/controller_model.h"
#include "galleries/common/gallery_model.h"

namespace {

using ArchiveScene = std::function<QWidget*(ArchiveState&, ActivityWindowHost&)>;

// Wraps a scene into a page whose widget is built only when the returned function is called. Each
// call makes its own model, frame and host, so scenes share no state. The model belongs to the
// caller's vector while the host keeps a reference to it, so the vector has to outlive the frame.
LearningGalleryPage archiveGalleryPage(const char* name, const char* title, ArchiveScene scene) {
    return {name, title, [scene](std::vector<std::unique_ptr<GalleryModel>>& models) -> QWidget* {
                // The reference is to the object on the heap, not to the vector's element, so it
                // stays valid when later pages make the vector grow.
                GalleryModel& gallery = *models.emplace_back(std::make_unique<GalleryModel>());
                auto* frame = new QWidget;
                frame->setFixedSize(760, 620);
                auto* host = new GalleryWindowHost(gallery.model());
                // The host lives as long as the frame that shows its scene.
                QObject::connect(frame, &QObject::destroyed, [host] { delete host; });
                auto* column = new QVBoxLayout(frame);
                column->setContentsMargins(0, 0, 0, 0);
                // The scene fills the archive state and returns a view without a parent; the
                // layout then gives that view to the frame.
                column->addWidget(scene(gallery.model().archive(), *host));
                return frame;
            }};
}

// The dates run from newest to oldest with a gap at 2026-12-15. The three entries cover a short
// text, no text at all and a long one.
QList<ArchiveDay> archiveGalleryDayList() {
    return {ArchiveDay{"2026-12-17", QStringLiteral("Groceries, the train to Leeds and a birthday present for Sam."), 4, 11},
            ArchiveDay{"2026-12-16", std::nullopt, 1, 1},
            ArchiveDay{"2026-12-14", QStringLiteral("A long walk by the canal; which bridge was built first, and why "
                                                    "the towpath changes sides at the lock."),
                       3, 9}};
}

// A search for "road" that found one day.
void archiveGallerySearched(ArchiveState& archive, QList<ArchiveHit> hits) {
    // Days and hits are set together, so a scene that calls this has a filled day list behind its
    // search.
    archive.archiveDays.set(archiveGalleryDayList());
    archive.archiveQuery.set(QStringLiteral("road"));
    archive.archiveHitsQuery.set(QStringLiteral("road"));
    // The number has to be read here, before the next statements move `hits` away. With
    // archiveGalleryOneHit() the line begins "1 day(s)".
    archive.archiveSearchMeta.set(QStringLiteral("%1 day(s) · scanned 40 · 38 ms").arg(hits.size()));
    archive.archiveHits.set(std::move(hits));
}

// The date is also the last entry of archiveGalleryDayList(). The hit carries the number 3 but
// only two snippets.
QList<ArchiveHit> archiveGalleryOneHit() {
    return {ArchiveHit{"2026-12-14", 3,
                       {QStringLiteral("…the towpath leaves the road at the second lock…"),
                        QStringLiteral("…back along the road to the station…")}}};
}

// Neither date is in archiveGalleryDayList() or among the keyword hits, so related days never
// repeat a day shown there.
QList<ArchiveSemanticHit> archiveGalleryRelated() {
    return {ArchiveSemanticHit{"2026-11-29", QStringLiteral("Planning a cycling route along the old railway line"), 2},
            ArchiveSemanticHit{"2026-10-03", QStringLiteral("Directions to the farm shop, and which lanes are closed"), 5}};
}

// The callers' strings end in Z, so they are read as UTC and give the same number on every
// machine. A string without an offset would be taken as local time.
double archiveGalleryTime(const char* local) {
    return double(QDateTime::fromString(QString::fromLatin1(local), Qt::ISODate).toSecsSinceEpoch());
}

// `no` is offset from `ordinal`, so the two numberings cannot be confused: ordinals 0, 1 and 2
// give 40, 41 and 42.
ArchiveMessage archiveGalleryMessage(qint64 ordinal, const QString& query, const QString& text, const char* at) {
    ArchiveMessage message;
    message.ordinal = ordinal;
    message.no = 40 + ordinal;
    message.query = query;
    message.text = text;
    message.timestamp = archiveGalleryTime(at);
    return message;
}

// Exchange count and start time both follow from the index. Index 2, for example, gives 4
// exchanges and a start two hours after 09:10 UTC, at 11:10.
ArchiveChat archiveGalleryChatRow(qint64 index, const char* topic, qint64 matches, const QString& snippet,
                               std::optional<QString> summary = std::nullopt) {
    ArchiveChat chat;
    chat.index = index;
    chat.topic = QString::fromUtf8(topic);
    chat.exchangeCount = 2 + index;
    chat.matches = matches;
    chat.snippet = snippet;
    chat.summary = std::move(summary);
    chat.startedAt = archiveGalleryTime("2026-12-14T09:10:00Z") + 3600.0 * double(index);
    return chat;
}

// As in the other scenes, the state is written before the view is created, so the view finds it
// complete from the start.
QWidget* archiveGalleryDays(ArchiveState& archive, ActivityWindowHost& host) {
    archive.archiveDays.set(archiveGalleryDayList());
    return new ArchivePane(host);
}

// Leaves semanticSearchEnabled as the new model has it; the three scenes after this one switch it
// on and otherwise use the same search.
QWidget* archiveGalleryHitsOff(ArchiveState& archive, ActivityWindowHost& host) {
    archiveGallerySearched(archive, archiveGalleryOneHit());
    return new ArchivePane(host);
}

QWidget* archiveGalleryHitsOffer(ArchiveState& archive, ActivityWindowHost& host) {
    archive.semanticSearchEnabled.set(true);
    archiveGallerySearched(archive, archiveGalleryOneHit());
    return new ArchivePane(host);
}

// Sets the running flag but no related hits, so the scene stays in the middle of a search.
QWidget* archiveGalleryHitsRunning(ArchiveState& archive, ActivityWindowHost& host) {
    archive.semanticSearchEnabled.set(true);
    archive.archiveSemanticRunning.set(true);
    archiveGallerySearched(archive, archiveGalleryOneHit());
    return new ArchivePane(host);
}

QWidget* archiveGalleryHitsRelated(ArchiveState& archive, ActivityWindowHost& host) {
    archive.semanticSearchEnabled.set(true);
    archiveGallerySearched(archive, archiveGalleryOneHit());
    // These come on top of the keyword hit, which stays in place.
    archive.archiveSemanticHits.set(archiveGalleryRelated());
    return new ArchivePane(host);
}

// Does not go through archiveGallerySearched(), which would fill the day list and the hits. Both
// stay as the new model has them, and only the query and the notice are set.
QWidget* archiveGalleryMeaningOnly(ArchiveState& archive, ActivityWindowHost& host) {
    archive.semanticSearchEnabled.set(true);
    archive.archiveQuery.set(QStringLiteral("harbour"));
    archive.archiveHitsQuery.set(QStringLiteral("harbour"));
    archive.archiveSemanticNotice.set(
        QStringLiteral("Search by meaning has used its 25 runs for today."));
    return new ArchivePane(host);
}

QWidget* archiveGalleryDay(ArchiveState& archive, ActivityWindowHost& host) {
    archive.archiveDays.set(archiveGalleryDayList());
    archive.archiveChatsQuery.set(QStringLiteral("road"));
    // The rows vary what a row has to cope with: the middle one has an empty topic, no matches, no
    // snippet and a summary with spaces at both ends.
    archive.archiveChats.set(
        {archiveGalleryChatRow(0, "Towpath walk", 2, QStringLiteral("…the towpath leaves the road at the second lock…")),
         archiveGalleryChatRow(1, "", 0, QString(), QStringLiteral("  Which bridge was built first  ")),
         archiveGalleryChatRow(2, "Getting home", 1, QStringLiteral("…back along the road to the station…"))});
    // Kept in step by hand with the rows above: the first and the third have matches, the middle
    // one has none. Change it together with them.
    archive.archiveMatchingChats.set(2);
    archive.archiveOnlyMatches.set(true);
    return new ArchiveDayView(host, QStringLiteral("2026-12-14"));
}

// The query "road" occurs three times in the first message: once capitalised in its question and
// twice in its answer. The second message does not contain it, and the third has an empty answer,
// so marked, unmarked and empty texts are all present.
void archiveGalleryChatMessages(ArchiveState& archive) {
    archive.archiveChatsQuery.set(QStringLiteral("road"));
    archive.archiveMessages.set(
        {archiveGalleryMessage(0, QStringLiteral("Where does the towpath leave the Road?"),
                               QStringLiteral("At the second lock: the road crosses on the humpback bridge and the "
                                              "path carries on along the far bank. Keep the water on your left until the road comes back beside "
                                              "you at the old mill, then take the lane up to the station."),
                               "2026-12-14T09:12:00Z"),
         archiveGalleryMessage(1, QStringLiteral("Which bridge was built first?"),
                               QStringLiteral("The stone one, in 1794; the iron footbridge came sixty years later."),
                               "2026-12-14T09:20:00Z"),
         archiveGalleryMessage(2, QStringLiteral("Thanks"), QString(), "2026-12-14T09:21:00Z")});
}

// Only the messages are set; the day's list of chats is left untouched.
QWidget* archiveGalleryChat(ArchiveState& archive, ActivityWindowHost& host) {
    archiveGalleryChatMessages(archive);
    return new ArchiveChatView(host, QStringLiteral("2026-12-14"), 0);
}

}  // namespace

QList<LearningGalleryPage> galleryArchivePages() {
    return {
        archiveGalleryPage("activity-archive-days", "Archive · the archived days", archiveGalleryDays),
        archiveGalleryPage("activity-archive-hits-off", "Archive · one hit, search by meaning switched off",
                           archiveGalleryHitsOff),
        archiveGalleryPage("activity-archive-hits-offer", "Archive · one hit, search by meaning offered",
                           archiveGalleryHitsOffer),
        archiveGalleryPage("activity-archive-hits-running", "Archive · one hit, looking for related days",
                           archiveGalleryHitsRunning),
        archiveGalleryPage("activity-archive-hits-related", "Archive · one hit and two related days",
                           archiveGalleryHitsRelated),
        archiveGalleryPage("activity-archive-meaning-only", "Archive · no hit, nothing archived, the run's notice",
                           archiveGalleryMeaningOnly),
        archiveGalleryPage("activity-archive-day", "Archive · a day opened from a search, Only matches on",
                           archiveGalleryDay),
        archiveGalleryPage("activity-archive-chat", "Archive · a chat with its find bar and marks", archiveGalleryChat),
    };
}

// Works on a real window and that window's own model, unlike the pages above, whose host ignores
// every move.
void galleryArchiveWindowTab(ActivityWindow& window) {
    window.select(ActivitySection::messages);
    ArchiveState& archive = window.windowModel().archive();
    archive.semanticSearchEnabled.set(true);
    archiveGallerySearched(archive, archiveGalleryOneHit());
    // The window state is written after select() and announced once at the end, when the model is
    // already filled.
    window.windowState().messagesSubview = MessagesSubview::archive;
    window.windowStateChanged();
}

void galleryArchiveWindowChat(ActivityWindow& window) {
    window.select(ActivitySection::messages);
    archiveGalleryChatMessages(window.windowModel().archive());
    window.windowState().messagesSubview = MessagesSubview::archive;
    // The word differs from the archive's own query, which archiveGalleryChatMessages() sets to
    // "road". "bridge" occurs in the first two messages, once only as part of "footbridge".
    window.windowState().chatQuery = QStringLiteral("bridge");
    // Date and chat index go together to name the open chat; they are the same pair that
    // archiveGalleryChat() passes to its view.
    window.windowState().selectedArchiveDate = QStringLiteral("2026-12-14");
    window.windowState().selectedArchiveChat = 0;
    window.windowStateChanged();
}
