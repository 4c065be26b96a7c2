#pragma once
// The one verified download of attachment media: a slot of the gate, a `fetch-media` run of at
// most 60 seconds (a stuck child must not hold a slot for ever), the slot given back as soon as
// the child has ended, then the app's own checks of the reply and of the file it names. A file
// that passes belongs to the caller, who removes or moves it; one that fails stays for the
// helper's pruning of its folder.

#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "controller/core/helper_call_group.h"
#include "controller/core/helper_task.h"
#include "controller/media/media_fetch_gate.h"
#include "helper_client/helper_runner.h"
#include "controller/media/media_transfer_file.h"

// What one fetch ended in: a verified file with its accepted type and size, the description of
// why there is none, or the task's cancellation.
struct MediaFetchOutcome {
    std::shared_ptr<MediaTransferFile> file;
    QString mime;
    qint64 bytes = 0;
    std::optional<QString> failure;
    bool cancelled = false;

    bool succeeded() const { return file != nullptr; }
    // The answer to a fetch whose caller went away or was cancelled: no file, no failure to show.
    static MediaFetchOutcome cancelledFetch() {
        MediaFetchOutcome outcome;
        outcome.cancelled = true;
        return outcome;
    }
};

class MediaFetcher {
public:
    static constexpr double fetchTimeoutSeconds = 60;

    MediaFetcher(HelperRunner& helper, QString homeFolder) : helper_(helper), homeFolder_(std::move(homeFolder)) {}

    MediaFetchGate& gate() { return gate_; }

    // Fetches the attachment's `variant` for `purpose` under `task`; `completion` runs on the main
    // thread while `context` lives, once, later than this call returns or at once when the gate's
    // slot was free and the task already cancelled.
    void fetchMediaFile(const QString& attachmentId, const QString& variant, const QString& purpose,
                        const HelperTask& task, QObject* context, std::function<void(const MediaFetchOutcome&)> completion);

private:
    MediaFetchOutcome verifiedFile(const HelperResult& result) const;

    HelperRunner& helper_;
    const QString homeFolder_;
    MediaFetchGate gate_;
    HelperCallGroup calls_;
};
