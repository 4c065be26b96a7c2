// The gallery's model, its idle helper and the status fixture.
#include "galleries/common/gallery_model.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QTimer>
#include <cstdio>

#include "platform/hot_key/hot_key_center.h"

// Wires a real ControllerModel to a helper runner that launches nothing. Each call's state is
// stored and left open, apart from subcommands passed to refuse(), which fail on the next turn of
// the event loop. Preferences, autostart entry and installation paths all lie in a temporary
// folder. Pages take details from fixtureStatus(), change them if they wish, and hand them to
// setStatus(), which decodes them into the model.
class GalleryModel::IdleHelperRunner final : public HelperRunner {
public:
    HelperCall run(const HelperRequest& request, QObject* context, HelperCompletionHandler completion,
                   HelperProgressHandler progress) override {
        auto state = std::make_shared<HelperCallState>(context, std::move(completion), std::move(progress));
        held_.append(state);
        // Looked up when the call starts, so refuse() has to come before the request; calls
        // already held stay open. The zero timer lets run() return its HelperCall before the
        // failure arrives.
        if (refused_.contains(request.subcommand()))
            QTimer::singleShot(0, [state] {
                state->deliverResult(HelperClientError::commandFailed(QStringLiteral("The gallery has no network.")));
            });
        return HelperCall(state);
    }
    void refuse(const QString& subcommand) { refused_.insert(subcommand); }

private:
    QList<std::shared_ptr<HelperCallState>> held_;
    QSet<QString> refused_;
};

// The model is built last from the other members. Being declared last, it is also destroyed first,
// while the helper and preferences it was given still exist.
GalleryModel::GalleryModel(const Clock& clock)
    : folder_(QDir::temp().filePath(QStringLiteral("kiv-panel-gallery-XXXXXX"))),
      helper_(std::make_unique<IdleHelperRunner>()),
      preferences_(std::make_unique<PreferencesStore>(folder_.filePath(QStringLiteral("preferences.json")))),
      desktop_(makeLaunchAtLogin(folder_.filePath(QStringLiteral("autostart")), QStringLiteral("/bin/true"))) {
    InstallationFacts installation;
    installation.identity = AppIdentity{QStringLiteral("1.4.2"), QStringLiteral("512")};
    installation.homeFolder = folder_.path();
    installation.applicationFolder = folder_.path();
    model_ = std::make_unique<ControllerModel>(ControllerServices{*helper_, clock, TimerSource::system(),
                                                                  *preferences_, desktop_.services({}), installation},
                                               false);
    // The pictures show the hot key rows as a desktop that lets the application take its own keys
    // shows them, whatever the display the gallery draws on (offscreen has no global keys at all).
    model_->systemIntegration().activityHotKeyStanding.set(HotKeyStanding{});
}

// Defined here because unique_ptr can only delete IdleHelperRunner where that class is complete.
GalleryModel::~GalleryModel() = default;

void GalleryModel::refuse(const QString& subcommand) {
    helper_->refuse(subcommand);
}

// An unreadable file is reported and gives an empty object; a reply whose details are not an
// object gives an empty one silently.
JSONObject GalleryModel::fixtureStatus() {
    QFile file(QStringLiteral(KIV_STATUS_FIXTURE));
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "kiv-panel-gallery: could not read the status fixture %s.\n", KIV_STATUS_FIXTURE);
        return {};
    }
    const QJsonObject reply = QJsonDocument::fromJson(file.readAll()).object();
    const JSONValue details = JSONValue::fromJson(reply.value(QStringLiteral("details")));
    return details.objectValue() ? *details.objectValue() : JSONObject{};
}

void GalleryModel::setStatus(ControllerModel& model, const JSONObject& details) {
    model.core().status.set(ServerStatus::decode(details));
}
