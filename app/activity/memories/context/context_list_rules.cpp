// The Memories and Threads views' decisions.
#include "activity/memories/context/context_list_rules.h"

#include "activity/activity_figures.h"
#include "controller/memories/context_records_state.h"

// Turns plain facts about the memory and thread library into what the screens show, keeping no
// state and touching no widget or model. The kind text picks the wording throughout:
// contextSection maps it to an ActivitySection, whose title and summary feed the sentences. In the
// functions that choose a body, a detail line or a search state, the first test that holds wins,
// so the order of the tests is the priority of the messages. An active query hands the list's body
// over to contextSearchResults, which ranks progress, errors and hits by its own facts.
bool contextIsThread(const QString& kind) { return kind == QLatin1String("thread"); }

ActivitySection contextSection(const QString& kind) {
    return contextIsThread(kind) ? ActivitySection::threads : ActivitySection::memories;
}

QString contextHeaderTitle(const QString& kind) {
    return contextIsThread(kind) ? QStringLiteral("Review threads") : QStringLiteral("Review memories");
}

QString contextKeywordOnlyCaption(const QString& kind) {
    return contextIsThread(kind) ? QStringLiteral("Keyword only — threads have no meaning index")
                                 : QStringLiteral("Keyword only — meaning search needs the Kiv memory index");
}

namespace {

// Lowers the section's title so that it can stand inside a sentence, as after "Loading" or "No".
QString contextLowerTitle(const QString& kind) { return sectionTitle(contextSection(kind)).toLower(); }

}  // namespace

ContextListBody contextListBody(const ContextListFacts& facts) {
    using Kind = ContextListBody::Kind;
    // Search comes before every other test, so loading, a missing library or an empty list cannot
    // replace the results. The text stays empty because contextSearchResults supplies the wording
    // for this case.
    if (facts.queryActive) return {Kind::searchResults, {}};
    // A reload keeps the records already listed: the progress would take the user's place with it.
    if (facts.loading && !facts.hasRecords)
        return {Kind::progress, QStringLiteral("Loading %1…").arg(contextLowerTitle(facts.kind))};
    // Tested before the records, so rows already loaded give way to the connect message once the
    // library is gone. A first load still in progress has returned above and shows as loading
    // instead.
    if (!facts.available) return {Kind::emptyState, contextConnectMessage};
    if (!facts.hasRecords) {
        // The empty-list sentence is the state's answer without records; it would be false beside a
        // server count that says there are some.
        const bool saysNoneYet = !facts.error || *facts.error == ContextRecordsState::noThreads ||
                                 *facts.error == ContextRecordsState::noMemories;
        // Any other error skips this block and shows its own text below, even with a positive
        // server count. Kind "thread" with a count of 1 and no error gives "The server tracks 1
        // thread; it is not listed here yet. Refresh to list it."
        if (saysNoneYet && facts.serverCount > 0) {
            const QString verb = contextIsThread(facts.kind) ? QStringLiteral("tracks") : QStringLiteral("stores");
            if (facts.serverCount == 1)
                return {Kind::emptyState,
                        QStringLiteral("The server %1 1 %2; it is not listed here yet. Refresh to list it.")
                            .arg(verb, contextIsThread(facts.kind) ? QStringLiteral("thread") : QStringLiteral("memory"))};
            // The texts go through a single arg call, which fills the markers in one pass, so a
            // percent sign in an inserted text is not taken for a marker.
            return {Kind::emptyState,
                    QStringLiteral("The server %1 %2 %3; none are listed here yet. Refresh to list them.")
                        .arg(verb, activityFormatted(facts.serverCount), contextLowerTitle(facts.kind))};
        }
        return {Kind::emptyState, facts.error.value_or(QStringLiteral("No %1 yet.").arg(contextLowerTitle(facts.kind)))};
    }
    return {Kind::records, {}};
}

// Picks the header's line in order: search, failed refresh, missing library, headline. An error
// without records is not reported here; it is left to the empty state that contextListBody
// chooses.
QString contextListDetail(const ContextListFacts& facts) {
    if (facts.queryActive)
        return facts.searching ? contextLookingUp
                               : QStringLiteral("Lookup across stored %1").arg(contextLowerTitle(facts.kind));
    // Rows still listed beside a failure are the last ones loaded: the line says the refresh failed.
    if (facts.hasRecords && facts.error)
        return QStringLiteral("Could not load %1: ").arg(contextLowerTitle(facts.kind)) + *facts.error;
    // The headline counts rows that only an available library lists.
    if (!facts.available) return sectionSummary(contextSection(facts.kind));
    return facts.headline.isEmpty() ? sectionSummary(contextSection(facts.kind)) : facts.headline;
}

// The second figure counts the records loaded, not search hits: 40 on the server with 25 loaded
// gives 40 then 25, and stays so during a lookup.
QList<ActivityStatEntry> contextListStats(const ContextListFacts& facts) {
    if (!facts.available) return {};
    return {{activityFormatted(facts.serverCount),
             contextIsThread(facts.kind) ? QStringLiteral("TRACKED") : QStringLiteral("STORED")},
            {activityFormatted(facts.recordCount), QStringLiteral("SHOWN")}};
}

bool contextShowsSearchBar(const ContextListFacts& facts) { return facts.available; }

// Hits already found stay on screen while the next search runs or after it fails, since both
// earlier cases require that there are none. With no hits, an error wins over progress even while
// searching is true.
ContextSearchResults contextSearchResults(const ContextSearchFacts& facts) {
    using Kind = ContextSearchResults::Kind;
    if (facts.searching && !facts.hasHits && !facts.error) return {Kind::progress, contextLookingUp};
    if (facts.error && !facts.hasHits) return {Kind::emptyState, *facts.error};
    if (!facts.hasHits)
        return {Kind::emptyState, QStringLiteral("No %1 match that lookup.").arg(contextLowerTitle(facts.kind))};
    return {Kind::hits, {}};
}

bool contextShowsKeywordCaption(const ContextSearchFacts& facts) {
    return facts.queryActive && !facts.semanticAvailable;
}

// An absent kind is read as an empty text and so gets the "Memories" back title. The error flag
// alone does not depend on a record, so a failure can show in a pane that has nothing else to
// draw.
ContextDetailLook contextDetailLook(const ContextDetailFacts& facts) {
    ContextDetailLook look;
    look.backTitle = contextIsThread(facts.kind.value_or(QString())) ? QStringLiteral("Threads")
                                                                      : QStringLiteral("Memories");
    look.showsRecord = facts.hasRecord;
    look.showsSubtitle = facts.hasRecord && facts.hasSubtitle;
    look.showsEmptyBody = facts.hasRecord && !facts.hasBody && !facts.loading;
    look.showsReveal = facts.hasRecord && facts.hasFilePath;
    look.showsFilePath = facts.hasRecord && facts.hasFilePath;
    look.showsCopyNote = facts.hasRecord && facts.hasCopyNote;
    look.showsError = facts.hasError;
    return look;
}
