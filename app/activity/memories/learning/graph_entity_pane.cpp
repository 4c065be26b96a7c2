// The graph entity pane.
#include "activity/memories/learning/graph_entity_pane.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "activity/activity_navigation.h"
#include "activity/activity_window_host.h"
#include "activity/memories/learning/flow_chips.h"
#include "activity/memories/learning/graph_entity_rules.h"
#include "activity/memories/learning/learning_widgets.h"
#include "controller/controller_model.h"
#include "controller/core/model_follower.h"
#include "design/buttons/kiv_button.h"
#include "design/layout/kiv_block_swap.h"

// Draws one entity's detail column and replaces it whole whenever what it shows has changed. A
// ModelFollower compares a tuple of model values and calls render(), which fills a new content
// widget through the section builders and swaps it into the outer column. Clicks go the other way:
// relationship rows and neighbor chips ask the model to open another entity, and the result comes
// back through the follower. The expand flags live on the pane, outside the model, so their
// buttons call render() themselves. The function returned here holds the host by reference, so the
// host must outlive its last call.
std::function<void(const ContextRecord&)> graphOpenMemoryLink(ActivityWindowHost& host) {
    return [&host](const ContextRecord& record) {
        host.runTransition(activityOpenMemoryFromGraph(host.windowState(), record.id, record.title));
    };
}

GraphEntityPane::GraphEntityPane(ControllerModel& model, bool showsBackButton,
                                 std::function<void(const ContextRecord&)> onOpenMemory, QWidget* parent)
    : QWidget(parent), model_(model), showsBackButton_(showsBackButton), onOpenMemory_(std::move(onOpenMemory)) {
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(0, 0, 0, 0);
    // The pane is built again only when the entity, its mentions, passages, load, failure or copy
    // note changed.
    new ModelFollower(
        this, {&model.graphEntity(), &model.core()},
        [this] {
            const GraphEntityState& state = model_.graphEntity();
            // make_tuple stores copies, so the follower compares values and not references to live
            // state. The copy note lives in core, hence core is followed too; with no entity open
            // it reads as absent, so a change of the note then leaves the tuple equal.
            return std::make_tuple(state.graphEntity.get(), state.graphEntityLoading.get(), state.graphEntityError.get(),
                                   state.graphMentions.get(), state.graphMentionsLoading.get(),
                                   state.graphPassages.get(),
                                   state.graphEntity.get() ? model_.core().copyNote.get() : std::nullopt);
        },
        [this] { render(); });
}

GraphEntityPane::GraphEntityPane(ControllerModel& model, ActivityWindowHost& host, QWidget* parent)
    : GraphEntityPane(model, false, graphOpenMemoryLink(host), parent) {}

// Reads the model and the expand flags afresh on each call, so it serves both the follower and
// flipButton().
void GraphEntityPane::render() {
    const GraphEntityState& state = model_.graphEntity();
    auto* content = new QWidget(this);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(10);
    // The header is created without a parent; adding it to the layout installed on `content` makes
    // `content` its owner.
    column->addWidget(buildHeader());
    if (const std::optional<GraphEntity>& entity = state.graphEntity.get()) {
        // The stretch of 1 gives the scroll area the spare height, so only the body scrolls and
        // the copy button and status lines stay below it.
        column->addWidget(sessionsScroll(buildContent(*entity), content), 1);
        auto* copy = learningSmallButton(QStringLiteral("Copy context"), QStringLiteral("doc.on.doc"), content);
        // The entity is captured by value because the click comes after render() has returned; it
        // copies the entity this pane drew.
        connect(copy, &KivButton::clicked, this, [this, entity = *entity] { model_.graphEntity().copyGraphEntity(entity); });
        column->addWidget(copy, 0, Qt::AlignLeft);
    }
    // Stands outside the entity branch so that an error still shows when no entity is open.
    learningAddStatusLines(column, content, state.graphEntity.get() ? model_.core().copyNote.get() : std::nullopt,
                           QStringLiteral("graphCopyNote"), state.graphEntityError.get(),
                           QStringLiteral("graphEntityError"));
    // Without the scroll area nothing else takes the spare height; the stretch keeps the header
    // and status lines at the top.
    if (!state.graphEntity.get()) column->addStretch(1);
    // `content_` still names the old block here, null on the first render, and may be updated only
    // after the swap.
    kivSwapBlock(column_, content_, content);
    content_ = content;
}

// `back` stays an empty function unless the pane was asked for a back button.
QWidget* GraphEntityPane::buildHeader() {
    std::function<void()> back;
    if (showsBackButton_) back = [this] { model_.graphEntity().closeGraphEntity(); };
    return learningDetailTopRow(QStringLiteral("Knowledge"), std::move(back),
                                model_.graphEntity().graphEntityLoading.get(), QStringLiteral("graphEntityProgress"));
}

