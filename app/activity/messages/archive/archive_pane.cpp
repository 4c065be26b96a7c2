// The Archive tab's body.
#include "activity/messages/archive/archive_pane.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "activity/activity_cells.h"
#include "activity/activity_window_host.h"
#include "activity/meetings/library/meeting_library_rows.h"
#include "activity/messages/archive/archive_meaning_section.h"
#include "activity/messages/archive/archive_pane_rules.h"
#include "activity/messages/archive/archive_rows.h"
#include "activity/sessions/sessions_widgets.h"
#include "controller/messages/archive_state.h"
#include "controller/controller_model.h"
#include "controller/core/model_follower.h"
#include "design/layout/kiv_block_swap.h"
#include "design/cards/kiv_row_card.h"
#include "design/drawings/kiv_symbol_view.h"
#include "design/look/kiv_type.h"

namespace {

// Shows one body at a time, chosen by archivePaneState() from the model's archive state. The
// follower gathers what the bodies depend on into a tuple, and render() then works out the state
// again, builds the matching body and swaps it for the old one. Hits and days share one lazy list
// whose first block is a head that scrolls with the rows. Clicking a hit or a day runs a window
// transition that opens the day.
SessionsText* archivePaneMetaLine(const QString& meta, QWidget* parent) {
    auto* line = new SessionsText(meta, KivType::mono(10.5), sessionsTertiaryColor(), parent);
    line->setObjectName(QStringLiteral("archiveSearchMeta"));
    line->setContentsMargins(14, 0, 14, 6);
    return line;
}

}  // namespace

// shownState_ starts as empty only to have a value; the first render() sets the real state.
ArchivePane::ArchivePane(ActivityWindowHost& host, QWidget* parent)
    : QWidget(parent), host_(host), shownState_(ArchivePaneState::empty) {
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(0, 0, 0, 0);
    // The query being typed is drawn only in the empty state's sentence: a keystroke elsewhere
    // leaves the day list (and its scroll) alone.
    new ModelFollower(
        this, {&host.windowModel().archive()},
        [this] {
            const ArchiveState& archive = host_.windowModel().archive();
            // The facts are filled by position, here and in render(). A field added to or moved in
            // ArchivePaneFacts has to be changed in both places, or the state compared here and
            // the state drawn would differ.
            const ArchivePaneState state = archivePaneState(
                {archive.archiveNotice.get().has_value(), archive.archiveLoading.get(), archive.archiveHits.get().size(),
                 archive.archiveResultIsThin(), archive.archiveDays.get().size()});
            // What a body draws from the model has to be in this tuple, or a change to it would
            // not cause a redraw. The typed query enters only as text for the empty state and as a
            // yes or no for the result line: while days are shown, going from "ro" to "roa" leaves
            // the tuple equal unless that yes or no changes.
            return std::make_tuple(
                state, archive.archiveNotice.get(), archive.archiveRouteAbsent.get(), archive.archiveSearchMeta.get(),
                archive.archiveHits.get(), archive.archiveHitsQuery.get(), archive.archiveDays.get(),
                archive.archiveSearching.get(), archive.semanticSearchEnabled.get(), archive.archiveSemanticHits.get(),
                archive.archiveSemanticRunning.get(), archive.archiveSemanticNotice.get(),
                state == ArchivePaneState::empty ? archive.archiveQuery.get() : QString(),
                archiveListShowsSearchMeta(archive.archiveQuery.get()));
        },
        [this] { render(); });
}

void ArchivePane::render() {
    const ArchiveState& archive = host_.windowModel().archive();
    const ArchivePaneFacts facts{archive.archiveNotice.get().has_value(), archive.archiveLoading.get(),
                                 archive.archiveHits.get().size(), archive.archiveResultIsThin(),
                                 archive.archiveDays.get().size()};
    shownState_ = archivePaneState(facts);
    QWidget* made = nullptr;
    switch (shownState_) {
    case ArchivePaneState::notice:
        // Reading the optional is valid here because the notice state is chosen only when the
        // facts say it holds a value.
        made = buildNotice(*archive.archiveNotice.get(), archive.archiveRouteAbsent.get());
        break;
    case ArchivePaneState::loading: made = activityCenteredProgress(QStringLiteral("Reading the archive…"), this); break;
    case ArchivePaneState::hits: made = buildList(true); break;
    case ArchivePaneState::meaningOnly: {
        auto* content = new QWidget;
        auto* stack = new QVBoxLayout(content);
        stack->setContentsMargins(0, 8, 0, 0);
        // The section is not null in this state, since a thin result is a condition of both; the
        // test keeps to the function's contract, which allows null.
        if (QWidget* section = archiveMeaningSection(host_, content)) stack->addWidget(section);
        stack->addStretch(1);
        made = sessionsScroll(content, this);
        break;
    }
    case ArchivePaneState::empty:
        made = activityEmptyState(ActivitySection::messages, archiveEmptyText(archive.archiveQuery.get()), this);
        break;
    case ArchivePaneState::days: made = buildList(false); break;
    }
    made->setObjectName(QStringLiteral("archivePaneBody"));
    // The swap needs the outgoing body, so shown_ changes only afterwards. It is null on the first
    // render.
    kivSwapBlock(column_, shown_, made, -1, 1);
    shown_ = made;
}

