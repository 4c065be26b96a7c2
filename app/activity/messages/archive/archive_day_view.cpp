// An archived day and its chats.
#include "activity/messages/archive/archive_day_view.h"
#include "models/time/meeting_month.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "activity/activity_cells.h"
#include "activity/activity_window_host.h"
#include "activity/meetings/library/meeting_library_rows.h"
#include "activity/messages/archive/archive_day_rules.h"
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

// Draws one archived day from the model's archive state and builds it anew on each render. A model
// follower calls render(), which makes the header, asks buildBody() for the rest and swaps the
// finished page for the old one. The body is a spinner, an empty state, or a list of chats under
// an optional search bar. Clicks do not change the widgets directly: the checkbox writes to the
// model, and a row runs a window transition.
std::optional<QString> archiveDaySummaryOf(const QList<ArchiveDay>& days, const QString& date) {
    for (const ArchiveDay& day : days)
        if (day.date == date) return day.countsSummary();
    return std::nullopt;
}

// Keeps the model's order and drops chats without matches only when the filter applies. The result
// can be empty although the day has chats, and buildBody() has a case for that.
QList<ArchiveChat> archiveDayVisibleChats(const ArchiveState& archive) {
    const QList<ArchiveChat> chats = archive.archiveChats.get();
    if (!archiveDayFiltersMatches(archive.archiveOnlyMatches.get(), archive.archiveChatsQuery.get())) return chats;
    QList<ArchiveChat> matching;
    for (const ArchiveChat& chat : chats)
        if (chat.matches > 0) matching.append(chat);
    return matching;
}

}  // namespace

ArchiveDayView::ArchiveDayView(ActivityWindowHost& host, const QString& date, QWidget* parent)
    : QWidget(parent), host_(host), date_(date) {
    // The column has to exist before render() runs, because render() swaps each new page into it.
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(0, 0, 0, 0);
    new ModelFollower(this, {&host.windowModel().archive()}, [this] { render(); });
    render();
}

void ArchiveDayView::render() {
    const ArchiveState& archive = host_.windowModel().archive();
    const QString& date = date_;
    // The checkbox belongs to the page about to be replaced. Clearing the pointer first keeps
    // onlyMatchesSwitch() from returning the old box when the new page has none; buildSearchBar()
    // sets it again.
    onlyMatches_ = nullptr;
    auto* made = new QWidget(this);
    auto* page = new QVBoxLayout(made);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);

    auto* header = new QWidget(made);
    auto* headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(20, 18, 20, 12);
    headerRow->setSpacing(12);
    headerRow->addWidget(new ActivitySectionGlyphView(ActivitySection::messages, true, header), 0, Qt::AlignTop);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(3);
    auto* title = new SessionsText(meeting_month::dayTitle(date), KivType::body(19, KivType::Weight::semibold), sessionsPrimaryColor(), header);
    title->setObjectName(QStringLiteral("archiveDayTitle"));
    titles->addWidget(title);
    // The number of loaded chats is used only when the list of days does not hold this date.
    auto* subtitle = new SessionsText(
        archiveDaySubtitle(archiveDaySummaryOf(archive.archiveDays.get(), date), archive.archiveChats.get().size()),
        KivType::mono(10.5), sessionsSecondaryColor(), header);
    subtitle->setObjectName(QStringLiteral("archiveDaySubtitle"));
    titles->addWidget(subtitle);
    headerRow->addLayout(titles, 1);
    page->addWidget(header);
    page->addWidget(sessionsDivider(made));
    page->addWidget(buildBody(made), 1);
    // shown_ must still name the outgoing page here, so it is updated only after the swap. On the
    // first render it is null.
    kivSwapBlock(column_, shown_, made, -1, 1);
    shown_ = made;
}

