#pragma once
// The image hand-off of one turn: a private bundle with a markdown manifest and up to five image
// files, staged under a hidden name and renamed into place. Bundles older than a day are pruned
// before each export (and, by the model, at launch).

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

#include "controller/media/media_fetch.h"
#include "controller/core/controller_services.h"
#include "models/messages/glasses_turn.h"

class MediaHandoffExport final {
public:
    static constexpr qint64 handoffByteLimit = 26'214'400;
    static constexpr qint64 handoffLifetimeSeconds = 86'400;

    // Ends with the manifest's path, or with the description of the failure that ended it.
    using Completion = std::function<void(const std::optional<QString>& manifestPath, const QString& failure)>;

    // Fetches through `fetcher`; callbacks run while `context` lives.
    MediaHandoffExport(const ControllerServices& services, MediaFetcher& fetcher, QObject& context)
        : services_(services), fetcher_(fetcher), context_(context) {}

    // Exports the turn and its images as a private bundle.
    void exportTurn(const GlassesTurn& turn, Completion completion);

    // Removes bundles and leftover staging folders whose modification time is more than a day
    // before `now`. Nothing on success, else the failure's description.
    static std::optional<QString> pruneMediaHandoffs(const QString& homeFolder, const QDateTime& now);
    // Letters, marks, digits, spaces, "-", "_" and "." only, one line, at most 120 characters;
    // "image" when nothing is left.
    static QString safeManifestLabel(const QString& label);
    // The text as an indented block that no markdown reader interprets.
    static QString inertManifestText(const QString& text);
    // The bundle's "handoff.md": the turn's question and answer, then one entry per attachment.
    static QString handoffManifest(const GlassesTurn& turn, const QStringList& entries);

private:
    struct Export;

    void exportNextAttachment(const std::shared_ptr<Export>& handoff);
    void includeAttachment(const std::shared_ptr<Export>& handoff, const MediaFetchOutcome& outcome);
    void finishHandoff(const std::shared_ptr<Export>& handoff);

    const ControllerServices& services_;
    MediaFetcher& fetcher_;
    QObject& context_;
};
