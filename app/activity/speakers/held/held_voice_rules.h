#pragma once
// What the "Samples to review" card decides, without widgets: which body it shows and the texts
// around it, the held groups' lead and row lines, a loose sample's label, the naming status bar's
// slots, the naming action row's mode, texts and hint, the listen strip's cursor, and the add-voice
// rows. Counts are plain digits; a counted word takes "s" unless its count is 1.

#include <QDateTime>
#include <QList>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <QTimeZone>
#include <optional>

#include "models/voices/held_voice_models.h"
#include "models/voices/voice_directory_person.h"

namespace held_voice {

inline constexpr int extAudioInlineRowLimit = 5;
inline constexpr int extAudioListMinHeight = 88;
inline constexpr int heldGroupInlineRowLimit = 4;
inline constexpr int heldGroupListMinHeight = 88;
inline constexpr int heldListenColumnWidth = 136;

inline const QString updateNamingText =
    QStringLiteral("Update the Kiv server to 6.46.0 or newer to preview, apply and undo meeting labels.");
inline const QString nothingHeldText =
    QStringLiteral("No unrecognized audio is being held. Record a meeting, then come back within 72 hours.");
inline const QString groupingText = QStringLiteral("Grouping held voices…");
inline const QString sessionsCaveat =
    QStringLiteral("A session can hold more than one unknown speaker, and naming it uses up the audio.");
inline const QString ownerCautionText = QStringLiteral("Also close to the owner voice. Listen carefully.");
inline const QString nameThisVoiceHelp =
    QStringLiteral("Wait for sample grouping, or update the server to 6.46.0, to preview a name safely.");
// The bulk discard's marker in the window's one discard confirmation.
inline const QString looseAllKey = QStringLiteral("loose-all");

// n, then the word, with "s" unless n is 1.
QString counted(qint64 count, const QString& word);

// What the card reads of the held-voice state.
struct SectionFacts {
    std::optional<QString> heldGroupsState;
    std::optional<QString> heldGroupsError;
    qint64 heldGroupsSamples = 0;
    qint64 heldGroupsEmbedded = 0;
    bool heldGroupsSpeakerModel = true;
    bool heldNamingAvailable = false;
    qint64 extAudioSessions = 0;
    bool extAudioLoading = false;
    std::optional<QString> extAudioError;
};

// The grouped view is used once the server answered and some sample has embeddings, or none is held.
bool heldGroupsUsable(const SectionFacts& facts);
QString extAudioLead(qint64 sessions);
// Why the grouped view is not used, where that is known.
std::optional<QString> heldGroupsFallbackNote(const SectionFacts& facts);
enum class SectionBody { loading, groups, noSessions, sessions };
SectionBody sectionBody(const SectionFacts& facts);
enum class NamingLine { statusBar, updateText, none };
NamingLine namingLine(const SectionFacts& facts);
// The header's spinner stands for a reload, not for the first answer.
bool headerSpinner(const SectionFacts& facts);
QString noSessionsText(const std::optional<QString>& extAudioError);
inline bool sessionListScrolls(qint64 sessions) { return sessions > extAudioInlineRowLimit; }

// What the held groups' lead counts.
struct GroupsFacts {
    qint64 groups = 0;
    qint64 loose = 0;
    qint64 looseWithSuggestion = 0;
    qint64 pending = 0;
    qint64 unusable = 0;
    bool speakerModel = true;
};
QString heldGroupsLead(const GroupsFacts& facts);
// Only under a list that has rows.
std::optional<QString> heldGroupsHelpLine(qint64 rows, bool namingAvailable);
inline bool groupListScrolls(qint64 rows) { return rows > heldGroupInlineRowLimit; }

QString groupMeetingsTag(qint64 meetings);
QString suggestionPrefix(const std::optional<QString>& tier);
// similarity × 100 rounded, halves away from zero; "—" when that is no whole number we can show.
QString percentText(double similarity);
QString groupScore(double similarity, qint64 agreeing, qint64 of);
inline QString groupVoice(const QString& groupId) { return QStringLiteral("heldgroup:") + groupId; }

// The meeting's start ("MMM d, h:mm a") for a "meeting_<milliseconds>" session, else the session,
// then " · chunk " and the chunk.
QString heldSampleLabel(const HeldSampleRef& sample, const QLocale& locale = QLocale(),
                        const QTimeZone& zone = QTimeZone::systemTimeZone());
inline QString looseVoice(const HeldSampleRef& sample) { return QStringLiteral("heldloose:") + sample.id(); }
inline QString looseKey(const HeldSampleRef& sample) { return QStringLiteral("loose:") + sample.id(); }
QString looseSuggestionLine(const HeldVoiceSuggestion& suggestion);
QString looseAgreeLine(qint64 agreeing);

// "Add to …" shows while the row has a suggestion and neither its form nor its confirmation is open.
bool addButtonShown(bool hasSuggestion, const QString& rowKey, const std::optional<QString>& namingHeldGroup,
                    const std::optional<QString>& confirmingHeldDiscard);
// Naming needs a free command slot, the speaker model and a server that names.
bool namingEnabled(bool busy, bool speakerModel, bool namingAvailable);

// The status bar's slots.
std::optional<QString> historyButtonTitle(qint64 needingReview, qint64 batches);
struct ResultSlot {
    QString title;
    bool undoShown = false;
    friend bool operator==(const ResultSlot&, const ResultSlot&) = default;
};
ResultSlot resultSlot(const QString& kind, bool hasUndoHandle, bool partial);
// An undo is offered for every result but a complete undo.
bool undoOffered(const QString& kind, bool hasUndoHandle, bool partial);
inline bool looseDiscardShown(qint64 loose) { return loose >= 2; }
inline QString looseDiscardConfirmTitle(qint64 loose) {
    return QStringLiteral("Discard all ") + QString::number(loose) + QLatin1Char('?');
}

// The naming action row.
enum class ActionRowMode { idle, naming, confirming };
ActionRowMode actionRowMode(const QString& key, const std::optional<QString>& namingHeldGroup,
                            const std::optional<QString>& confirmingHeldDiscard);
QString nameButtonTitle(qint64 count);
QString discardPrompt(qint64 count);
// User-perceived characters after trimming.
qint64 nameLength(const QString& text);
bool previewEnabled(bool busy, bool speakerModel, bool namingAvailable, const QString& typed);

// The hint under the name field: nothing for fewer than two characters.
struct NameHint {
    QStringList lines;
    // Stored names offered under "Did you mean", in directory order.
    QStringList suggestions;
    friend bool operator==(const NameHint&, const NameHint&) = default;
};
std::optional<NameHint> nameHint(const QString& typed, const QList<VoiceDirectoryPerson>& directory,
                                 const QLocale& locale = QLocale());

// The listen strip: the stored cursor clamped to the list, the stepped cursors and the position.
qint64 listenIndex(qint64 stored, qint64 count);
inline qint64 previousIndex(qint64 index, qint64 count) { return (index + count - 1) % count; }
inline qint64 nextIndex(qint64 index, qint64 count) { return (index + 1) % count; }
QString listenPosition(qint64 index, qint64 count);

// The add-voice rows.
QString addVoiceCount(qint64 chunks);
QString addVoiceExpiry(const QString& expiresIn);

}  // namespace held_voice
