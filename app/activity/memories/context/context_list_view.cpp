// The Memories and Threads record browser.
#include "activity/memories/context/context_list_view.h"

#include <QApplication>
#include <QComboBox>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include "activity/activity_section_list.h"
#include "activity/activity_window_host.h"
#include "activity/search_recency_picker.h"
#include "activity/sessions/sessions_widgets.h"
#include "controller/controller_model.h"
#include "controller/core/model_follower.h"
#include "design/access/kiv_accessible_rows.h"
#include "design/layout/kiv_block_swap.h"
#include "design/layout/kiv_place.h"
#include "design/fields/kiv_field.h"
#include "design/look/kiv_icon_registry.h"
#include "design/look/kiv_palette.h"
#include "design/cards/kiv_row_card.h"
#include "design/fields/kiv_search_field.h"
#include "design/look/kiv_type.h"

namespace {

using W = KivType::Weight;

// The status flag is optional: until it holds a value the library counts as unavailable, just as
// when it holds false. That one answer drives the connect message, the empty stats and the hidden
// search bar.
bool contextLibraryAvailable(ControllerModel& model, const QString& kind) {
    const ServerStatus& status = model.core().status.get();
    const std::optional<bool> flag = contextIsThread(kind) ? status.threadsAvailable : status.memoryAvailable;
    return flag.value_or(false);
}

// The trailing chevron, drawn in the secondary colour of the appearance it stands in.
class ContextChevron final : public QWidget {
public:
    explicit ContextChevron(QWidget* parent) : QWidget(parent) {
        setObjectName(QStringLiteral("contextRowChevron"));
        setFixedSize(10, 10);
    }

protected:
    // The colour is looked up at each paint rather than stored, so a repaint after an appearance
    // change draws the right one. The pixmap is requested at the device pixel ratio to stay sharp
    // on dense screens.
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.drawPixmap(rect(), IconRegistry::icon(QStringLiteral("chevron.right"), kivSecondaryTextColor(this))
                                       .pixmap(size(), devicePixelRatioF()));
    }
};

QWidget* contextChevron(QWidget* parent) { return new ContextChevron(parent); }

// Glyph, the text column and the chevron, 13 points apart, centred.
QHBoxLayout* contextRowLine(QWidget* owner, ActivitySection section, QVBoxLayout* texts) {
    auto* row = new QHBoxLayout(owner);
    row->setSpacing(13);
    row->addWidget(new ActivitySectionGlyphView(section, false, owner), 0, Qt::AlignVCenter);
    texts->setSpacing(4);
    texts->setContentsMargins(0, 0, 0, 0);
    // Adding the text column to the row ties it to the owner widget, so labels that callers add to
    // it later become the owner's children even though they are created without a parent. The
    // stretch of 1 gives the texts all spare width and pushes whatever follows to the right edge.
    row->addLayout(texts, 1);
    return row;
}

// The label has no parent yet; the layout it is added to must give it one. Wrapping is switched on
// only for a limit above one line.
SessionsText* contextLine(const QString& text, const QFont& font, SessionsTextColor color, int lines, const char* name) {
    auto* label = new SessionsText(text, font, std::move(color));
    label->setObjectName(QString::fromLatin1(name));
    if (lines > 1) label->setWraps(lines);
    return label;
}

}  // namespace

// A size of 10 becomes 7.5 points and 12.5 becomes 9.375, which is why the fractional setter is
// needed. The weight is applied last, to whichever face was picked.
QFont contextSystemFont(double size, QFont::Weight weight, bool monospaced) {
    QFont font = monospaced ? QFontDatabase::systemFont(QFontDatabase::FixedFont) : QApplication::font();
    // The design's sizes are layout points; a font point is 4/3 of a pixel.
    font.setPointSizeF(size * 72.0 / 96.0);
    font.setWeight(weight);
    return font;
}

