// The outside character gallery: the catalog the helper fetches and saves, thumbnails fetched two
// at a time through a gate of the gallery's own, and a chosen character installed as the pet's
// still image. The helper's answers name local files; only files inside its thumbnail cache are
// read.
#include <QDir>
#include <QFileInfo>
#include <QPointer>

#include "controller/pet/pet_gallery.h"

#include "controller/pet/pet_state.h"
#include "models/json/json_value.h"

namespace {

HelperRequest openPetsRequest(QStringList arguments) {
    return HelperRequest(std::move(arguments), PetState::openPetsHelperTimeout);
}

std::optional<QString> openPetsThumbPath(const HelperResult& result) {
    if (!result.succeeded()) return std::nullopt;
    return result.response().details.value(QStringLiteral("path")).stringValue();
}

}  // namespace

PetGallery::PetGallery(PetState& pet, const ControllerServices& services)
    : openPetsRows(pet, {}),
      openPetsLoading(pet, false),
      openPetsUnavailable(pet, false),
      openPetsStale(pet, false),
      openPetsThumbs(pet, {}),
      pet_(pet),
      services_(services) {}

void PetGallery::loadOpenPetsCatalog() {
    if (openPetsLoading.get() || !openPetsRows->isEmpty()) return;
    openPetsLoading.set(true);
    openPetsUnavailable.set(false);
    openPetsCatalogCall_ = services_.helper.run(
        openPetsRequest({QStringLiteral("openpets-catalog"), QStringLiteral("--current-version"),
                         services_.installation.identity.currentVersion()}),
        &pet_, [this](const HelperResult& result) {
            if (result.succeeded()) {
                const JSONObject& details = result.response().details;
                QList<OpenPetsCatalogRow> rows;
                if (const JSONArray* list = details.value(QStringLiteral("rows")).arrayValue()) {
                    for (const JSONValue& element : *list)
                        if (std::optional<OpenPetsCatalogRow> row = OpenPetsCatalogRow::from(element))
                            rows.append(*row);
                }
                openPetsRows.set(rows);
                openPetsStale.set(details.value(QStringLiteral("stale")).boolValue() == true);
                openPetsUnavailable.set(rows.isEmpty());
            } else if (!result.wasCancelled() && openPetsRows->isEmpty()) {
                openPetsUnavailable.set(true);
            }
            openPetsLoading.set(false);
        });
}

QStringList PetGallery::openPetsThumbArguments(const QString& id, const QString& preview) const {
    return {QStringLiteral("openpets-thumb"),   QStringLiteral("--id"),
            id,                                 QStringLiteral("--url"),
            preview,                            QStringLiteral("--current-version"),
            services_.installation.identity.currentVersion()};
}

void PetGallery::prefetchOpenPetsThumb(const QString& id, const QString& preview) {
    if (openPetsThumbs->contains(preview) || openPetsThumbTasks_.contains(preview)) return;
    auto task = std::make_shared<OpenPetsThumbTask>();
    openPetsThumbTasks_.insert(preview, task);
    QPointer<PetState> self(&pet_);
    openPetsThumbGate_.acquire([self, id, preview, task] {
        if (self) self->gallery.runOpenPetsThumbTask(id, preview, task);
    });
}

void PetGallery::runOpenPetsThumbTask(const QString& id, const QString& preview,
                                    const std::shared_ptr<OpenPetsThumbTask>& task) {
    if (task->cancelled) {
        // Cancelled while waiting in line: the slot goes back without a helper run.
        services_.timers.schedule(0, &pet_, [this] { openPetsThumbGate_.release(); });
        return;
    }
    // The call is held by its task, so the call's answer refers back to the task only weakly.
    const std::weak_ptr<OpenPetsThumbTask> weakTask = task;
    task->call = services_.helper.run(openPetsRequest(openPetsThumbArguments(id, preview)), &pet_,
                                      [this, preview, weakTask](const HelperResult& result) {
                                          if (const std::shared_ptr<OpenPetsThumbTask> owner = weakTask.lock())
                                              finishOpenPetsThumbTask(preview, owner, result);
                                          services_.timers.schedule(0, &pet_, [this] { openPetsThumbGate_.release(); });
                                      });
}

void PetGallery::finishOpenPetsThumbTask(const QString& preview, const std::shared_ptr<OpenPetsThumbTask>& task,
                                       const HelperResult& result) {
    // Only this fetch's own entry goes: a newer fetch of the same preview keeps its own.
    const bool stillListed = openPetsThumbTasks_.value(preview) == task;
    if (!result.succeeded()) {
        if (stillListed) openPetsThumbTasks_.remove(preview);
        return;
    }
    if (task->cancelled) return;
    std::optional<QImage> image;
    if (const std::optional<QString> path = openPetsThumbPath(result))
        if (const std::optional<QString> file = trustedOpenPetsThumb(*path))
            image = PetSpriteStore::decodeImageFile(*file, *pet_.petArtFiles);
    // An unreadable thumbnail keeps its entry, so it is not fetched again over and over.
    if (!image) return;
    QHash<QString, QImage> thumbs = openPetsThumbs.get();
    thumbs.insert(preview, *image);
    openPetsThumbs.set(thumbs);
    if (stillListed) openPetsThumbTasks_.remove(preview);
}

void PetGallery::installOpenPetsThumb(const QString& id, const QString& preview) {
    // Not through the gate: the user is waiting for this one.
    services_.helper.run(openPetsRequest(openPetsThumbArguments(id, preview)), &pet_,
                         [this](const HelperResult& result) {
                             if (result.wasCancelled()) return;
                             std::optional<QString> file;
                             if (const std::optional<QString> path = openPetsThumbPath(result))
                                 file = trustedOpenPetsThumb(*path);
                             // Whatever the helper said, the user learns only that the gallery failed.
                             if (!file) return pet_.notices.setPetNotice(PetState::openPetsUnavailableNotice);
                             pet_.art.installPetSprite(*file);
                         });
}

void PetGallery::cancelOpenPetsThumbs() {
    const auto tasks = std::exchange(openPetsThumbTasks_, {});
    for (const std::shared_ptr<OpenPetsThumbTask>& task : tasks) {
        task->cancelled = true;
        task->call.cancel();
    }
}

std::optional<QString> PetGallery::trustedOpenPetsThumb(const QString& path) const {
    const QFileInfo file(path);
    if (path.isEmpty() || !file.isAbsolute() || file.isSymLink()) return std::nullopt;
    const QString cache = QFileInfo(QDir(pet_.art.petSupportFolder()).filePath(PetState::openPetsThumbsFolderName)).canonicalFilePath();
    const QString resolved = file.canonicalFilePath();
    if (cache.isEmpty() || resolved.isEmpty() || !resolved.startsWith(cache + QLatin1Char('/'))) return std::nullopt;
    if (!QFileInfo(resolved).isFile()) return std::nullopt;
    return resolved;
}
