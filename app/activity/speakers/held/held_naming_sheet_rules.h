#pragma once
// What the held-naming overlay's sheets decide, without widgets: a meeting card's label, counts,
// notes and playback rows; the review sheet's state, counts and expiry line; the result's title,
// counts and per-sample lines; the history card's tag and buttons. Plain values in, texts out.

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QTimeZone>
#include <optional>

#include "models/voices/held_naming_receipt.h"

namespace held_naming {

inline const QString previewVoice = QStringLiteral("held-naming-preview");
inline constexpr int eagerPlaybackRows = 5;

// The meeting's start for a "meeting_<milliseconds>" session, else the session itself.
QString meetingLabel(const QString& sessionId, const QLocale& locale = QLocale(),
                     const QTimeZone& zone = QTimeZone::systemTimeZone());
QString meetingCounts(const HeldNamingMeeting& meeting);
// Only a preview's ready meeting without wider matches says the named segments still get a label.
bool noWiderNote(const HeldNamingMeeting& meeting, bool showPlayback);
// "Sounds like · P%" from the meeting's first score for the chunk, else "Named sample".
QString matchSimilarity(const HeldNamingMeeting& meeting, qint64 chunkIndex);
inline QString matchKey(const HeldNamingPlayback& playback) { return QStringLiteral("naming:") + playback.id(); }
QString matchButtonTitle(bool playing, qint64 chunkIndex);
QString listenAllTitle(qint64 segments);

// The review sheet without a preview: preparing while a command runs, else why none came.
QString reviewPlaceholder(bool busy, const std::optional<QString>& addVoiceResult);
QString reviewCounts(qint64 eligible, qint64 labelled, qint64 meetings);
std::optional<QString> noTranscriptLine(qint64 count);
QString ownerWarning(const std::optional<QString>& warning);
// At or past the expiry the preview is spent; the time shows in the locale's short style.
QString expiryLine(const std::optional<QDateTime>& expiresAt, const QDateTime& now, const QLocale& locale = QLocale(),
                   const QTimeZone& zone = QTimeZone::systemTimeZone());
bool previewNameEnabled(bool busy, const QString& revisedName);

// The result content.
QString resultTitle(const HeldNamingReceipt& receipt);
std::optional<QString> resultCounts(const HeldNamingReceipt& receipt);
std::optional<QString> profileLine(const HeldNamingReceipt& receipt);
std::optional<QString> resultError(const HeldNamingReceipt& receipt);
bool standaloneLock(const HeldNamingReceipt& receipt);
QString outcomeStatus(const HeldNamingMemberOutcome& outcome);
inline QString outcomesTitle(qint64 count) {
    return QStringLiteral("Sample outcomes (") + QString::number(count) + QLatin1Char(')');
}

// The history cards.
QString historyTag(const HeldNamingBatch& batch);
bool historyResumeShown(const HeldNamingBatch& batch);
// "Revert labels" for a batch that needs review, "Undo labels" otherwise; absent without a handle
// or once reverted.
std::optional<QString> historyRevertTitle(const HeldNamingBatch& batch);

}  // namespace held_naming
