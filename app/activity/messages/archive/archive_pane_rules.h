#pragma once
// What the Archive tab shows: one state of six, chosen from the archive's published facts, and
// the texts of its rows and its empty state. Plain values, so the choice is tested by tables.

#include <QString>

struct ArchivePaneFacts {
    bool hasNotice = false;
    bool loading = false;
    qsizetype hitCount = 0;
    // The keyword result for the text on show came back with at most one day.
    bool resultIsThin = false;
    qsizetype dayCount = 0;
};

enum class ArchivePaneState { notice, loading, hits, meaningOnly, empty, days };

// The first state that applies: a notice hides everything, even a loaded list.
ArchivePaneState archivePaneState(const ArchivePaneFacts& facts);

// The notice's symbol: a server without the archive routes asks for an update.
QString archiveNoticeSymbol(bool routeAbsent);

// `query` exactly as typed: a text of spaces is not "empty".
QString archiveEmptyText(const QString& query);

// The keyword search's result line tops the list only while no query is entered: with one, the
// crossing strip above the tab says it.
bool archiveListShowsSearchMeta(const QString& typedQuery);

// "1 match", otherwise the number and "matches" (also for 0).
QString archiveMatchCountLabel(int matches);

// The search-by-meaning section stands above the hits while the result is thin or related days
// from an earlier run are still held.
bool archiveMeaningSectionShown(bool resultIsThin, qsizetype relatedDayCount);
