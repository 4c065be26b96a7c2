// Thumbnails and previews of attachments, and the pointer to a turn's image hand-off on the clipboard.
#include "controller/media/media_state.h"

#include <QUrl>

#include "controller/media/recent_media_image_decoder.h"

// The hand-off exporter keeps a reference to fetcher_, so fetcher_ must stay declared before it.
// Sharing one fetcher also means that previews, thumbnails and hand-offs compete for the same two
// slots.
MediaState::MediaState(const ControllerServices& services, CoreState& core, QObject* parent)
    : ModelState(parent),
      services_(services),
      core_(core),
      fetcher_(services.helper, services.installation.homeFolder),
      handoffExport_(services, fetcher_, *this) {}

MediaState::~MediaState() {
    if (mediaPreviewTask_) mediaPreviewTask_->cancel();
    for (const HelperTask& task : std::as_const(thumbnailTasks_)) task.cancel();
}

// Edits a copy and sets it back, so a change is published as a whole; nullopt drops the entry,
// which lets loadThumbnail start anew.
void MediaState::setPreviewState(const QString& id, std::optional<RecentMediaPreviewState> state) {
    QHash<QString, RecentMediaPreviewState> states = mediaPreviewStates.get();
    if (state) states.insert(id, *state);
    else states.remove(id);
    mediaPreviewStates.set(std::move(states));
}

// An unavailable state also counts as present, so a failed thumbnail is not retried until
// reconcilePreviewCache drops it.
void MediaState::loadThumbnail(const GlassesAttachmentRef& attachment) {
    const QString id = attachment.id;
    if (mediaPreviewStates->contains(id) || thumbnailTasks_.contains(id)) return;
    const QUuid loadID = QUuid::createUuid();
    const HelperTask task;
    // Recorded before the fetch starts, so that its outcome finds the id to compare with however
    // early it comes.
    thumbnailLoadIDs_.insert(id, loadID);
    thumbnailTasks_.insert(id, task);
    setPreviewState(id, RecentMediaPreviewState::loading());
    fetcher_.fetchMediaFile(id, QStringLiteral("thumb"), QStringLiteral("preview"), task, this,
                            [this, id, loadID, task](const MediaFetchOutcome& outcome) {
                                applyThumbnailOutcome(id, loadID, task, outcome);
                            });
}

// A missing entry yields a null QUuid, which matches no created id, so a load whose entry was
// dropped counts as stale.
bool MediaState::isCurrentLoad(const QString& id, const QUuid& loadID, const HelperTask& task) const {
    return !task.isCancelled() && thumbnailLoadIDs_.value(id) == loadID;
}

void MediaState::finishThumbnail(const QString& id, const QUuid& loadID) {
    // A newer load of the same attachment keeps its own entries.
    if (thumbnailLoadIDs_.value(id) != loadID) return;
    thumbnailTasks_.remove(id);
    thumbnailLoadIDs_.remove(id);
}

// A tile that leaves and returns can have load A cancelled and load B running. A's late outcome
// fails the check here: it deletes its own file, but changes neither the state nor B's entries.
void MediaState::applyThumbnailOutcome(const QString& id, const QUuid& loadID, const HelperTask& task,
                                       const MediaFetchOutcome& outcome) {
    if (!outcome.succeeded()) {
        if (outcome.failure && isCurrentLoad(id, loadID, task))
            setPreviewState(id, RecentMediaPreviewState::unavailable(*outcome.failure));
        finishThumbnail(id, loadID);
        return;
    }
    if (!isCurrentLoad(id, loadID, task)) {
        outcome.file->remove();
        finishThumbnail(id, loadID);
        return;
    }
    RecentMediaImageDecoder::decodeInBackground(
        outcome.file, outcome.bytes, this, [this, id, loadID, task, file = outcome.file](std::optional<QImage> image) {
            // Thumbnails live in memory only.
            file->remove();
            // Checked again because the tile may have left the view during decoding.
            if (isCurrentLoad(id, loadID, task))
                setPreviewState(id, image ? RecentMediaPreviewState::ready(std::move(*image))
                                          : RecentMediaPreviewState::unavailable(invalidImageText));
            finishThumbnail(id, loadID);
        });
}

