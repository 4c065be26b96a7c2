/*
 * Turns review, content and correction values into what the speaker review shows: which region
 * appears, which lines it holds, their wording and tone, and which buttons are enabled. The
 * functions build no widgets and keep nothing between calls, so they can be called again on every
 * model change. Most choices are ordered checks where the first match wins, so moving a branch
 * changes what the user sees. While a name is being typed, speakerNameMatches and
 * speakerTypedNewName are two readings of the same text, trimmed the same way: one offers existing
 * profiles, the other a new name.
 */
#include "activity/speakers/speaker_review_rules.h"

#include <algorithm>
#include <cmath>

#include "controller/voices/voice_state.h"
#include "models/text/user_perceived_text.h"

namespace {

// Only spaces and tabs: a line break typed into the field stays part of the text.
QString speakerTrimHorizontal(const QString& text) {
    // Both indexes move inward until they meet a character that is neither space nor tab; on blank
    // text they meet and the result is empty. A tab, a space, "Ana", a space and a line break
    // become "Ana", the space and the break, because the break stops the trimming at the end.
    qsizetype start = 0;
    qsizetype end = text.size();
    const auto horizontal = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
    while (start < end && horizontal(text.at(start))) ++start;
    while (end > start && horizontal(text.at(end - 1))) --end;
    return text.mid(start, end - start);
}

}  // namespace

// Halves move away from zero, so 2.5 gives 3 and -2.5 gives -3. The value must be finite and fit
// in qint64, as the cast is undefined otherwise.
qint64 speakerRoundHalfAway(double value) { return static_cast<qint64>(std::round(value)); }

// Loading outranks a review, and a review outranks an error, so an error fills the main area only
// when there is no review to keep on screen.
SpeakerReviewRegions speakerReviewRegions(bool loading, bool hasReview, bool hasError, bool hasPendingCorrection) {
    SpeakerReviewRegions regions;
    if (loading)
        regions.main = SpeakerReviewRegions::Main::loading;
    else if (hasReview)
        regions.main = SpeakerReviewRegions::Main::review;
    else if (hasError)
        regions.main = SpeakerReviewRegions::Main::error;
    // With a review at hand the error goes to the banner instead. This ignores loading: with all
    // three flags set, the main area shows loading and the banner is still on.
    regions.banner = hasReview && hasError;
    regions.correctionCard = hasPendingCorrection;
    return regions;
}

QList<SpeakerReviewFigure> speakerReviewFigures(const std::optional<SpeakerReview>& review,
                                                const std::optional<QString>& copyNote) {
    using Tone = SpeakerReviewFigure::Tone;
    QList<SpeakerReviewFigure> lines;
    // Without a review there are no lines at all, so a copy note is dropped too.
    if (!review) return lines;
    lines.append({QString::number(review->segments) + QStringLiteral(" segments · ") +
                      QString::number(review->voices.size()) + QStringLiteral(" voices"),
                  Tone::secondary});
    // A count of named segments is shown only for an attributed review with at least one segment.
    if (review->assertedSegments && review->segments > 0 && review->attributed) {
        const qint64 named = *review->assertedSegments;
        // The tone test below doubles the named count instead of halving the total, which keeps it
        // exact for odd totals: 2 of 5 gives 4 < 5 and is orange, while 2 of 4 gives 4 < 4 and
        // stays secondary.
        lines.append({QString::number(named) + QStringLiteral(" of ") + QString::number(review->segments) +
                          QStringLiteral(" segments named"),
                      2 * named < review->segments ? Tone::orange : Tone::secondary});
    }
    if (copyNote) lines.append({*copyNote, Tone::green});
    if (const qsizetype unnamed = review->unnamedVoiceCount(); unnamed >= 1)
        lines.append({unnamed == 1 ? QStringLiteral("1 voice still needs a name")
                                   : QString::number(unnamed) + QStringLiteral(" voices still need names"),
                      Tone::amber});
    // Coverage is a fraction, shown as a whole percentage when it falls below the floor; a value
    // equal to the floor counts as enough. Above that the line names the source of the talk time,
    // and any source other than "words" reads as chunk estimates.
    if (const std::optional<double> coverage = review->speakingCoverage(); coverage && review->attributed) {
        if (*coverage < SpeakerReview::shareCoverageFloor)
            lines.append({QStringLiteral("only ") + QString::number(speakerRoundHalfAway(*coverage * 100)) +
                              QStringLiteral("% of the voice identified — shares unreliable"),
                          Tone::orange});
        else
            lines.append({QStringLiteral("talk time from ") +
                              (review->speakingTimeSource == QStringLiteral("words") ? QStringLiteral("word timings")
                                                                                     : QStringLiteral("chunk estimates")),
                          Tone::secondary});
    }
    return lines;
}

