// Loading and releasing fences through the helper's "fences" and "fence-release".
#include "controller/settings/fence_state.h"

namespace {

QString fenceHeadlineFor(qsizetype count) {
    return count == 0 ? QStringLiteral("None") : QString::number(count) + QStringLiteral(" fenced");
}

}  // namespace

FenceState::FenceState(const ControllerServices& services, QObject* parent) : ModelState(parent), services_(services) {}

void FenceState::loadFences(std::function<void()> done) {
    ++loadsRunning_;
    fenceRecordsLoading.set(true);
    HelperRequest request(QStringList{QStringLiteral("fences")}, std::nullopt);
    calls_.add(services_.helper.run(request, this, [this, done = std::move(done)](const HelperResult& result) {
        if (result.succeeded()) {
            const JSONObject& details = result.response().details;
            QList<FenceRecord> records;
            if (const JSONArray* entries = details.value(QStringLiteral("fences")).arrayValue())
                for (const JSONValue& entry : *entries)
                    if (const JSONObject* object = entry.objectValue()) records.append(FenceRecord::decode(*object));
            fenceHeadline.set(fenceHeadlineFor(records.size()));
            fenceRecords.set(std::move(records));
            fenceDegraded.set(details.value(QStringLiteral("degraded")).boolValue().value_or(false));
            fenceRecordsError.set(std::nullopt);
        } else if (!result.wasCancelled()) {
            fenceRecordsError.set(result.error().errorDescription());
        }
        if (--loadsRunning_ == 0) fenceRecordsLoading.set(false);
        if (done) done();
    }));
}

void FenceState::askReleaseFence(const FenceRecord& record) {
    fencePendingRelease.set(record);
    fenceReleaseNote.set(std::nullopt);
    fenceReleaseError.set(std::nullopt);
}

void FenceState::cancelReleaseFence() {
    fencePendingRelease.set(std::nullopt);
}

void FenceState::releaseFence(const FenceRecord& record, bool confirm, std::function<void()> done) {
    ++releasesRunning_;
    fenceReleasing.set(true);
    HelperRequest request(QStringList{QStringLiteral("fence-release"), QStringLiteral("--target"), record.target},
                          std::nullopt);
    if (confirm) request.arguments << QStringLiteral("--confirm");
    calls_.add(services_.helper.run(request, this, [this, done = std::move(done)](const HelperResult& result) {
        auto finish = [this, done] {
            if (--releasesRunning_ == 0) fenceReleasing.set(false);
            if (done) done();
        };
        if (result.wasCancelled()) return finish();
        if (!result.succeeded()) {
            fenceReleaseError.set(result.error().errorDescription());
            return finish();
        }
        const JSONObject& details = result.response().details;
        if (details.value(QStringLiteral("released")).boolValue() == true) {
            fenceReleaseNote.set(releasedNote);
            fencePendingRelease.set(std::nullopt);
        } else if (details.value(QStringLiteral("confirmationRequired")).boolValue() == true) {
            fenceReleaseNote.set(confirmationNote);
            return finish();
        } else {
            fenceReleaseError.set(result.response().message);
        }
        loadFences(finish);
    }));
}
