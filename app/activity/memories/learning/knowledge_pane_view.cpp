// The knowledge pane, its search bar and its results.
#include "activity/memories/learning/knowledge_pane_view.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

#include "activity/activity_cells.h"
#include "activity/activity_window_host.h"
#include "activity/memories/learning/knowledge_pane_rules.h"
#include "activity/memories/learning/knowledge_sync_card.h"
#include "activity/memories/learning/learning_widgets.h"
#include "controller/controller_model.h"
#include "controller/core/model_follower.h"
#include "design/fields/kiv_field.h"
#include "design/fields/kiv_search_field.h"
#include "design/layout/kiv_block_swap.h"
#include "design/look/kiv_palette.h"

namespace {

// Shows the knowledge graph's search bar, headline and either search results or an idle page with
// the Sync card. Typing writes the query to the model and schedules a search; followers then bring
// the model's changes back to the field, the header and the body. Header and body have separate
// keys, so a new headline does not rebuild the rows. Opening a hit goes through both the model and
// the window state.
const QString knowledgeFootnote = QStringLiteral(
    "Search above to open an entity: its descriptions, relationships by weight, neighbors, and the memories that "
    "mention it. Merging, renaming and removing arrive in a later release.");

QWidget* knowledgeRowDivider(QWidget* parent) {
    auto* holder = new QWidget(parent);
    auto* row = new QHBoxLayout(holder);
    row->setContentsMargins(46, 0, 0, 0);
    row->addWidget(sessionsDivider(holder));
    return holder;
}

}  // namespace

KnowledgeSearchBar::KnowledgeSearchBar(ControllerModel& model, QWidget* parent) : QWidget(parent), model_(model) {
    const KivSearchBar bar = kivSearchBar(this, QStringLiteral("Search people, projects, companies\u2026"),
                                          QStringLiteral("Search the knowledge graph"));
    bar.search.frame->setMaximumWidth(360);
    field_ = bar.search.query;
    clear_ = bar.search.clear;
    bar.line->addStretch(1);
    // textChanged also fires for setText(), so without the `syncing_` test each sync() that
    // changes the field would schedule another search.
    connect(field_, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (syncing_) return;
        model_.knowledgeGraph().graphQuery.set(text);
        model_.knowledgeGraph().scheduleGraphSearch();
    });
    // Clears the query in the model, not the field; the field empties when the follower calls
    // sync().
    connect(clear_, &QToolButton::clicked, this, [this] {
        model_.knowledgeGraph().graphQuery.set(QString());
        model_.knowledgeGraph().scheduleGraphSearch();
    });
    new ModelFollower(this, {&model.knowledgeGraph()}, [this] { sync(); });
    // Takes over a query the model already holds when the bar is created.
    sync();
}

void KnowledgeSearchBar::sync() {
    const QString& query = model_.knowledgeGraph().graphQuery.get();
    syncing_ = true;
    // Setting equal text would still move the cursor to the end, which would disturb typing in the
    // middle of a word.
    if (field_->text() != query) field_->setText(query);
    syncing_ = false;
    // A query of spaces still has something to clear.
    clear_->setVisible(!query.isEmpty());
}

void KnowledgeSearchBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(QRect(0, height() - 1, width(), 1), KivPalette::line.resolved(this));
}

KnowledgePaneView::KnowledgePaneView(ControllerModel& model, ActivityWindowHost& host, QWidget* parent)
    : QWidget(parent), model_(model), host_(host) {
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(0);
    search_ = new KnowledgeSearchBar(model, this);
    column_->addWidget(search_);
    // The header and the body are each built again only when what they draw changed. The idle
    // content follows the model by itself (the Sync card has its own follower), so its key is only
    // that it shows.
    new ModelFollower(this, {&model.knowledgeGraph()}, [this] { return headline(); }, [this] { renderHeader(); });
    // The key is a string of what the body draws, so model changes that leave it equal cost no
    // rebuild and keep the scroll position.
    new ModelFollower(this, {&model.knowledgeGraph()}, [this] { return drawnBodyKey(); }, [this] { renderBody(); });
}

// Serves both as the follower's key and as the text renderHeader() draws, so the two cannot drift
// apart.
QString KnowledgePaneView::headline() const {
    const KnowledgeGraphState& graph = model_.knowledgeGraph();
    // Filled by position: the order must match KnowledgeHeadlineFacts, where the two leading bools
    // could be swapped without a compile error.
    return knowledgeHeadline({graph.isGraphQueryActive(), graph.graphSearching.get(), graph.graphSearchTotal.get(),
                              graph.graphStatusError.get(), graph.graphStatus.get()});
}

void KnowledgePaneView::renderHeader() {
    ActivitySectionHeaderArguments arguments;
    arguments.section = ActivitySection::memories;
    arguments.title = QStringLiteral("Knowledge");
    arguments.detail = headline();
    arguments.refresh = [this] { model_.knowledgeGraph().loadGraphStatus(); };
    auto* header = new ActivitySectionHeader(arguments, this);
    header->setObjectName(QStringLiteral("knowledgeHeader"));
    // Index 0 puts the header above the search bar, which the constructor has already added.
    kivSwapBlock(column_, header_, header, 0);
    header_ = header;
}