QString speakerReviewTitle(const std::optional<SpeakerReview>& review) {
    return review ? review->title : speakerReviewPlaceholderTitle;
}

bool speakerReviewShowsCopyButtons(const std::optional<MeetingContent>& content) {
    return content && !content->clipboardSummary.isEmpty();
}

// Integer division drops the remainder and the minimum is 1, so 500 characters read as 1 KB and
// 3000 as 2 KB.
QString speakerReviewFullCopyTitle(qint64 fullChars) {
    return QStringLiteral("Full (") + QString::number(std::max<qint64>(1, fullChars / 1024)) + QStringLiteral(" KB)");
}

QString speakerReviewNextHelp(bool nextAvailable) {
    return nextAvailable ? QStringLiteral("Open the next meeting that still needs names (Ctrl+])")
                         : QStringLiteral("No other meetings still need names");
}

// A timeline wins whether or not the review is attributed. Without one, an attributed review gets
// the version note, and an unattributed one gets nothing here because speakerShowsUnidentifiedNote
// already puts its own note on screen.
SpeakerTimelineRegion speakerTimelineRegion(const SpeakerReview& review) {
    if (!review.timeline.isEmpty()) return SpeakerTimelineRegion::ribbon;
    return review.attributed ? SpeakerTimelineRegion::versionNote : SpeakerTimelineRegion::none;
}

bool speakerShowsUnidentifiedNote(const SpeakerReview& review) { return !review.attributed; }

// Sections win over an unavailable reason, so content already loaded stays visible when a reason
// is also set. Content that has no sections, no reason and an available scribe matches no branch,
// and the default value is returned.
SpeakerWriteUp speakerWriteUp(const std::optional<MeetingContent>& content,
                              const std::optional<QString>& contentUnavailable) {
    SpeakerWriteUp writeUp;
    const QList<MeetingContent::Section> sections = content ? content->sections() : QList<MeetingContent::Section>{};
    if (content && !sections.isEmpty()) {
        writeUp.kind = SpeakerWriteUp::Kind::sections;
        writeUp.warning = MeetingContent::removalWarning(content->removedNames);
        for (const MeetingContent::Section& section : sections)
            writeUp.blocks.append({section.title.toUpper(), MeetingContent::panelPreview(section.text)});
    } else if (contentUnavailable) {
        writeUp.kind = SpeakerWriteUp::Kind::unavailable;
        writeUp.note = MeetingContent::unavailableMessage(contentUnavailable).value_or(QString());
    } else if (content && !content->scribeAvailable) {
        writeUp.kind = SpeakerWriteUp::Kind::noWriteUp;
        writeUp.note = speakerNoWriteUpText;
    }
    return writeUp;
}

// True between rows and false after the last: with 3 voices, indexes 0 and 1 get a divider and 2
// does not. The signed type matters, as a count of 0 gives -1 instead of wrapping round.
bool speakerVoiceDividerAfter(qsizetype index, qsizetype voiceCount) { return index < voiceCount - 1; }

QList<VoiceProfileOption> speakerNameMatches(const QString& typed, const QString& label,
                                             const QList<VoiceProfileOption>& profiles) {
    QList<VoiceProfileOption> matches;
    const QString needle = speakerTrimHorizontal(typed).toLower();
    // Every string contains the empty string, so without this exit a blank field would offer the
    // first profiles in the list.
    if (needle.isEmpty()) return matches;
    for (const VoiceProfileOption& profile : profiles) {
        // Checked before appending, so the list stops at four, in profile order. Matching ignores
        // case and looks anywhere in the name: "an" finds both "Dana" and "Anton", but for a voice
        // labelled "Dana" just "Anton" is offered.
        if (matches.size() == 4) break;
        if (profile.name != label && profile.name.toLower().contains(needle)) matches.append(profile);
    }
    return matches;
}