// Gathers everything the list rules need in one reading, so the header, search bar and body are
// decided from the same kind of snapshot. The record count comes from the loaded list and the
// server count from the status; the two may differ, and contextListBody has wording for a server
// count with nothing loaded.
ContextListFacts contextListFacts(ControllerModel& model, const QString& kind) {
    const ContextRecordsState& state = model.contextRecords();
    const bool thread = contextIsThread(kind);
    const ServerStatus& status = model.core().status.get();
    ContextListFacts facts;
    facts.kind = kind;
    facts.available = contextLibraryAvailable(model, kind);
    facts.queryActive = thread ? state.isThreadQueryActive() : state.isMemoryQueryActive();
    // The conditional chooses between the two published members themselves, and get() then reads
    // the chosen one; the same pattern selects the side in the lines below.
    facts.searching = (thread ? state.threadSearching : state.memorySearching).get();
    facts.loading = (thread ? state.threadRecordsLoading : state.memoryRecordsLoading).get();
    const QList<ContextRecord>& records = (thread ? state.threadRecords : state.memoryRecords).get();
    facts.hasRecords = !records.isEmpty();
    facts.recordCount = records.size();
    facts.serverCount = thread ? status.threadCount : status.memoryCount;
    facts.error = (thread ? state.threadRecordsError : state.memoryRecordsError).get();
    facts.headline = (thread ? state.threadHeadline : state.memoryHeadline).get();
    return facts;
}

// Uses the search's own error, not the error of the record list, so a failed lookup and a failed
// reload are reported separately. The searching flag is the same one contextListFacts reads, which
// lets the header and the results agree on progress.
ContextSearchFacts contextSearchFacts(ControllerModel& model, const QString& kind) {
    const ContextRecordsState& state = model.contextRecords();
    const bool thread = contextIsThread(kind);
    ContextSearchFacts facts;
    facts.kind = kind;
    facts.queryActive = thread ? state.isThreadQueryActive() : state.isMemoryQueryActive();
    facts.semanticAvailable = (thread ? state.threadSemanticAvailable : state.memorySemanticAvailable).get();
    facts.searching = (thread ? state.threadSearching : state.memorySearching).get();
    facts.hasHits = !(thread ? state.threadSearchHits : state.memorySearchHits).get().isEmpty();
    facts.error = (thread ? state.threadSearchError : state.memorySearchError).get();
    return facts;
}

// The order matters: the selection is stored and the record opened before the window is told that
// its state changed, so whatever responds to that call finds the new id in place.
void openContextRow(ActivityWindowHost& host, const ContextRecord& record, const QString& kind) {
    host.windowState().selectedContextID = record.id;
    host.windowModel().contextRecords().openContextRecord(record, kind);
    host.windowStateChanged();
}

// Builds the card's content without a parent; the caller must parent the returned card and connect
// its click. An empty subtitle adds no label, so the title is then centred alone beside the glyph.
KivRowCard* contextRecordRow(const ContextRecord& record, ActivitySection section) {
    auto* content = new QWidget;
    auto* texts = new QVBoxLayout;
    QHBoxLayout* row = contextRowLine(content, section, texts);
    row->setContentsMargins(0, 2, 0, 2);
    auto* title = contextLine(record.title, KivType::body(13.5, W::semibold), sessionsPrimaryColor(), 2, "contextRowTitle");
    texts->addWidget(title);
    if (!record.subtitle.isEmpty())
        texts->addWidget(contextLine(record.subtitle, KivType::body(11), sessionsSecondaryColor(), 2, "contextRowSubtitle"));
    row->addWidget(contextChevron(content), 0, Qt::AlignVCenter);
    return kivRowCard(content);
}

