#pragma once
// The outside character gallery, through the helper: the catalog, loaded until it has rows once
// per run; thumbnails by preview address, at most two fetched at a time in the order asked, through
// a gate of the gallery's own; a chosen character installed as the pet's still image. The helper's
// answers name local files; only files inside its thumbnail cache are read. Its members publish as
// the pet's. Main thread only.

#include <QHash>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

#include "controller/media/media_fetch_gate.h"
#include "controller/core/controller_services.h"
#include "controller/core/model_state.h"
#include "helper_client/helper_call.h"
#include "pet_sprites/open_pets_catalog_row.h"

class PetState;

class PetGallery final {
public:
    PetGallery(PetState& pet, const ControllerServices& services);
    PetGallery(const PetGallery&) = delete;
    PetGallery& operator=(const PetGallery&) = delete;

    Published<QList<OpenPetsCatalogRow>> openPetsRows;
    Published<bool> openPetsLoading;
    Published<bool> openPetsUnavailable;
    Published<bool> openPetsStale;
    Published<QHash<QString, QImage>> openPetsThumbs;
    void loadOpenPetsCatalog();
    void prefetchOpenPetsThumb(const QString& id, const QString& preview);
    void installOpenPetsThumb(const QString& id, const QString& preview);
    void cancelOpenPetsThumbs();
    bool isFetchingOpenPetsThumb(const QString& preview) const { return openPetsThumbTasks_.contains(preview); }

private:
    struct OpenPetsThumbTask {
        bool cancelled = false;
        HelperCall call;
    };
    void runOpenPetsThumbTask(const QString& id, const QString& preview,
                              const std::shared_ptr<OpenPetsThumbTask>& task);
    void finishOpenPetsThumbTask(const QString& preview, const std::shared_ptr<OpenPetsThumbTask>& task,
                                 const HelperResult& result);
    QStringList openPetsThumbArguments(const QString& id, const QString& preview) const;
    // The thumbnail file when the path names a regular file, no symbolic link, inside the
    // helper's thumbnail cache; the helper's reply is not trusted further than that.
    std::optional<QString> trustedOpenPetsThumb(const QString& path) const;

    PetState& pet_;
    const ControllerServices& services_;
    HelperCall openPetsCatalogCall_;
    MediaFetchGate openPetsThumbGate_;
    QHash<QString, std::shared_ptr<OpenPetsThumbTask>> openPetsThumbTasks_;
};
