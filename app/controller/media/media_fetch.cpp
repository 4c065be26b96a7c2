/*
 * Turns a request for an attachment into one MediaFetchOutcome. fetchMediaFile waits at the gate,
 * runs the helper and frees the slot; a successful reply then goes to verifiedFile, which checks
 * its fields before opening the file. Failures become text for the caller, while cancellation is
 * marked separately and carries no text.
 */
#include "controller/media/media_fetch.h"

#include <QPointer>

#include "models/messages/glasses_turn.h"

namespace {

MediaFetchOutcome mediaFetchFailure(const QString& description) {
    MediaFetchOutcome outcome;
    outcome.failure = description;
    return outcome;
}

MediaFetchOutcome mediaFetchInvalid() { return mediaFetchFailure(MediaFetchError::invalidResponse().errorDescription()); }

}  // namespace

void MediaFetcher::fetchMediaFile(const QString& attachmentId, const QString& variant, const QString& purpose,
                                  const HelperTask& task, QObject* context,
                                  std::function<void(const MediaFetchOutcome&)> completion) {
    // Becomes null when the context is destroyed, which may happen while the request waits for its
    // slot.
    QPointer<QObject> guard(context);
    gate_.acquire([this, attachmentId, variant, purpose, task, guard, completion] {
        // A caller that went away while it waited gives its slot straight on.
        if (task.isCancelled() || !guard) {
            // Each way out of this callback must release the slot once, or waiting fetches would
            // stay blocked. With the context gone, the completion is not called.
            gate_.release();
            if (guard) completion(MediaFetchOutcome::cancelledFetch());
            return;
        }
        HelperRequest request({QStringLiteral("fetch-media"), QStringLiteral("--id"), attachmentId,
                               QStringLiteral("--variant"), variant, QStringLiteral("--purpose"), purpose},
                              fetchTimeoutSeconds);
        // The gate outlives every answer: the answers are delivered only while `guard` lives, and the
        // owner of `guard` owns the fetcher.
        calls_.add(task.run(helper_, request, guard, [this, completion](const HelperResult& result) {
            // Released before the result is looked at, so that cancellation, failure and success
            // all free the slot, and the file check does not hold it.
            gate_.release();
            if (result.wasCancelled()) {
                completion(MediaFetchOutcome::cancelledFetch());
                return;
            }
            if (!result.succeeded()) {
                completion(mediaFetchFailure(result.error().errorDescription()));
                return;
            }
            completion(verifiedFile(result));
        }));
    });
}

MediaFetchOutcome MediaFetcher::verifiedFile(const HelperResult& result) const {
    const JSONObject& details = result.response().details;
    // A reply without a state is treated as "invalid" and reported as unavailable.
    const QString state = details.value(QStringLiteral("state")).stringValue().value_or(QStringLiteral("invalid"));
    if (state != QLatin1String("ready")) return mediaFetchFailure(MediaFetchError::unavailable(state).errorDescription());
    const std::optional<QString> path = details.value(QStringLiteral("path")).stringValue();
    const std::optional<QString> mime = details.value(QStringLiteral("mime")).stringValue();
    const std::optional<qint64> bytes = details.value(QStringLiteral("bytes")).intValue();
    // A ready reply must have a path, an accepted type and a size above zero; if one is missing,
    // the file is not opened.
    if (!path || !mime || !GlassesAttachmentRef::acceptsFetchedMime(*mime) || !bytes || *bytes <= 0)
        return mediaFetchInvalid();
    FolderResult<std::shared_ptr<MediaTransferFile>> opened = MediaTransferFile::open(homeFolder_, *path, *bytes);
    // A refusal carries no description, so it gets the general invalid-response text; other
    // failures pass on their own sentence.
    if (const auto* failure = std::get_if<FolderFailure>(&opened))
        return failure->refused ? mediaFetchInvalid() : mediaFetchFailure(failure->description);
    MediaFetchOutcome outcome;
    outcome.file = std::get<std::shared_ptr<MediaTransferFile>>(std::move(opened));
    outcome.mime = *mime;
    outcome.bytes = *bytes;
    return outcome;
}
