#pragma once
// The media of today's glasses turns: thumbnails of attachment tiles, the full-size preview of one
// attachment, and the image hand-off of a turn. Every download is one verified fetch through the
// model's two-slot gate; results are applied on the main thread only while they still belong:
// a thumbnail while its load's own id is current, a preview while its attachment is the one being
// previewed.

#include <QDateTime>
#include <QHash>
#include <QImage>
#include <QList>
#include <QSet>
#include <QString>
#include <QUuid>
#include <optional>
#include <functional>

#include "controller/core/controller_services.h"
#include "controller/core/core_state.h"
#include "controller/core/helper_task.h"
#include "controller/media/media_fetch.h"
#include "controller/media/media_handoff_export.h"
#include "controller/core/model_state.h"
#include "models/messages/glasses_turn.h"

// An attachment open in the media detail with its decoded image.
struct SelectedMediaPreview {
    GlassesAttachmentRef attachment;
    QImage image;

    const QString& id() const { return attachment.id; }
};

// The thumbnail of one attachment: shown, failed (the tile shows a placeholder, not the reason),
// or loading.
struct RecentMediaPreviewState {
    enum class Kind { ready, unavailable, loading };
    Kind kind = Kind::loading;
    QImage image;
    QString reason;

    static RecentMediaPreviewState ready(QImage image) { return {Kind::ready, std::move(image), QString()}; }
    static RecentMediaPreviewState unavailable(QString reason) { return {Kind::unavailable, QImage(), std::move(reason)}; }
    static RecentMediaPreviewState loading() { return {}; }

    bool isReady() const { return kind == Kind::ready; }
    bool isLoading() const { return kind == Kind::loading; }
};

class MediaState final : public ModelState {
public:
    static inline const QString invalidImageText = QStringLiteral("Invalid image");
    static inline const QString handoffNotice =
        QStringLiteral("Image handoff copied · pruned after 24h on next launch or export");

    MediaState(const ControllerServices& services, CoreState& core, QObject* parent = nullptr);
    ~MediaState() override;

    Published<QHash<QString, RecentMediaPreviewState>> mediaPreviewStates{*this, {}};
    Published<std::optional<SelectedMediaPreview>> selectedMediaPreview{*this, std::nullopt};
    Published<std::optional<QString>> previewingMediaID{*this, std::nullopt};
    Published<QSet<QString>> mediaExportingTurnIDs{*this, {}};

    MediaFetchGate& mediaFetchGate() { return fetcher_.gate(); }

    // A tile came into view: loads its thumbnail unless it has a state or a load already.
    void loadThumbnail(const GlassesAttachmentRef& attachment);
    // A tile left the view: a load still running stops and its state goes; a result stays.
    void cancelThumbnail(const GlassesAttachmentRef& attachment);
    // Before a refresh of the turns: every running load stops; results stay.
    void cancelAllThumbnailLoads();
    // After a refresh: only loaded thumbnails of attachments still listed stay.
    void reconcilePreviewCache(const QList<GlassesTurn>& turns);

    // Opens the attachment: an image in the media detail, anything else with the default
    // application; a failure shows in the model's error.
    void openMediaPreview(const GlassesAttachmentRef& attachment);
    // Stops a preview fetch that runs (and its helper child) and closes the media detail.
    void closeMediaPreview();

    // Exports the turn and its images as a private bundle and copies a pointer to its manifest.
    void copyTurnWithImages(const GlassesTurn& turn);

private:
    void finishThumbnail(const QString& id, const QUuid& loadID);
    bool isCurrentLoad(const QString& id, const QUuid& loadID, const HelperTask& task) const;
    void applyThumbnailOutcome(const QString& id, const QUuid& loadID, const HelperTask& task,
                               const MediaFetchOutcome& outcome);
    void setPreviewState(const QString& id, std::optional<RecentMediaPreviewState> state);

    bool isCurrentPreview(const QString& id, const HelperTask& task) const;
    void applyPreviewOutcome(const GlassesAttachmentRef& attachment, quint64 serial, const HelperTask& task,
                             const MediaFetchOutcome& outcome);
    void endPreview(const QString& id, quint64 serial);
    void failPreview(const QString& id, quint64 serial, const HelperTask& task, const QString& description);
    std::optional<QString> openExternally(MediaTransferFile& file, const QString& attachmentId, const QString& mime);

    const ControllerServices& services_;
    CoreState& core_;
    MediaFetcher fetcher_;
    MediaHandoffExport handoffExport_;
    QHash<QString, HelperTask> thumbnailTasks_;
    QHash<QString, QUuid> thumbnailLoadIDs_;
    std::optional<HelperTask> mediaPreviewTask_;
    // Counts previews, so that the end of one replaced by a preview of the same attachment leaves
    // the newer one alone.
    quint64 previewSerial_ = 0;
};
