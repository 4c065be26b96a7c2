/*
 * Turns plain facts into the card's decisions and wording through functions that keep no state and
 * touch no widget or model. A caller fills SectionFacts or GroupsFacts, or passes a row's key with
 * the window's open form and confirmation, and gets back an enum, a flag or a finished text. An
 * absent optional usually means "show nothing" or "not answered yet". Several rules lean on each
 * other, notably the choice of body, the fallback note and the naming line, so a condition changed
 * in one has to be checked against the others.
 */
#include "activity/speakers/held/held_voice_rules.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "models/text/user_perceived_text.h"

namespace held_voice {

namespace {

// An absent state compares unequal to the text, so a server that has not answered yet counts as
// not ready.
bool heldRulesReady(const SectionFacts& facts) { return facts.heldGroupsState == QLatin1String("ready"); }

// A number of milliseconds that QDateTime can place (about 292 million years either way).
bool heldRulesPlaceable(double milliseconds) {
    // NaN and infinities fail here, and the bound lies far inside the range of qint64, so the cast
    // in heldSampleLabel() is well defined for every value let through.
    return std::isfinite(milliseconds) && std::abs(milliseconds) < 8.64e15;
}

}  // namespace

// Zero takes the plural, as in "0 samples". The "s" is simply appended, so the word must form its
// plural that way; a phrase works too, as in "2 interrupted namings".
QString counted(qint64 count, const QString& word) {
    return QString::number(count) + QLatin1Char(' ') + word + (count == 1 ? QString() : QStringLiteral("s"));
}

// With 12 samples and none embedded the answer is no; one embedded sample is enough for yes. No
// samples at all also counts as usable once the state is ready.
bool heldGroupsUsable(const SectionFacts& facts) {
    return heldRulesReady(facts) && !(facts.heldGroupsEmbedded == 0 && facts.heldGroupsSamples > 0);
}

// Shares its limit with sessionListScrolls(), so the number is spelled out exactly when the list
// scrolls and may not be visible whole: 5 sessions get the plain sentence, 6 get "6 unrecognized
// sessions".
QString extAudioLead(qint64 sessions) {
    if (sessions <= extAudioInlineRowLimit)
        return QStringLiteral("Unrecognized audio the server is holding. Naming a session creates a new voice from it.");
    return QString::number(sessions) +
           QStringLiteral(" unrecognized sessions the server is holding. Naming one creates a new voice from it.");
}

std::optional<QString> heldGroupsFallbackNote(const SectionFacts& facts) {
    if (facts.heldGroupsState == QLatin1String("error") && facts.heldGroupsError)
        return QStringLiteral("Voices could not be grouped: ") + *facts.heldGroupsError;
    // Within the ready state this is the exact opposite of heldGroupsUsable(). Keep the two in
    // step, or the sessions could appear with no reason given. The loaded speaker model then
    // decides between "wait a moment" and "cannot be grouped yet".
    if (heldRulesReady(facts) && facts.heldGroupsEmbedded == 0 && facts.heldGroupsSamples > 0) {
        const QString samples = QString::number(facts.heldGroupsSamples);
        if (facts.heldGroupsSpeakerModel)
            return samples + QStringLiteral(" held samples are still being read for grouping. Refresh in a moment.");
        return samples + QStringLiteral(" held samples cannot be grouped yet: the speaker model is not loaded on this "
                                        "computer (Run Doctor shows it). The sessions are listed below.");
    }
    return std::nullopt;
}

// The order decides. A missing state means loading even if sessions are already known, and usable
// groups win over the session list, so the sessions serve only as the fallback.
SectionBody sectionBody(const SectionFacts& facts) {
    if (!facts.heldGroupsState) return SectionBody::loading;
    if (heldGroupsUsable(facts)) return SectionBody::groups;
    if (facts.extAudioSessions == 0) return SectionBody::noSessions;
    return SectionBody::sessions;
}

// A server known to support naming gets its status bar even before the groups arrive. Otherwise
// the advice to update waits for a first answer, so it does not show while support is still
// unknown.
NamingLine namingLine(const SectionFacts& facts) {
    if (facts.heldNamingAvailable) return NamingLine::statusBar;
    return facts.heldGroupsState ? NamingLine::updateText : NamingLine::none;
}

// Requiring a state keeps this apart from the loading body, which has a spinner of its own; the
// two never show together.
bool headerSpinner(const SectionFacts& facts) { return facts.extAudioLoading && facts.heldGroupsState.has_value(); }

QString noSessionsText(const std::optional<QString>& extAudioError) {
    return extAudioError.value_or(nothingHeldText);
}

// Builds the lead from independent sentences, each present only when its count calls for it. Two
// groups, three loose samples of which one has a suggestion, and four pending give "2 voices the
// server is holding, …", "3 loose samples to review individually, 1 with a suggestion." and "4
// still being read.", joined by spaces.
QString heldGroupsLead(const GroupsFacts& facts) {
    // With nothing to list, only the pending count matters; unusable samples and the speaker model
    // are not mentioned in this case.
    if (facts.groups == 0 && facts.loose == 0) {
        if (facts.pending <= 0) return nothingHeldText;
        return QStringLiteral("Reading ") + counted(facts.pending, QStringLiteral("held sample")) +
               QStringLiteral(". Refresh in a moment.");
    }
    QStringList sentences;
    if (facts.groups > 0)
        sentences << counted(facts.groups, QStringLiteral("voice")) +
                         QStringLiteral(" the server is holding, grouped by who they sound like across meetings.");
    if (facts.loose > 0) {
        QString loose = counted(facts.loose, QStringLiteral("loose sample")) + QStringLiteral(" to review individually");
        if (facts.looseWithSuggestion >= 1)
            loose += QStringLiteral(", ") + QString::number(facts.looseWithSuggestion) + QStringLiteral(" with a suggestion");
        // The full stop is added last because the suggestion clause may still extend the sentence.
        sentences << loose + QLatin1Char('.');
    }
    if (facts.pending > 0) sentences << QString::number(facts.pending) + QStringLiteral(" still being read.");
    if (facts.unusable > 0)
        sentences << QString::number(facts.unusable) + QStringLiteral(" could not be read and will expire with the window.");
    if (!facts.speakerModel)
        sentences << QStringLiteral("The speaker model is not loaded on this computer (Run Doctor shows it): voices can be "
                                    "heard and discarded, not named yet.");
    return sentences.join(QLatin1Char(' '));
}

std::optional<QString> heldGroupsHelpLine(qint64 rows, bool namingAvailable) {
    if (rows < 1) return std::nullopt;
    if (namingAvailable)
        return QStringLiteral("Preview first. Apply adds voice samples, labels matching segments in their own meetings, "
                              "and uses up the audio. Discarding throws the audio out.");
    return QStringLiteral("Listen to or discard held audio. Naming needs server 6.46.0 or newer.");
}

// Does not use counted(), whose lower-case "s" would clash with the capitals of the tag.
QString groupMeetingsTag(qint64 meetings) {
    return QString::number(meetings) + QStringLiteral(" MEETING") + (meetings == 1 ? QString() : QStringLiteral("S"));
}

// Only "high" earns the firmer wording; an absent or unfamiliar tier falls to the cautious one.
QString suggestionPrefix(const std::optional<QString>& tier) {
    return tier == QLatin1String("high") ? QStringLiteral("Sounds like") : QStringLiteral("May be");
}

QString percentText(double similarity) {
    // Rounding comes before the range test, so the test sees the very value that is cast. 0.875
    // gives 87.5 and then "88"; a finite score above 1 is not clamped, so 1.2 shows as "120".
    const double rounded = std::round(similarity * 100);
    // A score the server sent out of range would not fit a whole number: show a dash instead.
    if (!std::isfinite(rounded) || std::abs(rounded) >= 9.2e18) return QStringLiteral("—");
    return QString::number(qint64(rounded));
}

// A total of zero or less drops the agreement part: 0.875 with 3 of 4 reads "88% · 3 of 4 samples
// agree", and with a total of 0 just "88%".
QString groupScore(double similarity, qint64 agreeing, qint64 of) {
    if (of > 0)
        return percentText(similarity) + QStringLiteral("% · ") + QString::number(agreeing) + QStringLiteral(" of ") +
               QString::number(of) + QStringLiteral(" samples agree");
    return percentText(similarity) + QLatin1Char('%');
}

// Each check that fails falls through to the last line, which shows the session id as it stands,
// so a label is produced for any id.
QString heldSampleLabel(const HeldSampleRef& sample, const QLocale& locale, const QTimeZone& zone) {
    const QString tail = QStringLiteral(" · chunk ") + QString::number(sample.chunkIndex);
    const QStringList pieces = sample.sessionId.split(QLatin1Char('_'), Qt::SkipEmptyParts);
    if (pieces.size() >= 2 && pieces[0] == QLatin1String("meeting")) {
        bool number = false;
        // Parsed in the C locale because the id is machine text and must not be read by the user's
        // number format.
        const double milliseconds = QLocale::c().toDouble(pieces[1], &number);
        // The lower bound rejects numbers too small to be taken as a start in milliseconds:
        // "meeting_1700000000" with chunk 3 stays "meeting_1700000000 · chunk 3".
        if (number && milliseconds > 1e12 && heldRulesPlaceable(milliseconds)) {
            const QDateTime start = QDateTime::fromMSecsSinceEpoch(qint64(milliseconds), zone);
            // The pattern "MMM d, h:mm a" of the day-period convention: Qt spells the upper-case
            // marker "AP".
            return locale.toString(start, QStringLiteral("MMM d, h:mm AP")) + tail;
        }
    }
    return sample.sessionId + tail;
}

QString looseSuggestionLine(const HeldVoiceSuggestion& suggestion) {
    return QStringLiteral("Sounds like ") + suggestion.name + QStringLiteral(" · ") + percentText(suggestion.similarity) +
           QLatin1Char('%');
}

QString looseAgreeLine(qint64 agreeing) { return QString::number(agreeing) + QStringLiteral(" voice samples agree"); }

// An empty optional equals no key, so nothing open means the button may show. A form or
// confirmation open on another row does not hide it here.
bool addButtonShown(bool hasSuggestion, const QString& rowKey, const std::optional<QString>& namingHeldGroup,
                    const std::optional<QString>& confirmingHeldDiscard) {
    return hasSuggestion && namingHeldGroup != rowKey && confirmingHeldDiscard != rowKey;
}

bool namingEnabled(bool busy, bool speakerModel, bool namingAvailable) {
    return !busy && speakerModel && namingAvailable;
}

// Interrupted namings take precedence over history: 2 interrupted and 5 batches give "Review 2
// interrupted namings", 0 and 5 give "Recent naming (5)", and 0 and 0 give no button.
std::optional<QString> historyButtonTitle(qint64 needingReview, qint64 batches) {
    if (needingReview >= 1)
        return QStringLiteral("Review ") + counted(needingReview, QStringLiteral("interrupted naming"));
    if (batches > 0) return QStringLiteral("Recent naming (") + QString::number(batches) + QLatin1Char(')');
    return std::nullopt;
}

// Without a handle there is nothing to undo, whatever the kind. With one, a partial undo can be
// undone further, while a complete one cannot.
bool undoOffered(const QString& kind, bool hasUndoHandle, bool partial) {
    return hasUndoHandle && (kind != QLatin1String("undone") || partial);
}

ResultSlot resultSlot(const QString& kind, bool hasUndoHandle, bool partial) {
    return {kind == QLatin1String("undone") ? QStringLiteral("Undo result") : QStringLiteral("Naming result"),
            undoOffered(kind, hasUndoHandle, partial)};
}

// The form is tested first, so it wins if both optionals hold this row's key. Any other row's key
// leaves this row idle.
ActionRowMode actionRowMode(const QString& key, const std::optional<QString>& namingHeldGroup,
                            const std::optional<QString>& confirmingHeldDiscard) {
    if (namingHeldGroup == key) return ActionRowMode::naming;
    if (confirmingHeldDiscard == key) return ActionRowMode::confirming;
    return ActionRowMode::idle;
}

QString nameButtonTitle(qint64 count) {
    return count == 1 ? QStringLiteral("Name this sample") : QStringLiteral("Name this voice");
}

QString discardPrompt(qint64 count) {
    return QStringLiteral("Discard ") + counted(count, QStringLiteral("sample")) + QLatin1Char('?');
}

qint64 nameLength(const QString& text) {
    return user_perceived_text::count(text.trimmed());
}

// Uses the same two-character minimum as nameHint(), so a name long enough to preview also has a
// hint. The directory plays no part here: a duplicate spelling changes the hint, not this flag.
bool previewEnabled(bool busy, bool speakerModel, bool namingAvailable, const QString& typed) {
    return namingEnabled(busy, speakerModel, namingAvailable) && nameLength(typed) >= 2;
}

// Three outcomes follow in order: several exact matches warn and stop, a single match describes
// that voice, and no match announces a new voice with similar names. The first two return early,
// so suggestions accompany only a new voice.
std::optional<NameHint> nameHint(const QString& typed, const QList<VoiceDirectoryPerson>& directory,
                                 const QLocale& locale) {
    const QString trimmed = typed.trimmed();
    if (nameLength(trimmed) < 2) return std::nullopt;
    // Full-width letters and other compatibility forms fold to the plain spelling first.
    const auto comparison = [](const QString& name) {
        return name.normalized(QString::NormalizationForm_KC).toLower();
    };
    const QString wanted = comparison(trimmed);
    // Holds pointers into the caller's directory, which is valid because they are not kept beyond
    // this call.
    QList<const VoiceDirectoryPerson*> exact;
    for (const VoiceDirectoryPerson& person : directory)
        if (comparison(person.name) == wanted) exact << &person;
    NameHint hint;
    if (exact.size() >= 2) {
        hint.lines << QStringLiteral(
            "Several stored voices share this spelling. Resolve the duplicate names before applying.");
        return hint;
    }
    if (exact.size() == 1) {
        const VoiceDirectoryPerson& voice = *exact.first();
        hint.lines << QStringLiteral("Adds to ") + voice.name + QStringLiteral(", who has ") +
                          counted(voice.embeddings, QStringLiteral("sample")) + QLatin1Char('.');
        if (voice.embeddings >= 40)
            hint.lines << QStringLiteral("At the 40-sample limit, the server chooses which voice samples to keep.");
        if (voice.isOwner)
            hint.lines << QStringLiteral("This is your owner voice. Preview requires owner verification.");
        return hint;
    }
    hint.lines << QStringLiteral("Creates a new voice.");
    // Suggestions match by substring in the user's locale, without the compatibility folding used
    // for exact matches. Typing "ab" against "abc", "cab", "tab" and "lab" offers the first three;
    // a spelling already offered is not repeated and does not count towards the limit.
    const QString folded = locale.toLower(trimmed);
    for (const VoiceDirectoryPerson& person : directory) {
        if (hint.suggestions.size() == 3) break;
        if (locale.toLower(person.name).contains(folded) && !hint.suggestions.contains(person.name))
            hint.suggestions << person.name;
    }
    return hint;
}

// A stored cursor can outlast the list it was made for: 5 in a list of 3 becomes 2. The empty case
// must be handled first, since clamp needs an upper bound that is not below the lower one.
qint64 listenIndex(qint64 stored, qint64 count) {
    if (count <= 0) return 0;
    return std::clamp<qint64>(stored, 0, count - 1);
}

// The index counts from zero and the text from one, so index 2 of 3 reads "3 of 3".
QString listenPosition(qint64 index, qint64 count) {
    return QString::number(index + 1) + QStringLiteral(" of ") + QString::number(count);
}

QString addVoiceCount(qint64 chunks) { return counted(chunks, QStringLiteral("sample")); }

QString addVoiceExpiry(const QString& expiresIn) { return QStringLiteral("EXPIRES IN ") + expiresIn.toUpper(); }

}  // namespace held_voice
