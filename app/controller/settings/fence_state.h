#pragma once
// The fenced coding threads: the list the helper keeps, the release the user has asked for and not
// yet confirmed, and the release itself with its note or error for the fences card.

#include <QList>
#include <QString>
#include <functional>
#include <optional>

#include "controller/core/controller_services.h"
#include "controller/settings/fence_record.h"
#include "controller/core/helper_call_group.h"
#include "controller/core/model_state.h"

class FenceState final : public ModelState {
public:
    explicit FenceState(const ControllerServices& services, QObject* parent = nullptr);

    static inline const QString releasedNote =
        QStringLiteral("Released. The thread accepts new turns once the previous binding expires.");
    static inline const QString confirmationNote = QStringLiteral("Confirm to reopen this thread.");

    // In the order of the last successful "fences" reply.
    Published<QList<FenceRecord>> fenceRecords{*this, {}};
    // Set while any load runs, until the last of overlapping loads has ended.
    Published<bool> fenceRecordsLoading{*this, false};
    // The last load's failure; the fences card shows it in place of rows it can no longer vouch for.
    Published<std::optional<QString>> fenceRecordsError{*this, std::nullopt};
    // "None" or "2 fenced"; empty until the first successful load.
    Published<QString> fenceHeadline{*this, QString()};
    Published<bool> fenceDegraded{*this, false};
    // The fence whose release waits for the user's confirmation.
    Published<std::optional<FenceRecord>> fencePendingRelease{*this, std::nullopt};
    // Set while any release runs, until the last of overlapping releases has ended.
    Published<bool> fenceReleasing{*this, false};
    Published<std::optional<QString>> fenceReleaseNote{*this, std::nullopt};
    Published<std::optional<QString>> fenceReleaseError{*this, std::nullopt};

    // Reloads the list (no time limit); a failure keeps the list. done runs when it has ended.
    void loadFences(std::function<void()> done = {});
    // Asks for the confirmation of releasing this fence.
    void askReleaseFence(const FenceRecord& record);
    // Drops the pending release; a release already running goes on and keeps fenceReleasing set.
    void cancelReleaseFence();
    // Releases the fence, with the user's confirmation when confirm is set. A release that went
    // through clears the pending one and reloads the list; one that still needs confirmation keeps
    // it; a refusal becomes the release error. done runs when everything has ended.
    void releaseFence(const FenceRecord& record, bool confirm, std::function<void()> done = {});

private:
    const ControllerServices& services_;
    int loadsRunning_ = 0;
    int releasesRunning_ = 0;
    HelperCallGroup calls_;
};
