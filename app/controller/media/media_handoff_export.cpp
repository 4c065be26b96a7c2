// The image hand-off: a private bundle with a markdown manifest and up to five image files, staged
// under a hidden name and renamed into place.
#include "controller/media/media_handoff_export.h"

#include <QTextBoundaryFinder>
#include <QUuid>
#include <algorithm>

#include "controller/media/handoff_folders.h"
#include "controller/media/recent_media_image_decoder.h"

namespace {

const QString handoffManifestName = QStringLiteral("handoff.md");

// Cuts at the boundary after the given number of graphemes, so a letter with its combining marks
// counts once and is not split; a shorter text comes back whole.
QString handoffFirstGraphemes(const QString& text, qsizetype count) {
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype seen = 0;
    while (finder.toNextBoundary() >= 0) {
        if (++seen == count) return text.left(finder.position());
    }
    return text;
}

// Judges one code point by its Unicode category. Tab, hyphen, underscore and dot are named first
// because their categories fall to the default, as do brackets, parentheses and line breaks, which
// could otherwise shape the markdown.
bool handoffLabelCharacter(char32_t scalar) {
    if (scalar == U'\t' || scalar == U'-' || scalar == U'_' || scalar == U'.') return true;
    switch (QChar::category(scalar)) {
    case QChar::Letter_Uppercase:
    case QChar::Letter_Lowercase:
    case QChar::Letter_Titlecase:
    case QChar::Letter_Modifier:
    case QChar::Letter_Other:
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing:
    case QChar::Number_DecimalDigit:
    case QChar::Number_Letter:
    case QChar::Number_Other:
    case QChar::Separator_Space:
        return true;
    default:
        return false;
    }
}

QString handoffTitle(const GlassesTurn& turn) {
    return turn.no ? QStringLiteral("Msg ") + QString::number(*turn.no) : QStringLiteral("Msg");
}

// Leaves the parenthesis open, as in "- Photo (image/png, 800×600"; each caller closes it with its
// own ending.
QString handoffEntryHead(const GlassesAttachmentRef& attachment) {
    return QStringLiteral("- ") + attachment.displayLabel() + QStringLiteral(" (") + attachment.mime +
           QStringLiteral(", ") + QString::number(attachment.width) + QChar(0x00D7) + QString::number(attachment.height);
}

QString handoffFailedEntry(const GlassesAttachmentRef& attachment, const QString& description) {
    return handoffEntryHead(attachment) + QStringLiteral("): unavailable (") + description + QLatin1Char(')');
}

// The number is padded to two digits and the extension follows the fetched type: an inline PNG at
// position 3 becomes "image-03.png", a poster of another type "poster-03.jpg".
QString handoffFileName(const GlassesAttachmentRef& attachment, qsizetype position, const QString& fetchedMime) {
    return QStringLiteral("%1-%2.%3")
        .arg(attachment.opensInline() ? QStringLiteral("image") : QStringLiteral("poster"))
        .arg(position, 2, 10, QLatin1Char('0'))
        .arg(fetchedMime == QLatin1String("image/png") ? QStringLiteral("png") : QStringLiteral("jpg"));
}

QString handoffFailureText(const FolderFailure& failure) {
    return failure.refused ? MediaFetchError::invalidResponse().errorDescription() : failure.description;
}

}  // namespace

// State of one running export, shared by the callbacks of its steps and so kept alive between
// them. Attachments are handled strictly one after another, so a single index, byte total and
// entry list are enough.
struct MediaHandoffExport::Export {
    GlassesTurn turn;
    HandoffFolders root;
    QString stagingName;
    QString bundleName;
    std::shared_ptr<UniqueDescriptor> staging;
    qsizetype next = 0;
    qint64 includedBytes = 0;
    QStringList entries;
    Completion completion;
    HelperTask task;
};

QString MediaHandoffExport::safeManifestLabel(const QString& label) {
    QString cleaned;
    for (char32_t scalar : label.toUcs4())
        cleaned += handoffLabelCharacter(scalar) ? QString::fromUcs4(&scalar, 1) : QStringLiteral(" ");
    // One pass, as the label's own rule has it: three spaces become two.
    cleaned.replace(QStringLiteral("  "), QStringLiteral(" "));
    // With "a](b)" the three signs became spaces, and the pass above left "a b " to be trimmed to
    // "a b". A label of signs alone ends empty here and takes the fallback name.
    cleaned = cleaned.trimmed();
    if (cleaned.isEmpty()) return QStringLiteral("image");
    return handoffFirstGraphemes(cleaned, 120);
}