QWidget* ArchiveDayView::buildBody(QWidget* page) {
    ActivityWindowHost& host = host_;
    const QString& date = date_;
    const ArchiveState& archive = host.windowModel().archive();
    // Passes the count of all loaded chats, not of the filtered ones. A filter that leaves nothing
    // therefore does not end in the empty state: the search bar stays, and with it the way to turn
    // the filter off.
    const ArchiveDayBody body = archiveDayBody(date, archive.archiveChatsLoading.get(), archive.archiveChatsNotice.get(),
                                               archive.archiveChats.get().size());
    if (body.kind == ArchiveDayBody::Kind::progress) return activityCenteredProgress(body.text, page);
    if (body.kind == ArchiveDayBody::Kind::emptyState) return activityEmptyState(ActivitySection::messages, body.text, page);

    auto* holder = new QWidget(page);
    auto* column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    if (!archive.archiveChatsQuery.get().isEmpty()) {
        column->addWidget(buildSearchBar(holder));
        column->addWidget(sessionsDivider(holder));
    }
    const QList<ArchiveChat> visible = archiveDayVisibleChats(archive);
    ActivityWindowHost* window = &host;
    // Read once, so that the time labels of all rows are worked out from the same moment.
    const QDateTime now = host.windowModel().clock().now();
    const QString query = archive.archiveChatsQuery.get();
    // "Only matches" that leaves nothing shows one line instead of the rows.
    const qsizetype rows = visible.isEmpty() ? 1 : visible.size();
    // The builder copies the chats, date, time and query, so a row built later does not depend on
    // this function's locals or on a model that has changed since.
    auto* list = new MeetingLazyList(
        rows,
        [visible, window, date, now, query](qsizetype index, QWidget* parent) -> QWidget* {
            // Must come before visible.at(index): the list was given one row for an empty result,
            // so index 0 has no chat behind it.
            if (visible.isEmpty()) {
                auto* line = new SessionsText(archiveDayNoMatchLine(query), KivType::body(11), sessionsSecondaryColor(), parent);
                line->setObjectName(QStringLiteral("archiveDayNoMatch"));
                line->setWraps();
                line->setContentsMargins(14, 10, 14, 10);
                return line;
            }
            const ArchiveChat& chat = visible.at(index);
            KivRowCard* row = archiveChatRow(chat, now);
            // The transition needs the chat's own index, not the row's. With the filter on, row 0
            // may be the chat with index 4.
            const int chatIndex = int(chat.index);
            // The window state is read at the click, not when the row is built, so the transition
            // starts from the current state. With the row as context, the connection ends with it.
            QObject::connect(row, &KivRowCard::clicked, row, [window, date, chatIndex] {
                window->runTransition(activityOpenArchiveChat(window->windowState(), date, chatIndex));
            });
            return archiveRowBlock(row, parent);
        },
        holder);
    list->setObjectName(QStringLiteral("archiveDayChats"));
    archiveListLayout(list);
    column->addWidget(list, 1);
    return holder;
}

QWidget* ArchiveDayView::buildSearchBar(QWidget* holder) {
    ArchiveState& archive = host_.windowModel().archive();
    auto* bar = new QWidget(holder);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(14, 6, 14, 6);
    row->setSpacing(8);
    row->addWidget(new KivSymbolView(QStringLiteral("magnifyingglass"), 10, bar));
    // The total counts every loaded chat, also while the filter lists fewer: 2 matching chats of 5
    // read "2 of 5 chats" either way.
    auto* line = new SessionsText(archiveDaySearchLine(archive.archiveChatsQuery.get(), int(archive.archiveMatchingChats.get()),
                                                       archive.archiveChats.get().size()),
                                  KivType::mono(10.5), sessionsSecondaryColor(), bar);
    line->setObjectName(QStringLiteral("archiveDaySearchLine"));
    row->addWidget(line, 1);
    row->addSpacing(8);
    if (archive.archiveMatchingChats.get() > 0) {
        onlyMatches_ = new QCheckBox(QStringLiteral("Only matches"), bar);
        onlyMatches_->setFont(KivType::body(10.5));
        // Set before the signal is connected, so that restoring the model's value does not write
        // it back to the model during a render.
        onlyMatches_->setChecked(archive.archiveOnlyMatches.get());
        ArchiveState* model = &archive;
        // The model's change redraws the list, once the click is over.
        connect(onlyMatches_, &QCheckBox::toggled, this, [model](bool only) { model->archiveOnlyMatches.set(only); });
        row->addWidget(onlyMatches_);
    }
    return bar;
}
