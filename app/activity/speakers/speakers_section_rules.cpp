/*
 * Turns counts, flags and load states into the texts of the Speakers header and the enabled state
 * of its Refresh. The functions keep no state and depend on their arguments alone. In the longer
 * ones the order of the checks matters, as the first that applies decides the line.
 */
#include "activity/speakers/speakers_section_rules.h"

#include <QStringList>

#include "activity/activity_figures.h"

namespace {

// "1 sample" or "3 samples", the count grouped in the locale.
QString speakersCounted(qint64 count, const QString& noun, const QLocale& locale) {
    // Only exactly 1 is singular, so zero reads "0 samples". The plural just adds an s, which
    // limits the nouns that can be passed.
    return activityFormatted(count, locale) + QLatin1Char(' ') + noun + (count == 1 ? QString() : QStringLiteral("s"));
}

}  // namespace

QString speakerRefreshTitle(SpeakerSubview subview, bool meetingsRefreshNeeded, qint64 pendingNewMeetingCount) {
    if (subview != SpeakerSubview::meetings || !meetingsRefreshNeeded) return QStringLiteral("Refresh");
    if (pendingNewMeetingCount == 1) return QStringLiteral("Refresh · 1 new recording");
    if (pendingNewMeetingCount > 1)
        return QStringLiteral("Refresh · %1 new recordings").arg(QString::number(pendingNewMeetingCount));
    // A refresh is needed but no count above zero is known.
    return QStringLiteral("Refresh needed");
}

bool speakerRefreshDisabled(SpeakerSubview subview, const SpeakerLoadingFacts& loading) {
    switch (subview) {
    case SpeakerSubview::meetings: return loading.meetingsLoading;
    case SpeakerSubview::samples: return loading.extAudioLoading;
    case SpeakerSubview::voices: return loading.voiceDirectoryLoading;
    }
    return false;
}

// Zero counts are left out. Five meetings with two unnamed, none reviewed and one new give "5
// recent saved meetings · 2 still need names · 1 new".
QString speakerMeetingsDetail(const SpeakerMeetingCounts& counts) {
    if (counts.meetings <= 0) return QStringLiteral("Choose a saved meeting to name its voices.");
    // Plain digits and plural words throughout: "1 recent saved meetings" is the line's form.
    QStringList pieces{QString::number(counts.meetings) + QStringLiteral(" recent saved meetings")};
    if (counts.needNames > 0) pieces << QString::number(counts.needNames) + QStringLiteral(" still need names");
    if (counts.reviewed > 0) pieces << QString::number(counts.reviewed) + QStringLiteral(" reviewed");
    if (counts.fresh > 0) pieces << QString::number(counts.fresh) + QStringLiteral(" new");
    return pieces.join(QStringLiteral(" · "));
}

QString speakerVoicesDetail(const QList<VoiceDirectoryPerson>& directory, std::optional<bool> routeAvailable,
                            const QLocale& locale) {
    if (directory.isEmpty()) return QStringLiteral("Enrolled identities and cross-meeting evidence.");
    // An absent value does not equal false, so a route not yet known gets the full line below.
    if (routeAvailable == false)
        return QString::number(directory.size()) + QStringLiteral(" enrolled profiles · history unavailable on this server");
    qint64 samples = 0;
    qint64 reviews = 0;
    // Sums per person, so a meeting counted for two people adds two. People with 3 and 1
    // embeddings and 1 and 0 reviews give "2 enrolled · 4 samples · 1 review occurrence".
    for (const VoiceDirectoryPerson& person : directory) {
        samples += person.embeddings;
        reviews += person.reviewMeetingCount;
    }
    return activityFormatted(directory.size(), locale) + QStringLiteral(" enrolled · ") +
           speakersCounted(samples, QStringLiteral("sample"), locale) + QStringLiteral(" · ") +
           speakersCounted(reviews, QStringLiteral("review occurrence"), locale);
}

// Goes from no answer, through failures, to counts.
QString heldSamplesDetail(const HeldSamplesFacts& facts, const QLocale& locale) {
    const QString waiting = QStringLiteral("Unrecognized voices wait here for 72 hours.");
    if (!facts.heldGroupsState) return QStringLiteral("Asking the server what it is holding.");
    if (*facts.heldGroupsState == QLatin1String("error"))
        return QStringLiteral("Held voices could not be grouped. The card says why.");
    // Failed audio is reported only without usable groups; with them, their counts are still
    // shown.
    if (facts.extAudioLoadFailed && !facts.heldGroupsUsable)
        return QStringLiteral("Held audio could not be read. Refresh to try again.");
    if (facts.heldGroupsUsable && facts.heldGroups == 0 && facts.heldLoose == 0) return waiting;
    if (facts.heldGroupsUsable)
        return speakersCounted(facts.heldGroups, QStringLiteral("held voice"), locale) + QStringLiteral(" · ") +
               speakersCounted(facts.heldLoose, QStringLiteral("loose sample"), locale) +
               QStringLiteral(" · kept 72 hours");
    // Reached only when the groups are not usable, so sessions are counted instead.
    if (facts.extAudioSessions > 0)
        return speakersCounted(facts.extAudioSessions, QStringLiteral("unrecognized session"), locale) +
               QStringLiteral(" · kept 72 hours");
    return waiting;
}
