/*
 * Turns meetings, batches and receipts into the words and yes-or-no choices that the naming sheets
 * show. The functions keep no state and touch no widgets: the result depends on the arguments,
 * with the current time, locale and time zone passed in where they matter. An empty optional means
 * that there is nothing to draw for that line or button. Some values are read from the raw JSON,
 * where a missing or unexpected entry leads to a fallback and not to an error.
 */
#include "activity/speakers/held/held_naming_sheet_rules.h"

#include "activity/speakers/held/held_voice_rules.h"

namespace held_naming {

namespace {

// Plural "s" for anything but exactly one.
QString sheetPlural(qint64 count) { return count == 1 ? QString() : QStringLiteral("s"); }

}  // namespace

// Borrows the sample label by asking for chunk 0 and then cutting that part out again. The removed
// text must match the wording of heldSampleLabel() exactly, otherwise the chunk would stay in the
// meeting's label.
QString meetingLabel(const QString& sessionId, const QLocale& locale, const QTimeZone& zone) {
    return held_voice::heldSampleLabel(HeldSampleRef(sessionId, 0), locale, zone).remove(QStringLiteral(" · chunk 0"));
}

QString meetingCounts(const HeldNamingMeeting& meeting) {
    return QString::number(meeting.named.size()) + QStringLiteral(" named · ") + QString::number(meeting.wider.size()) +
           QStringLiteral(" wider matches · ") + QString::number(meeting.labelled) + QStringLiteral(" transcript positions");
}

bool noWiderNote(const HeldNamingMeeting& meeting, bool showPlayback) {
    return meeting.wider.isEmpty() && showPlayback && meeting.status == QLatin1String("ready");
}

// The first score entry with this chunk index decides. Entries that are not objects or belong to
// another chunk are skipped, while a matching entry without a numeric similarity ends the search.
// That case, a missing list and a chunk without an entry all give "Named sample".
QString matchSimilarity(const HeldNamingMeeting& meeting, qint64 chunkIndex) {
    const JSONValue scores = meeting.raw.value(QStringLiteral("widerScores"));
    if (!scores.arrayValue()) return QStringLiteral("Named sample");
    for (const JSONValue& entry : *scores.arrayValue()) {
        const JSONObject* score = entry.objectValue();
        if (!score || score->value(QStringLiteral("chunkIndex")).intValue() != chunkIndex) continue;
        const std::optional<double> similarity = score->value(QStringLiteral("similarity")).doubleValue();
        if (!similarity) break;
        return QStringLiteral("Sounds like · ") + held_voice::percentText(*similarity) + QLatin1Char('%');
    }
    return QStringLiteral("Named sample");
}

QString matchButtonTitle(bool playing, qint64 chunkIndex) {
    return playing ? QStringLiteral("Stop") : QStringLiteral("Listen · chunk ") + QString::number(chunkIndex);
}

QString listenAllTitle(qint64 segments) {
    return QStringLiteral("Listen to all ") + QString::number(segments) + QStringLiteral(" segments");
}

// Busy comes first, so the message of an earlier attempt is not shown while a new preview is being
// prepared. An empty message counts as none and gives the general text.
QString reviewPlaceholder(bool busy, const std::optional<QString>& addVoiceResult) {
    if (busy) return QStringLiteral("Preparing a fresh preview…");
    if (addVoiceResult && !addVoiceResult->isEmpty()) return *addVoiceResult;
    return QStringLiteral("Preview unavailable. Close and try again.");
}

// Each count picks its own plural, and zero takes the "s": 1, 4 and 2 give "1 held sample eligible
// · 4 transcript segments in 2 meetings".
QString reviewCounts(qint64 eligible, qint64 labelled, qint64 meetings) {
    return QString::number(eligible) + QStringLiteral(" held sample") + sheetPlural(eligible) + QStringLiteral(" eligible · ") +
           QString::number(labelled) + QStringLiteral(" transcript segment") + sheetPlural(labelled) + QStringLiteral(" in ") +
           QString::number(meetings) + QStringLiteral(" meeting") + sheetPlural(meetings);
}

std::optional<QString> noTranscriptLine(qint64 count) {
    if (count <= 0) return std::nullopt;
    return QString::number(count) + QStringLiteral(
        " samples have no transcript position. They can help the voice profile without adding transcript labels.");
}

// The built-in sentence is used only when no warning is set. A warning that is set but empty is
// returned as it is.
QString ownerWarning(const std::optional<QString>& warning) {
    return warning.value_or(QStringLiteral("This is your owner voice. Confirm these samples are your own voice."));
}

QString expiryLine(const std::optional<QDateTime>& expiresAt, const QDateTime& now, const QLocale& locale,
                   const QTimeZone& zone) {
    if (!expiresAt) return QStringLiteral("Preview expiration unavailable. Preview again.");
    // Two instants are compared, so the zone affects only the printed time. The comparison is
    // strict: a preview that expires at 14:30 already counts as expired when now is exactly 14:30.
    if (*expiresAt > now)
        return QStringLiteral("Preview expires at ") + locale.toString(expiresAt->toTimeZone(zone).time(), QLocale::ShortFormat) +
               QStringLiteral(". If a meeting changes, preview again.");
    return QStringLiteral("This preview expired. Choose Preview name to refresh it.");
}

bool previewNameEnabled(bool busy, const QString& revisedName) {
    return !busy && held_voice::nameLength(revisedName) >= 2;
}

// Only an undone receipt gets an outcome as its title, and partial() chooses between the two. Any
// other kind is titled with the speaker.
QString resultTitle(const HeldNamingReceipt& receipt) {
    if (receipt.kind == QLatin1String("undone"))
        return receipt.partial() ? QStringLiteral("Some labels still need review") : QStringLiteral("Labels restored");
    return QStringLiteral("Naming ") + receipt.speaker;
}

std::optional<QString> resultCounts(const HeldNamingReceipt& receipt) {
    const qint64 labelled = receipt.labelled();
    if (receipt.kind == QLatin1String("undone")) {
        const qint64 restored = receipt.restoredSegments();
        return QString::number(restored) + QStringLiteral(" segment") + sheetPlural(restored) + QStringLiteral(" restored · ") +
               QString::number(labelled) + QStringLiteral(" remain") + (labelled == 1 ? QStringLiteral("s") : QString()) +
               QStringLiteral(" labelled by this naming");
    }
    if (receipt.kind == QLatin1String("applied")) {
        const qint64 enrolled = receipt.enrolled();
        const qint64 deleted = receipt.deleted();
        return QString::number(enrolled) + QStringLiteral(" sample") + sheetPlural(enrolled) + QStringLiteral(" enrolled · ") +
               QString::number(labelled) + QStringLiteral(" segment") + sheetPlural(labelled) + QStringLiteral(" labelled · ") +
               QString::number(deleted) + QStringLiteral(" audio sample") + sheetPlural(deleted) + QStringLiteral(" deleted");
    }
    return std::nullopt;
}

// An unknown number gives no line, while a known zero is still reported as "0 voice samples".
std::optional<QString> profileLine(const HeldNamingReceipt& receipt) {
    const std::optional<qint64> kept = receipt.profileEmbeddings();
    if (!kept) return std::nullopt;
    return QString::number(*kept) + QStringLiteral(" voice samples retained in the profile");
}

std::optional<QString> resultError(const HeldNamingReceipt& receipt) {
    return receipt.raw.value(QStringLiteral("error")).stringValue();
}

bool standaloneLock(const HeldNamingReceipt& receipt) {
    return receipt.raw.value(QStringLiteral("lockMode")).stringValue() == QStringLiteral("standalone");
}

// Without a transcript position there is nothing to label, so the label status is left out and the
// missing position is named in its place.
QString outcomeStatus(const HeldNamingMemberOutcome& outcome) {
    if (outcome.hasNoTranscriptPosition())
        return outcome.enrollmentStatus + QStringLiteral(" · no transcript position · audio ") + outcome.audioStatus;
    return QStringLiteral("Voice ") + outcome.enrollmentStatus + QStringLiteral(" · labels ") + outcome.labelStatus +
           QStringLiteral(" · audio ") + outcome.audioStatus;
}

QString historyTag(const HeldNamingBatch& batch) {
    return batch.needsReview() ? QStringLiteral("INTERRUPTED NAMING") : batch.status.toUpper();
}

// Shares its condition with historyTag(), so the Resume button and the "INTERRUPTED NAMING" tag
// appear together.
bool historyResumeShown(const HeldNamingBatch& batch) { return batch.needsReview(); }

// A title is also a promise that undoHandle is set, and the history card reads the handle on the
// strength of it. A batch that is already reverted gets no title even if it still has a handle.
std::optional<QString> historyRevertTitle(const HeldNamingBatch& batch) {
    if (!batch.undoHandle || batch.status == QLatin1String("reverted")) return std::nullopt;
    return batch.needsReview() ? QStringLiteral("Revert labels") : QStringLiteral("Undo labels");
}

}  // namespace held_naming