// The row is itself the click target, so it carries the hand cursor and takes the record's title
// as its accessible name. It uses the same glyph and text line as the record cards, but with 13
// above and below because no card adds space around it.
ContextHitRow::ContextHitRow(const ContextSearchHit& hit, ActivitySection section, QWidget* parent) : QWidget(parent) {
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(hit.record.title);
    auto* texts = new QVBoxLayout;
    QHBoxLayout* row = contextRowLine(this, section, texts);
    row->setContentsMargins(0, 13, 0, 13);
    texts->addWidget(contextLine(hit.record.title, contextSystemFont(12.5, QFont::Medium), sessionsPrimaryColor(), 2,
                                 "contextHitTitle"));
    if (!hit.snippet.isEmpty())
        texts->addWidget(contextLine(hit.snippet, contextSystemFont(10.5), sessionsSecondaryColor(), 2, "contextHitSnippet"));
    const QFont badge = contextSystemFont(10, QFont::DemiBold);
    // The tint's channels must lie between 0 and 1, as fromRgbF expects. The section's colour is
    // used at 16 percent opacity, so the capsule's primary-coloured text stays readable on it.
    const ActivityTint tint = sectionTint(section);
    auto* capsule = new SessionsCapsule(
        hit.matchLabel(), badge, sessionsPrimaryColor(),
        sessionsFixedColor(QColor::fromRgbF(float(tint.red), float(tint.green), float(tint.blue), 0.16f)),
        QMargins(7, 3, 7, 3), this);
    capsule->setObjectName(QStringLiteral("contextHitMatch"));
    row->addWidget(capsule, 0, Qt::AlignVCenter);
    row->addWidget(contextChevron(this), 0, Qt::AlignVCenter);
}

// A press makes the widget receive the release even when the pointer has left it, so the position
// is checked: dragging off the row before letting go cancels the click. Other buttons emit
// nothing.
void ContextHitRow::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) emit clicked();
    QWidget::mouseReleaseEvent(event);
}

// Wires three controls to the model, which owns the query and the recency choice; the bar keeps
// only a guard flag of its own. User edits go to the model through the connections, and model
// changes come back through sync, which also fills the controls at the end of construction.
ContextSearchBar::ContextSearchBar(ControllerModel& model, QString kind, QWidget* parent)
    : QWidget(parent), model_(model), kind_(std::move(kind)) {
    const KivSearchBar bar = kivSearchBar(
        this, contextSearchPlaceholder, QStringLiteral("Search %1").arg(sectionTitle(contextSection(kind_)).toLower()));
    field_ = bar.search.query;
    clear_ = bar.search.clear;
    recency_ = searchRecencyPicker(this);
    bar.line->addWidget(recency_);
    bar.line->addStretch(1);
    caption_ = new SessionsText(contextKeywordOnlyCaption(kind_), KivType::body(11), sessionsSecondaryColor(), this);
    caption_->setObjectName(QStringLiteral("contextKeywordCaption"));
    bar.column->addWidget(caption_);

    ContextRecordsState& state = model_.contextRecords();
    // The handlers below keep a reference to this member of the model, not to a local copy, so the
    // model must outlive the bar.
    Published<QString>& query = contextIsThread(kind_) ? state.threadQuery : state.memoryQuery;
    connect(field_, &QLineEdit::textChanged, this, [this, &query](const QString& text) {
        // Text that sync writes into the field also raises textChanged. Without this test, copying
        // the model's query into the field would schedule another search.
        if (syncing_) return;
        query.set(text);
        model_.contextRecords().scheduleContextSearch(kind_);
    });
    // Stores the empty query first because the scheduling call is given only the kind. The sync
    // that follows empties the field under the guard, so one press schedules one search rather
    // than two.
    connect(clear_, &QToolButton::clicked, this, [this, &query] {
        query.set(QString());
        model_.contextRecords().scheduleContextSearch(kind_);
        sync();
    });
    // The activated signal comes only from a user's choice, so the index that sync sets does not
    // write back to the model. The choice lives in the session search state, not per kind, so the
    // memory and thread bars share it.
    connect(recency_, &QComboBox::activated, this, [this](int index) {
        model_.sessionSearch().searchRecency.set(static_cast<SearchRecency>(recency_->itemData(index).toInt()));
    });
    sync();
}

