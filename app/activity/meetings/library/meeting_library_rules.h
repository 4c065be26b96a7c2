#pragma once
// What the meeting library section shows, decided from plain facts of the model so that every
// rule is read and tested without a window: the content state, the empty-state sentence, the
// toolbar's detail line, domain picker and suggestions title, the search results' state, the
// unsaved-captures banner's buttons and the section header's detail line and stats strip.

#include <QLocale>
#include <QString>
#include <QStringList>
#include <QTimeZone>
#include <optional>

#include "activity/activity_cells.h"
#include "models/time/meeting_month.h"

// The library state the section and its toolbar read at one moment.
struct MeetingLibraryFacts {
    bool queryActive = false;
    bool searching = false;
    bool searchHitsEmpty = true;
    qsizetype visibleSearchHits = 0;
    bool loading = false;
    std::optional<QString> error;
    bool meetingsEmpty = true;
    qsizetype visibleMeetings = 0;
    QString month;
    std::optional<QString> day;
};

enum class MeetingLibraryContent { searchResults, loading, error, empty, list };
MeetingLibraryContent meetingLibraryContent(const MeetingLibraryFacts& facts);
// "Loading meetings…" under the indicator of the loading state.
QString meetingLibraryLoadingCaption();
// The sentence when the month (or its chosen day and domain) holds no meeting.
QString meetingLibraryEmptyCopy(const MeetingLibraryFacts& facts, const QLocale& locale = QLocale(),
                                const QTimeZone& zone = QTimeZone::systemTimeZone());

// What the list below the toolbar shows: "3 across stored calls", "2 on 2025-03-14", "12 in March 2025".
QString meetingLibraryListDetail(const MeetingLibraryFacts& facts, const QLocale& locale = QLocale(),
                                 const QTimeZone& zone = QTimeZone::systemTimeZone());
// "Suggested merges", with " · <n>" for one suggestion or more.
QString meetingSuggestionsLabel(qint64 suggested);
// The month list offers a picker only when its meetings span two domains or more; a search always.
bool meetingDomainPickerShown(const QStringList& domainOptions, bool queryActive);
// A domain name as the picker offers it: "_" as spaces, capitalised word by word (sales_ops: Sales Ops).
QString meetingDomainOptionLabel(const QString& domain, const QLocale& locale = QLocale());
// The keyword-only note shows while a query is active and the last answer had no meaning search.
bool meetingKeywordOnlyNoteShown(bool queryActive, bool semanticAvailable);

struct MeetingSearchResults {
    enum class Kind { loading, message, hits };
    Kind kind;
    // The caption or the message; empty for the hits.
    QString text;
    bool operator==(const MeetingSearchResults&) const = default;
};
MeetingSearchResults meetingSearchResults(bool searching, bool hitsEmpty, const std::optional<QString>& error);

// The unsaved-captures banner: shown while either list has a row; each bulk button from two rows.
struct MeetingCaptureBannerLook {
    bool shown = false;
    bool recoverAll = false;
    bool saveAll = false;
    // Every button but an orphan's own "Recover" waits only for these two.
    bool buttonsEnabled = true;
    bool operator==(const MeetingCaptureBannerLook&) const = default;
};
MeetingCaptureBannerLook meetingCaptureBanner(qsizetype recoverableOrphans, qsizetype strandedCaptures, bool busy,
                                          bool orphanBusy);
bool meetingOrphanRecoverEnabled(bool busy, bool orphanBusy, bool recovering);

// The Meetings section header's detail line.
QString meetingsHeaderDetail(const MeetingLibraryFacts& facts);
// The Meetings header's stats: the meetings shown, labelled with the chosen day ("ON 2025-03-14")
// or the month's title upper-cased; the server's stored count when above 0 ("STORED"); the days
// of the month holding at least one meeting when there are any ("DAYS WITH CALLS").
QList<ActivityStatEntry> meetingsStats(const MeetingLibraryFacts& facts, qint64 storedCount,
                                       const QList<LibraryMeetingDay>& days, const QLocale& locale = QLocale(),
                                       const QTimeZone& zone = QTimeZone::systemTimeZone());