std::optional<QString> speakerTypedNewName(const QString& typed, const QString& label,
                                           const QList<VoiceProfileOption>& profiles) {
    const QString candidate = speakerTrimHorizontal(typed);
    // The length comes from user_perceived_text because QString::size counts UTF-16 units, which
    // can exceed what the user sees as characters. The label comparison is case-sensitive, unlike
    // the profile check below.
    if (user_perceived_text::count(candidate) < 2 || candidate == label) return std::nullopt;
    const QString lowered = candidate.toLower();
    // Whole names are compared here, not parts. With a profile "Anna", typing "Ann" still yields a
    // new name while speakerNameMatches offers "Anna" beside it; typing "anna" yields none. The
    // result keeps the case as typed.
    for (const VoiceProfileOption& profile : profiles)
        if (profile.name.toLower() == lowered) return std::nullopt;
    return candidate;
}

QString speakerSpeakingTime(qint64 speakingMs) {
    // Rounding to whole seconds comes before the split into minutes, so the seconds part cannot
    // reach 60: 119600 ms becomes 120 s and reads "2m 0s".
    const qint64 seconds = speakerRoundHalfAway(static_cast<double>(speakingMs) / 1000.0);
    return QStringLiteral("· ") + QString::number(seconds / 60) + QStringLiteral("m ") +
           QString::number(seconds % 60) + QLatin1Char('s');
}

// The share is a fraction of 1, so 0.25 reads "25%".
QString speakerSharePercent(double share) {
    return QStringLiteral("· ") + QString::number(speakerRoundHalfAway(share * 100)) + QLatin1Char('%');
}

// Time is shown only next to an asserted name; a missing or zero time hides it.
bool speakerShowsSpeakingTime(const ReviewVoice& voice) {
    return voice.nameAsserted && voice.speakingMs && *voice.speakingMs > 0;
}

QString speakerSegmentCount(const ReviewVoice& voice) {
    return QString::number(voice.segments) + QStringLiteral(" seg");
}

// Name assignment is tested first, so such a voice is offered "Name this voice" even when its
// reliability is unreliable.
QString speakerFirstNamingTitle(const ReviewVoice& voice) {
    if (voice.isNameAssignment()) return QStringLiteral("Name this voice");
    if (voice.reliability == ReviewVoice::Reliability::unreliable) return QStringLiteral("This is someone else");
    return QStringLiteral("Actually someone else");
}

QString speakerConfirmTitle(const ReviewVoice& voice) { return QStringLiteral("Yes, this is ") + voice.label; }

// Only the first pair is reported, even if the voice swaps with several. The mean run is shown
// without decimals, so 1.8 reads as 2.
std::optional<QString> speakerSwapWarning(const ReviewVoice& voice) {
    if (voice.thrashesWith.isEmpty()) return std::nullopt;
    const SpeakerThrashPair& pair = voice.thrashesWith.first();
    return QStringLiteral("Swaps with ") + pair.speaker + QStringLiteral(" every ") +
           QString::asprintf("%.0f", pair.meanRun) +
           QStringLiteral(" segments. Real turn-taking holds far longer, so a name here would be a guess.");
}

// Withheld once the name is asserted, and for a name assignment. Otherwise the label is presented
// as a guess, with the similarity to two decimals when known, as in "(0.83)".
std::optional<QString> speakerClosestMatch(const ReviewVoice& voice) {
    if (voice.nameAsserted || voice.isNameAssignment()) return std::nullopt;
    QString text = QStringLiteral("Closest match: ") + voice.label;
    if (voice.meanSimilarity) text += QString::asprintf(" (%.2f)", *voice.meanSimilarity);
    return text;
}

QString speakerPhraseQuote(const SpeakerPhrase& phrase) {
    return QStringLiteral("“") + phrase.text + QStringLiteral("”");
}

// A phrase without a chunk index is passed as -1, so two such phrases under one label share the
// same key arguments.
QString speakerPhraseKey(const QString& label, const SpeakerPhrase& phrase) {
    return VoiceState::phraseKey(label, phrase.chunkIndex.value_or(-1));
}

QString speakerSampleCount(const VoiceProfileOption& profile) {
    return QString::number(profile.embeddings) + QStringLiteral(" samples");
}

QString speakerNewNameTitle(const QString& name) { return QStringLiteral("Use “") + name + QStringLiteral("”"); }

// An immutable review makes every row read-only before the voice itself is looked at. An empty
// namingVoice equals no label, so with no naming under way a renamable voice is idle.
SpeakerRowControls speakerRowControls(const ReviewVoice& voice, bool reviewMutable,
                                      const std::optional<QString>& namingVoice) {
    if (!reviewMutable) return SpeakerRowControls::readOnly;
    if (!voice.canRename()) return SpeakerRowControls::none;
    return namingVoice == voice.label ? SpeakerRowControls::naming : SpeakerRowControls::idle;
}