// Sections without data are left out, except the mentions, which have their own loading and empty
// forms. The body has no parent until render() hands it to the scroll area.
QWidget* GraphEntityPane::buildContent(const GraphEntity& entity) {
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    auto* title = learningText(entity.id, 13, sessionsPrimaryColor(), body, 0, QFont::DemiBold);
    title->setSelectable();
    column->addWidget(title);
    column->addWidget(learningText(graphEntitySubtitle(entity), 10, sessionsSecondaryColor(), body, 0));
    // Asks the rule instead of entity.descriptions, because an entity may have only the single
    // description, which the rule falls back to.
    if (!graphDescriptionLines(entity).isEmpty())
        column->addWidget(section(QStringLiteral("Descriptions"), descriptions(entity, body), body));
    if (!entity.edges.isEmpty())
        column->addWidget(section(graphRelationshipsTitle(entity), relationships(entity, body), body));
    if (!entity.neighbors.isEmpty()) {
        QList<FlowChipItem> items;
        // first() must not be asked for more than the list holds, hence the minimum: 30 neighbors
        // give 24 chips, 10 give 10.
        for (const GraphNeighbor& neighbor : entity.neighbors.first(std::min(graphNeighborChipCap, entity.neighbors.size())))
            items.append({neighbor.id, neighbor.type});
        // The string the action receives is used as an entity id. FlowChipItem has no id field of
        // its own, so the label has to remain the neighbor's id.
        auto* chips = new FlowChips(items, [this](const QString& id) { model_.graphEntity().openGraphEntity(id); }, body);
        column->addWidget(section(QStringLiteral("Neighbors"), chips, body));
    }
    column->addWidget(section(QStringLiteral("Memories mentioning this"), mentions(body), body));
    if (!model_.graphEntity().graphPassages.get().isEmpty())
        column->addWidget(section(QStringLiteral("Passages"), passages(body), body));
    if (const std::optional<QString> sourceLine = entity.sourceLine())
        column->addWidget(learningText(*sourceLine, 10.5, sessionsSecondaryColor(), body, 0));
    column->addStretch(1);
    return body;
}

QWidget* GraphEntityPane::section(const QString& title, QWidget* content, QWidget* parent) {
    auto* block = new QWidget(parent);
    block->setObjectName(QStringLiteral("graphSection"));
    block->setAccessibleName(title);
    auto* column = new QVBoxLayout(block);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    column->addWidget(learningSectionTitle(title, 1.2, block));
    // The builders create their content under the body; from here on it belongs to the block and
    // goes with it.
    content->setParent(block);
    column->addWidget(content);
    return block;
}

// `flag` must be a member of the pane, since the click handler keeps a reference to it long after
// this call returns.
QWidget* GraphEntityPane::flipButton(const QString& title, bool& flag, QWidget* parent) {
    auto* button = learningLinkButton(title, parent);
    button->setObjectName(QStringLiteral("graphShowAll"));
    connect(button, &KivButton::clicked, this, [this, &flag] {
        // Flipped before render(), because the builders read the flag while they rebuild.
        flag = !flag;
        // This replaces the block that holds the clicked button itself, so nothing after it may
        // touch the button or its parents.
        render();
    });
    auto* holder = new QWidget(parent);
    auto* row = new QHBoxLayout(holder);
    row->setContentsMargins(0, 0, 0, 0);
    button->setParent(holder);
    row->addWidget(button);
    row->addStretch(1);
    return holder;
}

// Expanding lifts the line limit of each text, not the number of texts, which
// graphDescriptionLines() caps in both states.
QWidget* GraphEntityPane::descriptions(const GraphEntity& entity, QWidget* parent) {
    auto* holder = new QWidget(parent);
    auto* column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    for (const QString& line : graphDescriptionLines(entity)) {
        // A limit of 0 means unlimited lines.
        auto* text = learningText(line, 11.5, sessionsPrimaryColor(), holder,
                                  showAllDescriptions_ ? 0 : graphDescriptionLineLimit);
        text->setObjectName(QStringLiteral("graphDescription"));
        text->setSelectable();
        column->addWidget(text);
    }
    // Unlike the list sections, the button does not depend on the content: how many lines a text
    // takes is settled only by layout.
    column->addWidget(flipButton(showAllDescriptions_ ? QStringLiteral("Show less") : QStringLiteral("Show all"),
                                 showAllDescriptions_, holder));
    return holder;
}