QString MediaHandoffExport::inertManifestText(const QString& text) {
    QString unified = text;
    // CRLF goes first; otherwise its CR would become a second line break and "a\r\nb" would gain
    // an empty line.
    unified.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList lines = unified.split(QLatin1Char('\n'));
    for (QString& line : lines) line.prepend(QStringLiteral("    "));
    return lines.join(QLatin1Char('\n'));
}

std::optional<QString> MediaHandoffExport::pruneMediaHandoffs(const QString& homeFolder, const QDateTime& now) {
    FolderResult<HandoffFolders> root = HandoffFolders::openRoot(homeFolder);
    if (const auto* failure = std::get_if<FolderFailure>(&root)) return handoffFailureText(*failure);
    if (std::optional<FolderFailure> failure =
            std::get<HandoffFolders>(root).prune(now.addSecs(-handoffLifetimeSeconds)))
        return handoffFailureText(*failure);
    return std::nullopt;
}

// Prunes, opens the root, makes the staging folder and starts the attachment loop. A failure in
// these steps, pruning included, ends the export and calls the completion before this method
// returns.
void MediaHandoffExport::exportTurn(const GlassesTurn& turn, Completion completion) {
    const QString& home = services_.installation.homeFolder;
    if (std::optional<QString> failure = pruneMediaHandoffs(home, services_.clock.now())) {
        completion(std::nullopt, *failure);
        return;
    }
    FolderResult<HandoffFolders> root = HandoffFolders::openRoot(home);
    if (const auto* failure = std::get_if<FolderFailure>(&root)) {
        completion(std::nullopt, handoffFailureText(*failure));
        return;
    }
    // Both names share the first eight hex digits of one UUID: turn 12 with 1a2b3c4d is staged as
    // ".staging-1a2b3c4d" and ends as "msg-12-1a2b3c4d", so repeated exports of a turn get
    // separate bundles.
    const QString suffix = QUuid::createUuid().toString(QUuid::WithoutBraces).toLower().left(8);
    const QString number = turn.no ? QString::number(*turn.no) : QStringLiteral("turn");
    auto handoff = std::make_shared<Export>(Export{
        turn, std::get<HandoffFolders>(std::move(root)), QStringLiteral(".staging-") + suffix,
        QStringLiteral("msg-") + number + QLatin1Char('-') + suffix, nullptr, 0, 0, {}, std::move(completion), HelperTask()});
    FolderResult<std::shared_ptr<UniqueDescriptor>> staging = handoff->root.makeFolder(handoff->stagingName);
    if (const auto* failure = std::get_if<FolderFailure>(&staging)) {
        handoff->completion(std::nullopt, handoffFailureText(*failure));
        return;
    }
    handoff->staging = std::get<std::shared_ptr<UniqueDescriptor>>(std::move(staging));
    exportNextAttachment(handoff);
}

// One step of an asynchronous loop: fetches the attachment at the index, and includeAttachment
// records it and calls back here. A turn without attachments goes straight to the manifest;
// attachments past the limit get no entry.
void MediaHandoffExport::exportNextAttachment(const std::shared_ptr<Export>& handoff) {
    if (handoff->next >= std::min(handoff->turn.attachments.size(), GlassesTurn::attachmentLimit)) {
        finishHandoff(handoff);
        return;
    }
    const GlassesAttachmentRef& attachment = handoff->turn.attachments.at(handoff->next);
    // What does not open inline is represented by its thumbnail, saved as a poster.
    fetcher_.fetchMediaFile(attachment.id, attachment.opensInline() ? QStringLiteral("phone") : QStringLiteral("thumb"),
                            QStringLiteral("handoff"), handoff->task, &context_,
                            [this, handoff](const MediaFetchOutcome& outcome) { includeAttachment(handoff, outcome); });
}

