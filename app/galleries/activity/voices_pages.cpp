/*
 * Renders the voice directory and one voice's detail as picture pages, each showing the same scene
 * in a light and a dark window. A scene is a plain set of values; for each window it is copied
 * into a new model of its own, so no state passes between windows or pages. The section and
 * subview are chosen first, the directory values written next, then the body is rendered and, if
 * asked, a voice is opened. Each page is saved and torn down before the next one is built, and the
 * entry point reports success only if every save succeeded.
 */
#include "galleries/activity/voices_pages.h"

#include <QHBoxLayout>
#include <functional>
#include <memory>
#include <vector>

#include "activity/activity_window.h"
#include "activity/speakers/speakers_feature.h"
#include "activity/speakers/speakers_section_body.h"
#include "galleries/common/gallery_support.h"
#include "galleries/common/gallery_model.h"

namespace {

// Describes one meeting a voice was heard in. An empty match stands for a meeting without a score,
// which differs from a score of zero.
VoiceDirectoryAppearance galleryAppearance(const char* sessionId, const char* title, const char* date, qint64 segments,
                                           qint64 speakingMs, std::optional<double> match, bool confirmed, bool review) {
    VoiceDirectoryAppearance appearance;
    appearance.sessionId = QString::fromUtf8(sessionId);
    appearance.title = QString::fromUtf8(title);
    appearance.date = QString::fromUtf8(date);
    appearance.segments = segments;
    appearance.speakingMs = speakingMs;
    appearance.observedMatch = match;
    appearance.confirmedByHuman = confirmed;
    appearance.needsReview = review;
    return appearance;
}

// Builds a directory entry from its counts. Sources split the embeddings by origin; for the owner,
// 900 from "enroll" and 340 from "meeting" make up the 1240.
VoiceDirectoryPerson galleryPerson(const char* name, qint64 embeddings, QMap<QString, qint64> sources, qint64 meetings,
                                   qint64 reviews, qint64 segments, qint64 scored, qint64 confident,
                                   std::optional<double> match, const char* lastSeen) {
    VoiceDirectoryPerson person;
    person.name = QString::fromUtf8(name);
    person.embeddings = embeddings;
    person.sources = std::move(sources);
    person.meetingCount = meetings;
    person.reviewMeetingCount = reviews;
    person.assertedSegments = segments;
    person.observedMatchSegments = scored;
    // Inserted even when the count is 0, so each entry has a "confident" key.
    person.reliabilityCounts.insert(QStringLiteral("confident"), confident);
    person.observedMatch = match;
    // A null pointer leaves the date at its default, for a voice that has not been heard yet.
    if (lastSeen) person.lastSeen = QString::fromUtf8(lastSeen);
    return person;
}

// Covers the directory's range: an owner with a meeting history, a voice with misaligned sources,
// one with a middling match, a very long name with no meetings, and one with no sources or score.
QList<VoiceDirectoryPerson> galleryDirectory() {
    VoiceDirectoryPerson owner = galleryPerson("Ada Lovelace", 1240, {{"enroll", 900}, {"meeting", 340}}, 42, 2, 3810,
                                               412, 371, 0.84, "2026-05-02");
    owner.isOwner = true;
    owner.candidateSegments = 17;
    owner.assertedSpeakingMs = 9'120'000;
    owner.firstSeen = QStringLiteral("2025-11-30");
    // The three meetings cover a confirmed match, one that needs review and one without a score.
    owner.appearances = {
        galleryAppearance("s-1", "Quarterly planning with the hardware team", "2026-05-02", 214, 2'460'000, 0.88,
                          true, false),
        galleryAppearance("s-2", "Design review: lens coatings", "2026-04-28", 96, 1'140'000, 0.71, false, true),
        galleryAppearance("s-3", "Weekly sync", "2026-04-21", 41, 480'000, std::nullopt, false, false),
    };
    // The sources account for 80 of the 88 embeddings, which goes with the flag cleared below.
    VoiceDirectoryPerson misaligned = galleryPerson("Grace Hopper", 88, {{"meeting", 80}}, 12, 0, 640, 9, 2, 0.71,
                                                    "2026-04-30");
    misaligned.sourcesAligned = false;
    return {owner,
            misaligned,
            galleryPerson("Linus", 31, {{"held", 20}, {"import", 11}}, 5, 1, 122, 28, 6, 0.58, "2026-04-11"),
            galleryPerson("Katherine Johnson-Whitfield of the Flight Research Division", 64, {{"enroll", 64}}, 0, 0, 0, 0,
                          0, std::nullopt, nullptr),
            galleryPerson("Mo", 3, {}, 1, 0, 4, 0, 0, std::nullopt, "2026-03-02")};
}

// A window on the Speakers section's Voices subview; `directory` and the flags become the
// directory's state as a finished load would leave it.
struct GalleryVoiceSetUp {
    QList<VoiceDirectoryPerson> directory;
    bool failed = false;
    // Independent of failed: an error with failed left false is a refresh that went wrong while
    // older voices stay listed.
    std::optional<QString> error;
    qint64 unresolvedMeetings = 0;
    qint64 unresolvedSegments = 0;
    // Has to equal the name of a person in directory, as the voice is selected by name.
    std::optional<QString> openVoice;
};

QWidget* galleryVoiceWindow(KivAppearance appearance, const GalleryVoiceSetUp& setUp,
                            std::vector<std::unique_ptr<GalleryModel>>& models) {
    // Each window gets its own model, kept by the caller's vector because the window refers to it
    // after this function returns.
    GalleryModel& gallery = *models.emplace_back(std::make_unique<GalleryModel>());
    gallery.model().core().status.set(ServerStatus::decode(GalleryModel::fixtureStatus()));
    ActivityFeatures features;
    // The feature is built on the same model as the window, so the state written below reaches the
    // section it provides.
    features.add(std::make_unique<SpeakersFeature>(gallery.model()));
    auto* window = new ActivityWindow(gallery.model(), std::move(features));
    // A voice's detail gets the taller window, 900 instead of 680.
    window->setFixedSize(920, setUp.openVoice ? 900 : 680);
    window->select(ActivitySection::speakers);
    if (auto* body = window->contentView()->findChild<SpeakersSectionBody*>()) body->chooseSubview(SpeakerSubview::voices);
    VoiceState& voices = gallery.model().voices();
    // Written after the section and subview are chosen, so these are the last values set before
    // the body renders.
    voices.voiceDirectory.set(setUp.directory);
    voices.voiceDirectoryLoading.set(false);
    voices.voiceDirectoryLoadFailed.set(setUp.failed);
    voices.voiceDirectoryError.set(setUp.error);
    // After a failed load the route's availability is left unknown, which is not the same as
    // false.
    voices.voiceDirectoryRouteAvailable.set(setUp.failed ? std::nullopt : std::optional<bool>(true));
    voices.voiceDirectoryUnresolvedMeetings.set(setUp.unresolvedMeetings);
    voices.voiceDirectoryUnresolvedSegments.set(setUp.unresolvedSegments);
    if (auto* body = window->contentView()->findChild<SpeakersSectionBody*>()) body->render();
    if (setUp.openVoice) {
        // The voice is opened only once the directory holding it is in the model, and the window
        // is notified after the name is set.
        window->windowState().selectedVoiceName = setUp.openVoice;
        window->windowStateChanged();
    }
    return gallery::appearancePanel(appearance, window);
}

bool galleryVoicePage(const QString& folder, const char* name, const char* title, const GalleryVoiceSetUp& setUp) {
    // Declared ahead of the page because locals are destroyed in reverse order; moving it below
    // would free the models first.
    std::vector<std::unique_ptr<GalleryModel>> models;
    auto* pair = new QWidget;
    auto* row = new QHBoxLayout(pair);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(galleryVoiceWindow(KivAppearance::light, setUp, models));
    row->addWidget(galleryVoiceWindow(KivAppearance::dark, setUp, models));
    // The page goes before the models its windows read.
    std::unique_ptr<QWidget> page(gallery::titledPage(QString::fromUtf8(title), pair));
    // The page is only lent to savePage; it is destroyed here on return, along with both windows.
    return gallery::savePage(page.get(), folder, QString::fromLatin1(name));
}

}  // namespace

bool saveGalleryVoicePages(const QString& folder) {
    GalleryVoiceSetUp listed;
    listed.directory = galleryDirectory();
    listed.unresolvedMeetings = 2;
    listed.unresolvedSegments = 1234;
    listed.error = QStringLiteral("The last refresh failed: the server did not answer in time. Showing the voices from before.");
    GalleryVoiceSetUp failed;
    failed.failed = true;
    failed.error = QStringLiteral("The Kiv server is not running. Start it from the panel, then retry.");
    // All defaults: a load that succeeded and found no voices.
    GalleryVoiceSetUp empty;
    GalleryVoiceSetUp detail;
    detail.directory = galleryDirectory();
    detail.openVoice = QStringLiteral("Ada Lovelace");
    bool saved = galleryVoicePage(folder, "activity-voice-directory",
                                  "Speakers · voice directory: owner, attention pills, a stale refresh and local speech",
                                  listed);
    // The call stands to the left of saved, so this page is still rendered when an earlier one
    // failed. Written the other way round, && would skip it. Once saved is false it stays false
    // through the remaining pages.
    saved = galleryVoicePage(folder, "activity-voice-directory-failed", "Speakers · voice directory that failed to load",
                             failed) && saved;
    saved = galleryVoicePage(folder, "activity-voice-directory-empty", "Speakers · voice directory with nobody enrolled",
                             empty) && saved;
    saved = galleryVoicePage(folder, "activity-voice-detail", "Speakers · a voice's detail with its meeting history",
                             detail) && saved;
    return saved;
}