// Rows keep the order of entity.edges. Nothing is sorted here, so the shortened list is the first
// 8 as they arrived.
QWidget* GraphEntityPane::relationships(const GraphEntity& entity, QWidget* parent) {
    auto* holder = new QWidget(parent);
    auto* column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    // With 12 edges this gives 8 rows and "Show all 12", and once expanded 12 rows and "Show
    // fewer".
    const GraphListCut cut = graphListCut(entity.edges.size(), graphRelInlineRowLimit, showAllRelationships_);
    for (const GraphRelationship& relationship : entity.edges.first(cut.shown))
        column->addWidget(relationshipRow(relationship, entity, holder));
    if (cut.buttonTitle) column->addWidget(flipButton(*cut.buttonTitle, showAllRelationships_, holder));
    return holder;
}

QWidget* GraphEntityPane::relationshipRow(const GraphRelationship& relationship, const GraphEntity& entity,
                                          QWidget* parent) {
    auto* button = new LearningRowButton(parent);
    button->setObjectName(QStringLiteral("graphRelationship"));
    // The end of the edge that is not the open entity; it is both the row's text and the id a
    // click opens.
    const QString other = relationship.other(entity.id);
    button->setAccessibleName(other);
    QBoxLayout* row = button->row();
    QWidget* cell = button->content();
    row->setSpacing(8);
    row->addWidget(learningText(other, 11.5, sessionsPrimaryColor(), cell, 1, QFont::Medium), 0, Qt::AlignTop);
    // Tests presence, not value: a weight of zero is still drawn, as "0".
    if (relationship.weight) {
        auto* weight = new SessionsText(graphWeightText(*relationship.weight), learningFont(9.5, QFont::Normal, true),
                                        sessionsTertiaryColor(), cell);
        row->addWidget(weight, 0, Qt::AlignTop);
    }
    row->addWidget(learningText(relationship.description, 10.5, sessionsSecondaryColor(), cell, 2), 1, Qt::AlignTop);
    // Captures its own copy of the name, because opening another entity may replace the data
    // `relationship` refers to.
    connect(button, &LearningRowButton::clicked, this, [this, other] { model_.graphEntity().openGraphEntity(other); });
    return button;
}

QWidget* GraphEntityPane::mentions(QWidget* parent) {
    const GraphEntityState& state = model_.graphEntity();
    // Comes before the empty test, so the pane does not claim that no memory mentions the name
    // while the answer is still on its way.
    if (state.graphMentionsLoading.get()) {
        QWidget* progress = learningProgress(18, parent);
        progress->setObjectName(QStringLiteral("graphMentionsProgress"));
        return progress;
    }
    const QList<ContextSearchHit>& hits = state.graphMentions.get();
    if (hits.isEmpty())
        return learningText(QStringLiteral("No stored memory mentions this name."), 10.5, sessionsSecondaryColor(), parent);
    auto* holder = new QWidget(parent);
    auto* column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    // 7 hits give 5 rows and "Show all 7"; 5 hits give 5 rows and no button.
    const GraphListCut cut = graphListCut(hits.size(), graphMentionInlineRowLimit, showAllMentions_);
    for (const ContextSearchHit& hit : hits.first(cut.shown)) column->addWidget(mentionRow(hit, holder));
    if (cut.buttonTitle) column->addWidget(flipButton(*cut.buttonTitle, showAllMentions_, holder));
    return holder;
}

QWidget* GraphEntityPane::mentionRow(const ContextSearchHit& hit, QWidget* parent) {
    auto* button = new LearningRowButton(parent);
    button->setObjectName(QStringLiteral("graphMention"));
    button->setAccessibleName(hit.record.title);
    QBoxLayout* row = button->row();
    QWidget* cell = button->content();
    row->setSpacing(8);
    row->addWidget(learningText(hit.record.title, 11, sessionsPrimaryColor(), cell));
    row->addWidget(learningText(hit.matchLabel(), 9.5, sessionsTertiaryColor(), cell));
    row->addStretch(1);
    button->setEnabled(bool(onOpenMemory_));
    // A copy, since the list of hits can be replaced while the row still exists.
    const ContextRecord record = hit.record;
    connect(button, &LearningRowButton::clicked, this, [this, record] {
        if (onOpenMemory_) onOpenMemory_(record);
    });
    return button;
}

// Passages have no expand button: each one is listed, with its excerpt held to four lines.
QWidget* GraphEntityPane::passages(QWidget* parent) {
    auto* holder = new QWidget(parent);
    auto* column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    for (const GraphPassage& passage : model_.graphEntity().graphPassages.get()) {
        auto* block = new QWidget(holder);
        block->setObjectName(QStringLiteral("graphPassage"));
        auto* lines = new QVBoxLayout(block);
        lines->setContentsMargins(0, 0, 0, 0);
        lines->setSpacing(2);
        auto* excerpt = learningText(passage.excerpt, 11, sessionsPrimaryColor(), block, 4);
        excerpt->setSelectable();
        lines->addWidget(excerpt);
        lines->addWidget(learningText(graphPassageSourceLine(passage), 9.5, sessionsTertiaryColor(), block));
        column->addWidget(block);
    }
    return holder;
}
