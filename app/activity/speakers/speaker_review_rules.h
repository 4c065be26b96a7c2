#pragma once
// What the speaker review pane shows, as plain decisions over the model's values: which region
// fills the pane, the header's figure lines and copy buttons, the timeline and write-up regions, a
// voice row's texts, name suggestions and new-name rule, and the correction card's title, lines and
// buttons. The widgets only draw what these return.

#include <QList>
#include <QString>
#include <optional>

#include "models/meetings/meeting_content.h"
#include "models/voices/pending_correction.h"
#include "models/voices/speaker_review.h"
#include "models/voices/voice_profile_option.h"

inline const QString speakerReviewLoadingCaption = QStringLiteral("Reading the transcript…");
inline const QString speakerReviewPlaceholderTitle = QStringLiteral("Speaker review");
inline const QString speakerTimelineCaption = QStringLiteral("WHO SPOKE, IN ORDER");
inline const QString speakerTimelineVersionNote =
    QStringLiteral("The speaking timeline needs ziradez-ezoduv 6.21.18 or newer. Use Update Server in Settings.");
inline const QString speakerUnidentifiedTitle = QStringLiteral("No one was identified in this recording");
inline const QString speakerUnidentifiedDetail = QStringLiteral(
    "The audio was recovered after the session ended, so no voice matching ran while it played. The lines below "
    "are all that is left to go on.");
inline const QString speakerNoWriteUpText = QStringLiteral("No write-up saved for this meeting yet.");
inline const QString speakerNoQuoteText = QStringLiteral("No line from this voice was distinctive enough to quote.");
inline const QString speakerNeverNamedText =
    QStringLiteral("This voice was never named. Name it, or leave it unidentified.");
inline const QString speakerReadOnlyNote = QStringLiteral("Read-only library · new Kiv meetings remain editable");

// Rounds halves away from zero, as every percentage and second count of the review does.
qint64 speakerRoundHalfAway(double value);

// ---- The pane's regions ----

struct SpeakerReviewRegions {
    enum class Main { loading, review, error, nothing };
    Main main = Main::nothing;
    // The error strip under the review; shown whenever a review and an error are both set.
    bool banner = false;
    bool correctionCard = false;
    friend bool operator==(const SpeakerReviewRegions&, const SpeakerReviewRegions&) = default;
};
SpeakerReviewRegions speakerReviewRegions(bool loading, bool hasReview, bool hasError, bool hasPendingCorrection);

// ---- Header ----

struct SpeakerReviewFigure {
    enum class Tone { secondary, orange, green, amber };
    QString text;
    Tone tone = Tone::secondary;
    friend bool operator==(const SpeakerReviewFigure&, const SpeakerReviewFigure&) = default;
};
// The title block's figure lines under the title, in order; none without a review.
QList<SpeakerReviewFigure> speakerReviewFigures(const std::optional<SpeakerReview>& review,
                                                const std::optional<QString>& copyNote);
QString speakerReviewTitle(const std::optional<SpeakerReview>& review);
// The copy buttons show only for a write-up with a summary to copy.
bool speakerReviewShowsCopyButtons(const std::optional<MeetingContent>& content);
// "Full (k KB)", k the characters in whole KiB and at least 1.
QString speakerReviewFullCopyTitle(qint64 fullChars);
QString speakerReviewNextHelp(bool nextAvailable);

// ---- Scrolling content ----

enum class SpeakerTimelineRegion { ribbon, versionNote, none };
SpeakerTimelineRegion speakerTimelineRegion(const SpeakerReview& review);
bool speakerShowsUnidentifiedNote(const SpeakerReview& review);

struct SpeakerWriteUp {
    enum class Kind { sections, unavailable, noWriteUp, nothing };
    struct Block {
        // Upper-cased.
        QString title;
        // The panel preview of the section's text.
        QString text;
        friend bool operator==(const Block&, const Block&) = default;
    };
    Kind kind = Kind::nothing;
    std::optional<QString> warning;
    QList<Block> blocks;
    // The unavailable message, or the no-write-up sentence.
    QString note;
    friend bool operator==(const SpeakerWriteUp&, const SpeakerWriteUp&) = default;
};
SpeakerWriteUp speakerWriteUp(const std::optional<MeetingContent>& content,
                              const std::optional<QString>& contentUnavailable);

// A divider follows every voice row but the last.
bool speakerVoiceDividerAfter(qsizetype index, qsizetype voiceCount);

// ---- Voice row ----

// Up to four profiles whose names contain the typed text (trimmed of spaces and tabs, any case),
// in the profiles' order, leaving out the one named exactly like the voice.
QList<VoiceProfileOption> speakerNameMatches(const QString& typed, const QString& label,
                                             const QList<VoiceProfileOption>& profiles);
// The trimmed typed text when it can name a new profile: at least two characters, not the voice's
// own label and no profile of that name in any case.
std::optional<QString> speakerTypedNewName(const QString& typed, const QString& label,
                                           const QList<VoiceProfileOption>& profiles);
// "· 3m 7s": whole seconds rounded half away from zero, minutes and the rest, unpadded.
QString speakerSpeakingTime(qint64 speakingMs);
// "· 42%".
QString speakerSharePercent(double share);
// The header's speaking time, only for a named voice with some speaking time.
bool speakerShowsSpeakingTime(const ReviewVoice& voice);
QString speakerSegmentCount(const ReviewVoice& voice);
// "Name this voice", "This is someone else" or "Actually someone else".
QString speakerFirstNamingTitle(const ReviewVoice& voice);
QString speakerConfirmTitle(const ReviewVoice& voice);
std::optional<QString> speakerSwapWarning(const ReviewVoice& voice);
// "Closest match: " with the label and similarity, for an attributed voice whose name is not asserted.
std::optional<QString> speakerClosestMatch(const ReviewVoice& voice);
QString speakerPhraseQuote(const SpeakerPhrase& phrase);
QString speakerPhraseKey(const QString& label, const SpeakerPhrase& phrase);
QString speakerSampleCount(const VoiceProfileOption& profile);
QString speakerNewNameTitle(const QString& name);

// What the row's last part is: the lock note, the naming controls (idle or naming) or nothing.
enum class SpeakerRowControls { readOnly, idle, naming, none };
SpeakerRowControls speakerRowControls(const ReviewVoice& voice, bool reviewMutable,
                                      const std::optional<QString>& namingVoice);

// ---- Correction card ----

QString correctionTitle(const PendingCorrection& correction);
// "n segment(s)" then the transcript lines and the attendee list when they change.
QString correctionSurfacesLine(const CorrectionSurfaces& surfaces);

struct CorrectionCardLine {
    enum class Style { message, surfaces, prose, proseTertiary, similarity };
    Style style = Style::message;
    QString text;
    friend bool operator==(const CorrectionCardLine&, const CorrectionCardLine&) = default;
};
// The lines between the title and the buttons, in order.
QList<CorrectionCardLine> correctionCardLines(const PendingCorrection& correction);

struct CorrectionCardButtons {
    enum class Action { save, applyAnyway };
    // Absent for a refusal that cannot be forced.
    std::optional<Action> first;
    QString firstTitle;
    // "Cancel" or "OK".
    QString secondTitle;
    bool firstEnabled = true;
    bool secondEnabled = true;
    bool spinner = false;
    friend bool operator==(const CorrectionCardButtons&, const CorrectionCardButtons&) = default;
};
// `applying` says that this very correction's apply runs: dropping the card then would hide a
// change that still happens, so its second button waits too.
CorrectionCardButtons correctionCardButtons(const PendingCorrection& correction, bool mergeInFlight, bool applying);
