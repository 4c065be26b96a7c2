#pragma once
// What the Memories and Threads lists, their search views and the open record show, decided from
// plain facts of the model: which block fills the list, the header's detail line and stats, the
// search results' state and caption, and which parts of the record pane appear. The widgets only
// draw what these functions return.
//
// A kind is a text: exactly "thread" selects the thread side, anything else the memory side.

#include <QList>
#include <QString>
#include <optional>

#include "activity/activity_cells.h"
#include "models/status/activity_section.h"

bool contextIsThread(const QString& kind);
ActivitySection contextSection(const QString& kind);
// "Review memories", "Review threads".
QString contextHeaderTitle(const QString& kind);
QString contextKeywordOnlyCaption(const QString& kind);
inline const QString contextConnectMessage =
    QStringLiteral("Choose Kiv Data in the Kiv Control panel to connect this library.");
inline const QString contextSearchPlaceholder = QStringLiteral("Search topics, ideas…");
inline const QString contextLookingUp = QStringLiteral("Looking up…");

// The list's facts at one moment.
struct ContextListFacts {
    QString kind;
    bool available = false;
    bool queryActive = false;
    bool searching = false;
    bool loading = false;
    bool hasRecords = false;
    qsizetype recordCount = 0;
    qint64 serverCount = 0;
    std::optional<QString> error;
    QString headline;
};

struct ContextListBody {
    enum class Kind { searchResults, progress, emptyState, records };
    Kind kind;
    // The progress caption or the empty state's text.
    QString text;
    bool operator==(const ContextListBody&) const = default;
};
ContextListBody contextListBody(const ContextListFacts& facts);
QString contextListDetail(const ContextListFacts& facts);
// Server count then shown count while the library is available; none otherwise.
QList<ActivityStatEntry> contextListStats(const ContextListFacts& facts);
// The search bar sits under the header only while the library is available.
bool contextShowsSearchBar(const ContextListFacts& facts);

struct ContextSearchFacts {
    QString kind;
    bool queryActive = false;
    bool semanticAvailable = true;
    bool searching = false;
    bool hasHits = false;
    std::optional<QString> error;
};
struct ContextSearchResults {
    enum class Kind { progress, emptyState, hits };
    Kind kind;
    QString text;
    bool operator==(const ContextSearchResults&) const = default;
};
ContextSearchResults contextSearchResults(const ContextSearchFacts& facts);
// The keyword-only caption shows while the query is active and meaning search is off.
bool contextShowsKeywordCaption(const ContextSearchFacts& facts);

// The open record pane.
struct ContextDetailFacts {
    std::optional<QString> kind;
    bool hasRecord = false;
    bool hasSubtitle = false;
    bool hasBody = false;
    bool hasFilePath = false;
    bool hasCopyNote = false;
    bool hasError = false;
    // The full record is on its way: a body missing until then is not yet known to be empty.
    bool loading = false;
};
struct ContextDetailLook {
    QString backTitle;
    bool showsRecord = false;
    bool showsSubtitle = false;
    // "(no stored body)" in place of the markdown.
    bool showsEmptyBody = false;
    bool showsReveal = false;
    bool showsFilePath = false;
    bool showsCopyNote = false;
    bool showsError = false;
    bool operator==(const ContextDetailLook&) const = default;
};
ContextDetailLook contextDetailLook(const ContextDetailFacts& facts);
inline const QString contextNoStoredBody = QStringLiteral("(no stored body)");
