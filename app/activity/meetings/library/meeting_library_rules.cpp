// The meeting library's rules.
#include "activity/meetings/library/meeting_library_rules.h"
#include "models/time/meeting_month.h"

#include <algorithm>

#include "activity/activity_figures.h"
#include "models/json/lenient_fields.h"

// Decides what the meeting library shows and says: the content state, its sentences, the header
// figures and the capture banner's buttons. The functions keep no state and read only their
// arguments, mostly one MeetingLibraryFacts snapshot, so the same facts give the same answer
// wherever they are asked. The order of the checks is the rule in most of them. Here an active
// query comes before everything else, even a running load or an error of the month list.
MeetingLibraryContent meetingLibraryContent(const MeetingLibraryFacts& facts) {
    if (facts.queryActive) return MeetingLibraryContent::searchResults;
    // Rows of an earlier load stay listed while a reload runs or after it failed.
    if (facts.loading && facts.meetingsEmpty) return MeetingLibraryContent::loading;
    if (facts.error && facts.meetingsEmpty) return MeetingLibraryContent::error;
    // Counts the visible meetings, not the loaded ones: ten loaded meetings that are all filtered
    // out still lead to the empty sentence.
    if (facts.visibleMeetings == 0) return MeetingLibraryContent::empty;
    return MeetingLibraryContent::list;
}

QString meetingLibraryLoadingCaption() { return QStringLiteral("Loading meetings…"); }

QString meetingLibraryEmptyCopy(const MeetingLibraryFacts& facts, const QLocale& locale, const QTimeZone& zone) {
    // A chosen day takes precedence over the month, and only then does the sentence offer the
    // whole month as a way out.
    if (facts.day)
        return QStringLiteral("No meetings stored on ") + meeting_month::dayTitle(*facts.day, locale) +
               QStringLiteral(". Pick another day, or show the whole month.");
    return QStringLiteral("No meetings stored in ") + meeting_month::title(facts.month, locale, zone) +
           QStringLiteral(".");
}

QString meetingLibraryListDetail(const MeetingLibraryFacts& facts, const QLocale& locale, const QTimeZone& zone) {
    if (facts.queryActive) {
        // Once the first hits are in, the count replaces this text even if the search still runs.
        if (facts.searching && facts.searchHitsEmpty) return QStringLiteral("Looking up…");
        return QString::number(facts.visibleSearchHits) + QStringLiteral(" across stored calls");
    }
    const QString count = QString::number(facts.visibleMeetings);
    if (facts.day) return count + QStringLiteral(" on ") + meeting_month::dayTitle(*facts.day, locale);
    return count + QStringLiteral(" in ") + meeting_month::title(facts.month, locale, zone);
}

QString meetingSuggestionsLabel(qint64 suggested) {
    // Zero or a negative count leaves the number off the label.
    if (suggested < 1) return QStringLiteral("Suggested merges");
    return QStringLiteral("Suggested merges · ") + QString::number(suggested);
}

bool meetingDomainPickerShown(const QStringList& domainOptions, bool queryActive) {
    // Two options or fewer do not bring up the picker by themselves, but an active query shows it
    // whatever their number.
    return domainOptions.size() > 2 || queryActive;
}

QString meetingDomainOptionLabel(const QString& domain, const QLocale& locale) {
    QString spaced = domain;
    // Underscores become spaces first so that capitalizedWords gets separate words: "team_sync" is
    // passed on as "team sync".
    spaced.replace(QLatin1Char('_'), QLatin1Char(' '));
    return lenient_fields::capitalizedWords(spaced, locale);
}

bool meetingKeywordOnlyNoteShown(bool queryActive, bool semanticAvailable) { return queryActive && !semanticAvailable; }

// Hits win over everything: they stay listed while a new search runs or after one failed. With no
// hits, an error is shown even while searching, and the loading kind needs a running search
// without an error.
MeetingSearchResults meetingSearchResults(bool searching, bool hitsEmpty, const std::optional<QString>& error) {
    using Kind = MeetingSearchResults::Kind;
    if (searching && hitsEmpty && !error) return {Kind::loading, QStringLiteral("Looking up…")};
    if (error && hitsEmpty) return {Kind::message, *error};
    if (hitsEmpty) return {Kind::message, QStringLiteral("No meetings match that lookup.")};
    return {Kind::hits, QString()};
}

// One capture is enough to show the banner, but a bulk button needs two of its own kind. One
// orphan and two stranded captures give a banner with saveAll and without recoverAll. Either busy
// flag disables the buttons without hiding them.
MeetingCaptureBannerLook meetingCaptureBanner(qsizetype recoverableOrphans, qsizetype strandedCaptures, bool busy,
                                          bool orphanBusy) {
    MeetingCaptureBannerLook banner;
    banner.shown = recoverableOrphans > 0 || strandedCaptures > 0;
    banner.recoverAll = recoverableOrphans >= 2;
    banner.saveAll = strandedCaptures >= 2;
    banner.buttonsEnabled = !busy && !orphanBusy;
    return banner;
}

bool meetingOrphanRecoverEnabled(bool busy, bool orphanBusy, bool recovering) {
    return !busy && !orphanBusy && !recovering;
}

// The first match wins, so a running reload hides the error of an earlier load until it ends.
QString meetingsHeaderDetail(const MeetingLibraryFacts& facts) {
    if (facts.searching) return QStringLiteral("Looking up…");
    if (facts.queryActive) return QStringLiteral("Lookup across stored calls");
    if (facts.loading) return QStringLiteral("Loading…");
    if (facts.error) return *facts.error;
    return QStringLiteral("Saved calls by day · transcript and summary");
}

QList<ActivityStatEntry> meetingsStats(const MeetingLibraryFacts& facts, qint64 storedCount,
                                       const QList<LibraryMeetingDay>& days, const QLocale& locale,
                                       const QTimeZone& zone) {
    const QString shownLabel = facts.day ? QStringLiteral("ON ") + meeting_month::dayTitle(*facts.day, locale).toUpper()
                                         : meeting_month::title(facts.month, locale, zone).toUpper();
    // The visible count is listed even at zero, while the stored total and the days with calls
    // appear only above zero.
    QList<ActivityStatEntry> stats{{activityFormatted(facts.visibleMeetings, locale), shownLabel}};
    if (storedCount > 0) stats.append({activityFormatted(storedCount, locale), QStringLiteral("STORED")});
    // Days can be listed with a count of zero, so they are filtered rather than taken by list
    // size: counts of 3, 0 and 1 give 2.
    const auto daysWithCalls =
        std::count_if(days.begin(), days.end(), [](const LibraryMeetingDay& day) { return day.count > 0; });
    if (daysWithCalls > 0) stats.append({activityFormatted(daysWithCalls, locale), QStringLiteral("DAYS WITH CALLS")});
    return stats;
}
