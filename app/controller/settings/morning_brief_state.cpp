// Loading, saving and running the morning brief through the helper.
#include "controller/settings/morning_brief_state.h"

#include <QJsonDocument>
#include <QJsonObject>

#include "models/text/status_texts.h"

namespace {

constexpr double briefLoadLimitSeconds = 30;
constexpr double saveLimitSeconds = 30;
constexpr double runLimitSeconds = 40;

HelperRequest briefRequestFor(const QString& subcommand, double limit, std::optional<QByteArray> input = std::nullopt) {
    return HelperRequest(QStringList{subcommand}, limit, std::move(input));
}

}  // namespace

MorningBriefState::MorningBriefState(const ControllerServices& services, CoreState& core, StatusRefresh& statusRefresh,
                                     QObject* parent)
    : ModelState(parent), services_(services), core_(core), statusRefresh_(statusRefresh) {}

void MorningBriefState::loadMorningBrief(bool quiet, std::function<void()> done) {
    if (!core_.status->morningBriefSupported) {
        morningBrief.set(std::nullopt);
        morningBriefState.set(QStringLiteral("unsupported"));
        if (done) done();
        return;
    }
    if (!quiet) morningBriefState.set(QStringLiteral("loading"));
    calls_.add(services_.helper.run(briefRequestFor(QStringLiteral("morning-brief"), briefLoadLimitSeconds), this,
                                    [this, done = std::move(done)](const HelperResult& result) {
                                        if (result.wasCancelled()) return;
                                        if (!result.succeeded()) {
                                            morningBriefState.set(errorPrefix + result.error().errorDescription());
                                        } else if (const auto settings =
                                                       MorningBriefSettings::decode(result.response().details)) {
                                            morningBrief.set(settings);
                                            morningBriefState.set(QStringLiteral("ready"));
                                        } else {
                                            morningBriefState.set(errorPrefix + unexpectedShape);
                                        }
                                        if (done) done();
                                    }));
}

void MorningBriefState::saveMorningBrief(const MorningBriefSettings& settings) {
    if (core_.busy()) return;
    // Every value of the patch came from JSON or from the card's typed editors, so it always
    // encodes; compact and unsorted members are what the server expects.
    const QByteArray patch = QJsonDocument(QJsonObject::fromVariantMap(settings.patch())).toJson(QJsonDocument::Compact);
    if (!beginOperation(QStringLiteral("Saving morning brief") + status_texts::ellipsis)) return;
    const HelperRequest request = briefRequestFor(QStringLiteral("set-morning-brief"), saveLimitSeconds, patch);
    services_.helper.run(request, this, [this](const HelperResult& result) {
        if (!result.succeeded()) {
            core_.error.set(result.error().errorDescription());
            endOperation();
            return;
        }
        if (const auto saved = MorningBriefSettings::decode(result.response().details)) {
            morningBrief.set(saved);
            morningBriefState.set(QStringLiteral("ready"));
        }
        core_.notice.set(result.response().message);
        statusRefresh_.refresh(true, [this] { endOperation(); });
    });
}

void MorningBriefState::runMorningBriefNow() {
    if (!beginOperation(QStringLiteral("Starting the brief") + status_texts::ellipsis)) return;
    services_.helper.run(briefRequestFor(QStringLiteral("run-morning-brief"), runLimitSeconds), this,
                         [this](const HelperResult& result) {
                             if (!result.succeeded()) {
                                 core_.error.set(result.error().errorDescription());
                                 endOperation();
                                 return;
                             }
                             core_.notice.set(result.response().message);
                             loadMorningBrief(true, [this] { statusRefresh_.refresh(true, [this] { endOperation(); }); });
                         });
}

bool MorningBriefState::beginOperation(const QString& progress) {
    if (!core_.tryBeginOperation()) return false;
    core_.operationProgress.set(progress);
    core_.notice.set(std::nullopt);
    core_.error.set(std::nullopt);
    return true;
}

void MorningBriefState::endOperation() {
    core_.operationProgress.set(std::nullopt);
    core_.endForegroundWork();
}