void MediaState::cancelThumbnail(const GlassesAttachmentRef& attachment) {
    const QString id = attachment.id;
    const auto state = mediaPreviewStates->constFind(id);
    if (state == mediaPreviewStates->constEnd() || !state->isLoading()) return;
    // The id goes before the task is cancelled, so an outcome arriving from the cancellation
    // already counts as stale.
    thumbnailLoadIDs_.remove(id);
    if (std::optional<HelperTask> task = thumbnailTasks_.take(id); task) task->cancel();
    setPreviewState(id, std::nullopt);
}

// Collects all removals in one copy and publishes once instead of once per tile; only loading
// states are dropped.
void MediaState::cancelAllThumbnailLoads() {
    QHash<QString, RecentMediaPreviewState> states = mediaPreviewStates.get();
    for (auto task = thumbnailTasks_.cbegin(); task != thumbnailTasks_.cend(); ++task) {
        task.value().cancel();
        if (states.contains(task.key()) && states.value(task.key()).isLoading()) states.remove(task.key());
    }
    thumbnailTasks_.clear();
    thumbnailLoadIDs_.clear();
    mediaPreviewStates.set(std::move(states));
}

// With A ready and listed, B ready but gone from the turns and C failed yet listed, only A stays.
// Dropping C gives its tile a new attempt the next time it is loaded.
void MediaState::reconcilePreviewCache(const QList<GlassesTurn>& turns) {
    QSet<QString> listed;
    for (const GlassesTurn& turn : turns)
        for (const GlassesAttachmentRef& attachment : turn.attachments) listed.insert(attachment.id);
    QHash<QString, RecentMediaPreviewState> kept;
    for (auto state = mediaPreviewStates->cbegin(); state != mediaPreviewStates->cend(); ++state)
        if (state->isReady() && listed.contains(state.key())) kept.insert(state.key(), state.value());
    mediaPreviewStates.set(std::move(kept));
}

void MediaState::openMediaPreview(const GlassesAttachmentRef& attachment) {
    if (mediaPreviewTask_) mediaPreviewTask_->cancel();
    previewingMediaID.set(attachment.id);
    const HelperTask task;
    mediaPreviewTask_ = task;
    // Opening X twice gives, say, serials 1 and 2. The first fetch's late end matches the id but
    // not the serial, so endPreview leaves the second one running.
    const quint64 serial = ++previewSerial_;
    fetcher_.fetchMediaFile(attachment.id, QStringLiteral("phone"), QStringLiteral("preview"), task, this,
                            [this, attachment, serial, task](const MediaFetchOutcome& outcome) {
                                applyPreviewOutcome(attachment, serial, task, outcome);
                            });
}

// The id alone cannot tell two previews of the same attachment apart; opening the second cancels
// the first's task, and that settles it.
bool MediaState::isCurrentPreview(const QString& id, const HelperTask& task) const {
    return !task.isCancelled() && previewingMediaID.get() == id;
}

void MediaState::endPreview(const QString& id, quint64 serial) {
    if (previewingMediaID.get() != id || previewSerial_ != serial) return;
    previewingMediaID.set(std::nullopt);
    mediaPreviewTask_.reset();
}

// The error is set first, because endPreview clears the id that isCurrentPreview compares.
void MediaState::failPreview(const QString& id, quint64 serial, const HelperTask& task, const QString& description) {
    if (isCurrentPreview(id, task)) core_.error.set(description);
    endPreview(id, serial);
}