GraphResultsLook KnowledgePaneView::resultsLook() const {
    const KnowledgeGraphState& graph = model_.knowledgeGraph();
    return graphResultsLook({graph.graphSearching.get(), graph.graphSearchError.get(),
                             graph.graphSearchIndexState.get(), graph.graphSearchHits.get().size()});
}

// Must hold whatever buildRow() draws. A field drawn there but left out here would stay stale on
// screen until something else in the key changed.
QString KnowledgePaneView::drawnBodyKey() const {
    const KnowledgeGraphState& graph = model_.knowledgeGraph();
    // A constant key keeps the idle page, and the Sync card in it, alive while the graph's status
    // changes.
    if (!graph.isGraphQueryActive()) return QStringLiteral("idle");
    const GraphResultsLook look = resultsLook();
    // The display and its text come first, so a change from progress to empty, or from one error
    // to another, also redraws.
    QStringList key{QString::number(static_cast<int>(look.display)), look.text};
    if (look.display == GraphResultsLook::Display::list)
        for (const GraphEntity& entity : graph.graphSearchHits.get())
            key << entity.id << entity.description << (entity.degree ? QString::number(*entity.degree) : QString())
                << entity.type;
    return kivDrawnKey(key);
}

// Tests the query the same way as drawnBodyKey(), so the key and the body built for it agree.
void KnowledgePaneView::renderBody() {
    QWidget* body = model_.knowledgeGraph().isGraphQueryActive() ? buildResults() : buildIdle();
    kivSwapBlock(column_, body_, body, -1, 1);
    body_ = body;
}

QWidget* KnowledgePaneView::buildResults() {
    const KnowledgeGraphState& graph = model_.knowledgeGraph();
    const GraphResultsLook look = resultsLook();
    switch (look.display) {
    case GraphResultsLook::Display::progress: return activityCenteredProgress(look.text, this);
    case GraphResultsLook::Display::empty: return activityEmptyState(ActivitySection::memories, look.text, this);
    // Only the list goes on to the rows below; the other displays have returned their own widget.
    case GraphResultsLook::Display::list: break;
    }
    auto* rows = new QWidget;
    rows->setObjectName(QStringLiteral("graphResults"));
    auto* list = new QVBoxLayout(rows);
    list->setContentsMargins(22, 0, 22, 22);
    list->setSpacing(0);
    for (const GraphEntity& entity : graph.graphSearchHits.get()) {
        list->addWidget(buildRow(entity, rows));
        list->addWidget(knowledgeRowDivider(rows));
    }
    list->addStretch(1);
    return sessionsScroll(rows, this);
}

QWidget* KnowledgePaneView::buildRow(const GraphEntity& entity, QWidget* parent) {
    auto* button = new LearningRowButton(parent);
    button->setObjectName(QStringLiteral("graphRow"));
    button->setAccessibleName(entity.id);
    QBoxLayout* row = button->row();
    QWidget* cell = button->content();
    row->setContentsMargins(0, 13, 0, 13);
    row->setSpacing(13);
    row->addWidget(new ActivitySectionGlyphView(ActivitySection::memories, false, cell), 0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(4);
    texts->addWidget(learningText(entity.id, 12.5, sessionsPrimaryColor(), cell, 1, QFont::Medium));
    if (!entity.description.isEmpty())
        texts->addWidget(learningText(entity.description, 10.5, sessionsSecondaryColor(), cell, 2));
    row->addLayout(texts, 1);
    // An absent degree leaves the cell out, while a degree of 0 is drawn.
    if (entity.degree)
        row->addWidget(new SessionsText(QString::number(*entity.degree), learningFont(10, QFont::DemiBold, true),
                                        sessionsSecondaryColor(), cell),
                       0, Qt::AlignVCenter);
    if (!entity.type.isEmpty()) row->addWidget(learningTintCapsule(entity.type, cell), 0, Qt::AlignVCenter);
    row->addWidget(learningSymbol(QStringLiteral("chevron.right"), sessionsTertiaryColor(), 10, 12, cell), 0,
                   Qt::AlignVCenter);
    // Captures a copy of the entity, since a newer search may replace the hits while this row is
    // still there to be clicked.
    connect(button, &LearningRowButton::clicked, this, [this, entity] { openHit(entity); });
    return button;
}

// The window state is announced last, so whoever reacts to it finds the selected id set and the
// entity already asked for.
void KnowledgePaneView::openHit(const GraphEntity& entity) {
    host_.windowState().selectedGraphEntityID = entity.id;
    // Hands over the whole hit, where the entity pane's own links have only an id to give.
    model_.graphEntity().openGraphEntity(entity);
    host_.windowStateChanged();
}

// Each return from a search builds a new page and a new Sync card, so neither can keep state of
// its own across a search.
QWidget* KnowledgePaneView::buildIdle() {
    auto* idle = new QWidget;
    auto* column = new QVBoxLayout(idle);
    column->setContentsMargins(22, 16, 22, 16);
    column->setSpacing(14);
    column->addWidget(new KnowledgeSyncCard(model_, idle));
    // A limit of 0 lets the footnote wrap over as many lines as it needs.
    auto* footnote = learningText(knowledgeFootnote, 11, sessionsSecondaryColor(), idle, 0);
    column->addWidget(footnote);
    column->addStretch(1);
    return sessionsScroll(idle, this);
}