void ContextSearchBar::sync() {
    ContextRecordsState& state = model_.contextRecords();
    const QString& query = (contextIsThread(kind_) ? state.threadQuery : state.memoryQuery).get();
    syncing_ = true;
    // Writing the same text again would move the cursor to the end and drop the selection, which
    // would disturb typing, since each keystroke comes back here through the model.
    if (field_->text() != query) field_->setText(query);
    syncing_ = false;
    clear_->setVisible(!query.isEmpty());
    // The menu items are matched by their stored data, not by position, so the order of the menu
    // may differ from the order of the enum. A value with no item gives -1, which leaves the menu
    // without a selection.
    const int index = recency_->findData(static_cast<int>(model_.sessionSearch().searchRecency.get()));
    if (index != recency_->currentIndex()) recency_->setCurrentIndex(index);
    caption_->setVisible(contextShowsKeywordCaption(contextSearchFacts(model_, kind_)));
}

// Draws a one-pixel rule along the bottom edge, for example at y 39 in a bar 40 high, taking its
// colour afresh at each paint.
void ContextSearchBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(QRect(0, height() - 1, width(), 1), KivPalette::line.resolved(this));
}

// Sets up a column of header, search bar and body, then two followers on the same three model
// parts. The first rebuilds the body only when drawnBodyKey changes, which spares the scroll
// position and rows from unrelated updates; the second refreshes the header and search bar each
// time. The session search state is followed because the recency choice lives there. The model and
// host are held by reference and must outlive the view.
ContextListView::ContextListView(ControllerModel& model, ActivityWindowHost& host, QString kind, QWidget* parent)
    : QWidget(parent), model_(model), host_(host), kind_(std::move(kind)) {
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(0);
    searchBar_ = new ContextSearchBar(model, kind_, this);
    column_->addWidget(searchBar_);
    // Several members change within one model step: draw once after it. The header and search bar
    // update in place; the body is built again only when what it draws changed.
    new ModelFollower(this, {&model.contextRecords(), &model.core(), &model.sessionSearch()},
                      [this] { return drawnBodyKey(); }, [this] { renderBody(); });
    new ModelFollower(this, {&model.contextRecords(), &model.core(), &model.sessionSearch()},
                      [this] { followInPlace(); });
    followInPlace();
}

// Takes the facts once, so the header and the search bar's visibility cannot disagree. The bar is
// hidden rather than destroyed, which keeps its field and connections for when the library
// returns.
void ContextListView::followInPlace() {
    const ContextListFacts facts = contextListFacts(model_, kind_);
    replaceHeader(facts);
    searchBar_->sync();
    searchBar_->setVisible(contextShowsSearchBar(facts));
}

// Whatever buildBody draws must be part of this key, or a change to it would leave the old body on
// screen. Parts that are not drawn stay empty on purpose: during a search the records are left
// out, so a reload behind the results does not rebuild them, and outside a search the hits are
// left out likewise.
ContextListView::DrawnBody ContextListView::drawnBodyKey() const {
    const ContextRecordsState& state = model_.contextRecords();
    const bool thread = contextIsThread(kind_);
    const ContextListBody body = contextListBody(contextListFacts(model_, kind_));
    if (body.kind != ContextListBody::Kind::searchResults)
        return {body, {}, body.kind == ContextListBody::Kind::records
                              ? (thread ? state.threadRecords : state.memoryRecords).get()
                              : QList<ContextRecord>(),
                {}};
    return {body, contextSearchResults(contextSearchFacts(model_, kind_)), {},
            thread ? state.visibleThreadSearchHits() : state.visibleMemorySearchHits()};
}

// Reads the facts again instead of receiving the key. The member is updated only after the swap,
// because the swap needs the old widget to replace; on the first call that is null.
void ContextListView::renderBody() {
    QWidget* body = buildBody(contextListBody(contextListFacts(model_, kind_)));
    kivSwapBlock(column_, body_, body, -1, 1);
    body_ = body;
}