// Each path ends in endPreview, directly or through failPreview, or previewingMediaID would stay
// set. A failure without a description ends quietly.
void MediaState::applyPreviewOutcome(const GlassesAttachmentRef& attachment, quint64 serial, const HelperTask& task,
                                     const MediaFetchOutcome& outcome) {
    const QString id = attachment.id;
    if (!outcome.succeeded()) {
        if (outcome.failure) failPreview(id, serial, task, *outcome.failure);
        else endPreview(id, serial);
        return;
    }
    if (!isCurrentPreview(id, task)) {
        outcome.file->remove();
        endPreview(id, serial);
        return;
    }
    // Not decoded here: the file goes to another application and therefore must not be deleted,
    // unlike an image held in memory.
    if (!attachment.opensInline()) {
        if (std::optional<QString> failure = openExternally(*outcome.file, id, outcome.mime))
            failPreview(id, serial, task, *failure);
        else endPreview(id, serial);
        return;
    }
    RecentMediaImageDecoder::decodeInBackground(
        outcome.file, outcome.bytes, this,
        [this, attachment, serial, task, file = outcome.file](std::optional<QImage> image) {
            file->remove();
            if (!image) {
                failPreview(attachment.id, serial, task, MediaFetchError::invalidResponse().errorDescription());
                return;
            }
            // Set before endPreview clears the id; a preview closed or replaced during decoding
            // shows nothing.
            if (isCurrentPreview(attachment.id, task))
                selectedMediaPreview.set(SelectedMediaPreview{attachment, std::move(*image)});
            endPreview(attachment.id, serial);
        });
}

std::optional<QString> MediaState::openExternally(MediaTransferFile& file, const QString& attachmentId,
                                                  const QString& mime) {
    // Named by what the file turned out to be, so that the default application is chosen by the
    // verified type rather than by what the turn declared.
    GlassesAttachmentRef fetchedType;
    // A blank reference serves only to turn the type into a file extension.
    fetchedType.mime = mime;
    if (std::optional<FolderFailure> failure = file.rename(attachmentId + QLatin1Char('.') + fetchedType.fileExtension()))
        return failure->refused ? MediaFetchError::invalidResponse().errorDescription() : failure->description;
    // The moved file stays for the helper's pruning of its folder; the opener's answer is not a failure of ours.
    services_.desktop.opener.openUrl(QUrl::fromLocalFile(file.path()));
    return std::nullopt;
}

// Clearing the id makes an outcome still on its way stale, so it can neither reopen the detail nor
// report an error.
void MediaState::closeMediaPreview() {
    if (mediaPreviewTask_) mediaPreviewTask_->cancel();
    mediaPreviewTask_.reset();
    previewingMediaID.set(std::nullopt);
    selectedMediaPreview.set(std::nullopt);
}

void MediaState::copyTurnWithImages(const GlassesTurn& turn) {
    if (turn.attachments.isEmpty() || mediaExportingTurnIDs->contains(turn.id)) return;
    // The id is entered before the export starts, since the completion may run before exportTurn
    // returns and must find it to remove.
    QSet<QString> exporting = mediaExportingTurnIDs.get();
    exporting.insert(turn.id);
    mediaExportingTurnIDs.set(std::move(exporting));
    const QString turnID = turn.id;
    handoffExport_.exportTurn(turn, [this, turnID](const std::optional<QString>& manifestPath, const QString& failure) {
        if (manifestPath) {
            services_.desktop.clipboard.setPlainText(
                QStringLiteral("Continue from this Kiv Glasses handoff:\n") + *manifestPath +
                QStringLiteral("\n\nOpen the handoff and inspect only its generated image-NN.jpg/png files before "
                               "responding."));
            core_.notice.set(handoffNotice);
        } else {
            core_.error.set(failure);
        }
        // Read afresh, because exports of other turns may have started or ended meanwhile; writing
        // back the earlier copy would undo their marks.
        QSet<QString> remaining = mediaExportingTurnIDs.get();
        remaining.remove(turnID);
        mediaExportingTurnIDs.set(std::move(remaining));
    });
}