// The equal stretches above and below keep the symbol and text in the vertical middle. The
// symbol's object name is the symbol itself, so the name tells which of the two is on show.
QWidget* ArchivePane::buildNotice(const QString& notice, bool routeAbsent) {
    auto* holder = new QWidget(this);
    auto* outer = new QVBoxLayout(holder);
    outer->addStretch(1);
    auto* stack = new QWidget(holder);
    auto* column = new QVBoxLayout(stack);
    column->setSpacing(8);
    auto* symbol = new KivSymbolView(archiveNoticeSymbol(routeAbsent), 22, stack);
    symbol->setObjectName(archiveNoticeSymbol(routeAbsent));
    column->addWidget(symbol, 0, Qt::AlignHCenter);
    auto* text = new SessionsText(notice, KivType::body(12), sessionsSecondaryColor(), stack);
    text->setObjectName(QStringLiteral("archiveNoticeText"));
    text->setWraps();
    text->setAlignment(Qt::AlignHCenter);
    column->addWidget(text);
    activityAddCentred(outer, stack, 420);
    outer->addStretch(1);
    return holder;
}

QWidget* ArchivePane::buildList(bool hits) {
    const ArchiveState& archive = host_.windowModel().archive();
    // Empty in two cases: a query is entered, or the model has no result line. Either way the head
    // leaves the line out.
    const std::optional<QString> meta =
        archiveListShowsSearchMeta(archive.archiveQuery.get()) ? archive.archiveSearchMeta.get() : std::nullopt;
    // Only the list in use is filled and the other stays empty, so one row builder can serve both
    // kinds.
    const QList<ArchiveHit> hitRows = hits ? archive.archiveHits.get() : QList<ArchiveHit>();
    const QList<ArchiveDay> dayRows = hits ? QList<ArchiveDay>() : archive.archiveDays.get();
    // The head (the section above hits, the result line) scrolls with the rows as the list's
    // first block.
    const qsizetype rowCount = hits ? hitRows.size() : dayRows.size();
    ActivityWindowHost* window = &host_;
    // Connects the row and hands it back, so that the call fits inside archiveRowBlock(). The date
    // is copied into the handler, and the window state is read at the click.
    const auto open = [window](KivRowCard* row, const QString& date) {
        QObject::connect(row, &KivRowCard::clicked, row, [window, date] {
            window->runTransition(activityOpenArchiveDay(window->windowState(), date));
        });
        return row;
    };
    // One block more than there are rows: 5 hits make 6 blocks, and block 3 draws the hit at
    // position 2. The builder works on copies, except for the section in the head, which reads the
    // model when that block is built.
    auto* list = new MeetingLazyList(
        rowCount + 1,
        [window, hits, meta, hitRows, dayRows, open](qsizetype index, QWidget* parent) -> QWidget* {
            // The head is returned even when it has neither section nor result line, so the shift
            // by one below holds in every case.
            if (index == 0) {
                auto* head = new QWidget(parent);
                auto* stack = new QVBoxLayout(head);
                stack->setContentsMargins(0, 0, 0, 0);
                stack->setSpacing(0);
                if (hits)
                    if (QWidget* section = archiveMeaningSection(*window, head)) stack->addWidget(section);
                if (meta) stack->addWidget(archivePaneMetaLine(*meta, head));
                return head;
            }
            if (hits) {
                const ArchiveHit& hit = hitRows.at(index - 1);
                return archiveRowBlock(open(archiveHitRow(hit), hit.date), parent);
            }
            const ArchiveDay& day = dayRows.at(index - 1);
            return archiveRowBlock(open(archiveDayRow(day), day.date), parent);
        },
        this);
    list->setObjectName(hits ? QStringLiteral("archiveHitList") : QStringLiteral("archiveDayList"));
    archiveListLayout(list);
    return list;
}