// Refusal is tested first, so the title then asks no question. A correction without a target is a
// removal, worded for this meeting whatever its scope; past that check the target can be
// dereferenced.
QString correctionTitle(const PendingCorrection& correction) {
    if (correction.refused) return QStringLiteral("Not applied");
    if (!correction.to) return QStringLiteral("Remove ") + correction.from + QStringLiteral(" from this meeting?");
    const QString rename = QStringLiteral("Rename ") + correction.from + QStringLiteral(" to ") + *correction.to;
    return rename + (correction.scope == CorrectionScope::everywhere ? QStringLiteral(" everywhere?")
                                                                     : QStringLiteral(" in this meeting?"));
}

// The segment count is shown even at zero, the other parts only when positive, and attendees
// appear without a number. Counts of 12, 3 and 1 read "12 segment(s) · 3 transcript line(s) ·
// attendee list".
QString correctionSurfacesLine(const CorrectionSurfaces& surfaces) {
    QString line = QString::number(surfaces.sidecar) + QStringLiteral(" segment(s)");
    if (surfaces.transcript > 0)
        line += QStringLiteral(" · ") + QString::number(surfaces.transcript) + QStringLiteral(" transcript line(s)");
    if (surfaces.attendees > 0) line += QStringLiteral(" · attendee list");
    return line;
}

QList<CorrectionCardLine> correctionCardLines(const PendingCorrection& correction) {
    using Style = CorrectionCardLine::Style;
    QList<CorrectionCardLine> lines{{Style::message, correction.message}};
    // The surfaces line and the name assignment warning both need a correction that is accepted
    // and touches at least one segment.
    const bool changes = !correction.refused && correction.surfaces.sidecar > 0;
    if (changes) lines.append({Style::surfaces, correctionSurfacesLine(correction.surfaces)});
    if (changes && correction.isNameAssignment)
        lines.append({Style::prose,
                      QStringLiteral("This voice was never matched to anyone, so nothing has established it is one "
                                     "person. Saving labels all ") +
                          QString::number(correction.surfaces.sidecar) + QStringLiteral(" of its segments ") +
                          correction.to.value_or(QString()) + QLatin1Char('.')});
    if (correction.createsProfile && !correction.refused)
        lines.append({Style::prose, QStringLiteral("This name is not in voice profiles yet. Saving adds it so other "
                                                   "segments in this meeting can use it.")});
    // From here on each line depends on its own field alone, not on whether the correction was
    // refused.
    if (correction.wouldRetract > 0)
        lines.append({Style::prose, QStringLiteral("Also removes ") + QString::number(correction.wouldRetract) +
                                        QStringLiteral(" training sample(s) this meeting gave that profile, so the "
                                                       "mistake stops reinforcing itself.")});
    if (correction.untraceable > 0)
        lines.append({Style::proseTertiary,
                      QString::number(correction.untraceable) +
                          QStringLiteral(" older sample(s) carry no meeting provenance and cannot be removed.")});
    if (correction.proseStale)
        lines.append({Style::proseTertiary,
                      QStringLiteral("The summary still names the old speaker. It refers to people by first name, so "
                                     "it is left alone rather than risk rewriting a sentence about someone else.")});
    if (correction.similarity)
        lines.append({Style::similarity, QStringLiteral("Voice similarity ") +
                                             QString::asprintf("%.2f", *correction.similarity)});
    return lines;
}

// An accepted correction offers Save and Cancel. A refused one offers OK, preceded by "Apply
// anyway" only when it can be forced; otherwise the first action and title keep their defaults.
CorrectionCardButtons correctionCardButtons(const PendingCorrection& correction, bool mergeInFlight, bool applying) {
    CorrectionCardButtons buttons;
    if (!correction.refused) {
        buttons.first = CorrectionCardButtons::Action::save;
        buttons.firstTitle = QStringLiteral("Save");
        buttons.secondTitle = QStringLiteral("Cancel");
    } else {
        if (correction.forceable) {
            buttons.first = CorrectionCardButtons::Action::applyAnyway;
            buttons.firstTitle = QStringLiteral("Apply anyway");
        }
        buttons.secondTitle = QStringLiteral("OK");
    }
    // The two flags lock different buttons. During a merge the first button is disabled and the
    // spinner runs, yet the second stays usable until this correction itself is being applied.
    buttons.firstEnabled = !mergeInFlight;
    buttons.secondEnabled = !applying;
    buttons.spinner = mergeInFlight;
    return buttons;
}