// The key is taken before the refresh callback is set, so the callback plays no part in deciding
// whether to rebuild. The null test forces the first header to be built whatever the key
// comparison answers.
void ContextListView::replaceHeader(const ContextListFacts& facts) {
    ActivitySectionHeaderArguments arguments;
    arguments.section = contextSection(kind_);
    arguments.title = contextHeaderTitle(kind_);
    arguments.detail = contextListDetail(facts);
    arguments.stats = contextListStats(facts);
    // The header stands in the view (the Memories pane shows this list under its tabs, with no
    // list frame around it), keyed as every list's header is.
    if (!shownHeader_.changed(activitySectionHeaderKey(arguments)) && header_) return;
    // The guarded pointer turns null when the records state is destroyed, so a late press does
    // nothing. The kind is copied, which frees the callback from depending on this view.
    QPointer<ContextRecordsState> state(&model_.contextRecords());
    // Each press starts its own load; nothing waits for or disables the button.
    arguments.refresh = [state, kind = kind_] {
        if (state) state->loadContextRecords(kind);
    };
    auto* header = new ActivitySectionHeader(std::move(arguments), this);
    // The search bar is already in the column when the first header is made, so the header is
    // given position 0 to stand above it.
    kivSwapBlock(column_, header_, header, 0);
    header_ = header;
}

// Records leave the switch instead of returning inside it, so every path ends in a return; with no
// default case, a compiler can warn when a new kind is not handled.
QWidget* ContextListView::buildBody(const ContextListBody& body) {
    const ActivitySection section = contextSection(kind_);
    switch (body.kind) {
    case ContextListBody::Kind::searchResults: return buildSearchResults();
    case ContextListBody::Kind::progress: return activityCenteredProgress(body.text, this);
    case ContextListBody::Kind::emptyState: return activityEmptyState(section, body.text, this);
    case ContextListBody::Kind::records: break;
    }
    return buildRecords();
}

// The cards sit in a plain content widget that is handed to the scroll view. The stretch after the
// last card takes up spare height, so a short list stays at the top instead of spreading out.
QWidget* ContextListView::buildRecords() {
    const ContextRecordsState& state = model_.contextRecords();
    const QList<ContextRecord>& records = (contextIsThread(kind_) ? state.threadRecords : state.memoryRecords).get();
    auto* content = new QWidget;
    kivMarkAccessibleList(content);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(22, 0, 22, 22);
    column->setSpacing(6);
    for (const ContextRecord& record : records) {
        KivRowCard* row = contextRecordRow(record, contextSection(kind_));
        row->setParent(content);
        row->setProperty(kivRowKeyProperty, record.id);
        // The record is copied into the handler because a reload can replace the model's list
        // while this card is still on screen.
        connect(row, &KivRowCard::clicked, this, [this, record] { openContextRow(host_, record, kind_); });
        column->addWidget(row);
    }
    column->addStretch(1);
    return sessionsScroll(content, this);
}

// Decides the state afresh from the search facts, so progress and empty texts appear in place of
// the rows. The rows use the same visible hits that drawnBodyKey compares; changing one source
// without the other would let the list go stale.
QWidget* ContextListView::buildSearchResults() {
    const ContextSearchResults results = contextSearchResults(contextSearchFacts(model_, kind_));
    const ActivitySection section = contextSection(kind_);
    if (results.kind == ContextSearchResults::Kind::progress) return activityCenteredProgress(results.text, this);
    if (results.kind == ContextSearchResults::Kind::emptyState) return activityEmptyState(section, results.text, this);
    const ContextRecordsState& state = model_.contextRecords();
    const QList<ContextSearchHit> hits =
        contextIsThread(kind_) ? state.visibleThreadSearchHits() : state.visibleMemorySearchHits();
    auto* content = new QWidget;
    kivMarkAccessibleList(content);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(22, 0, 22, 22);
    column->setSpacing(0);
    for (const ContextSearchHit& hit : hits) {
        auto* row = new ContextHitRow(hit, section, content);
        row->setProperty(kivRowKeyProperty, hit.id());
        connect(row, &ContextHitRow::clicked, this, [this, record = hit.record] { openContextRow(host_, record, kind_); });
        column->addWidget(row);
        // A divider follows each hit, the last one included. It is wrapped in a layout of its own
        // because the 46 indent must apply to the line and not to the row above.
        auto* divider = sessionsDivider(content);
        auto* indent = new QHBoxLayout;
        indent->setContentsMargins(46, 0, 0, 0);
        indent->addWidget(divider);
        column->addLayout(indent);
    }
    column->addStretch(1);
    return sessionsScroll(content, this);
}