void MediaHandoffExport::includeAttachment(const std::shared_ptr<Export>& handoff, const MediaFetchOutcome& outcome) {
    const GlassesAttachmentRef attachment = handoff->turn.attachments.at(handoff->next);
    // Numbers follow the turn, not the files kept: when the second image fails, the third is still
    // number 3.
    const qsizetype position = handoff->next + 1;
    // Each outcome must end here once, failed ones too: one bad image costs only its own entry,
    // and a branch that left this out would stall the export.
    auto goOn = [this, handoff](const QString& entry) {
        handoff->entries.append(entry);
        ++handoff->next;
        exportNextAttachment(handoff);
    };
    if (!outcome.succeeded()) {
        goOn(handoffFailedEntry(attachment, outcome.failure.value_or(MediaFetchError::unavailable({}).errorDescription())));
        return;
    }
    // The size cap comes before the decode check: a file too big for the bundle is omitted, whatever it holds.
    if (handoff->includedBytes + outcome.bytes > handoffByteLimit) {
        // An exact fit is allowed. After 20 MiB a 6 MiB file is left out, while a later 4 MiB one
        // still goes in, because the total has not moved.
        outcome.file->remove();
        goOn(handoffEntryHead(attachment) + QStringLiteral("): omitted (25 MiB handoff limit)"));
        return;
    }
    // Decoding is only a test here; the pixels are discarded and the fetched file itself goes into
    // the bundle.
    RecentMediaImageDecoder::decodeInBackground(
        outcome.file, outcome.bytes, &context_,
        [handoff, attachment, position, outcome, goOn](std::optional<QImage> image) {
            if (!image) {
                outcome.file->remove();
                goOn(handoffFailedEntry(attachment, MediaFetchError::invalidResponse().errorDescription()));
                return;
            }
            const QString name = handoffFileName(attachment, position, outcome.mime);
            const QString stagingPath = handoff->root.path() + QLatin1Char('/') + handoff->stagingName;
            // A rename does not cross file systems, so such a move fails and yields a failed
            // entry; the file is then still under its old name and is removed there.
            if (std::optional<FolderFailure> failure = outcome.file->moveInto(handoff->staging, stagingPath, name)) {
                outcome.file->remove();
                goOn(handoffFailedEntry(attachment, handoffFailureText(*failure)));
                return;
            }
            // A file whose mode cannot be narrowed stays in the bundle, uncounted, under a failed entry.
            if (std::optional<FolderFailure> failure = outcome.file->setMode(HandoffFolders::privateFileMode)) {
                goOn(handoffFailedEntry(attachment, handoffFailureText(*failure)));
                return;
            }
            handoff->includedBytes += outcome.bytes;
            const QString label = safeManifestLabel(attachment.label.value_or(attachment.displayLabel()));
            // The link is the bare file name, so it still resolves after the staging folder is
            // renamed. The two-space indent keeps the picture inside its list item.
            goOn(handoffEntryHead(attachment) + QStringLiteral(", ") + label + QStringLiteral(")\n\n  ![") +
                 attachment.displayLabel() + QStringLiteral("](") + name + QLatin1Char(')'));
        });
}

// Question and answer pass through inertManifestText, so a heading or link inside them cannot pose
// as part of the manifest's own structure.
QString MediaHandoffExport::handoffManifest(const GlassesTurn& turn, const QStringList& entries) {
    return QStringLiteral("# Kiv Glasses image handoff\n\nTemporary local export. Bundles older than 24 hours are "
                          "pruned on the\nnext Kiv Control launch or image export.\n\n## ") +
           handoffTitle(turn) + QStringLiteral("\n\n**User**\n\n") + inertManifestText(turn.query) +
           QStringLiteral("\n\n**Kiv**\n\n") + inertManifestText(turn.text) + QStringLiteral("\n\n## Images\n\n") +
           entries.join(QLatin1Char('\n'));
}

void MediaHandoffExport::finishHandoff(const std::shared_ptr<Export>& handoff) {
    const QByteArray manifest = handoffManifest(handoff->turn, handoff->entries).toUtf8();
    std::optional<FolderFailure> failure = HandoffFolders::writeFileAtomically(
        handoff->staging->get(), handoffManifestName, manifest, HandoffFolders::privateFileMode);
    // The rename comes last, and only after the manifest was written, so a folder under the final
    // name already holds its images and manifest.
    if (!failure) failure = handoff->root.renameEntry(handoff->stagingName, handoff->bundleName);
    if (failure) {
        // No half bundle stays behind; a failure of this removal is left to the next pruning.
        handoff->root.removeEntry(handoff->stagingName);
        handoff->completion(std::nullopt, handoffFailureText(*failure));
        return;
    }
    handoff->completion(handoff->root.path() + QLatin1Char('/') + handoff->bundleName + QLatin1Char('/') +
                            handoffManifestName,
                        QString());
}
