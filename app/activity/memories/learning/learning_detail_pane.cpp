// The learning detail pane.
#include "activity/memories/learning/learning_detail_pane.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "activity/activity_navigation.h"
#include "activity/activity_window_host.h"
#include "activity/memories/learning/learning_detail_rules.h"
#include "activity/memories/learning/learning_widgets.h"
#include "controller/controller_model.h"
#include "controller/core/model_follower.h"
#include "design/buttons/kiv_button.h"
#include "design/layout/kiv_block_swap.h"

namespace {

// Rebuilds the detail pane for one learning event whenever the followed model values change. The
// detail rules supply sections of plain pieces, learningDetailPiece() makes a widget of each, and
// render() stacks header, scrolled event, actions and status lines before swapping the result in.
// Clicks go to the learning feed or out through the links. The checkbox's value lives in a member
// because the box itself is replaced with each rebuild.
constexpr int learningDetailLabelWidth = 92;

QWidget* learningDetailPiece(const LearningDetailPiece& piece, const std::function<void()>& openSource, QWidget* parent) {
    using Kind = LearningDetailPiece::Kind;
    switch (piece.kind) {
    case Kind::text: {
        auto* text = learningText(piece.text, 11.5, sessionsPrimaryColor(), parent, 0);
        text->setSelectable();
        return text;
    }
    case Kind::labelled:
        return learningLabelledRow(piece.label, piece.text, learningDetailLabelWidth, 11, 8, parent);
    case Kind::evidenceLine: {
        auto* line = learningText(piece.text, 10.5, sessionsSecondaryColor(), parent, 3);
        line->setSelectable();
        return line;
    }
    case Kind::note: return learningText(piece.text, 10.5, sessionsSecondaryColor(), parent, 0);
    case Kind::openSourceButton: {
        auto* button = learningSmallButton(piece.text, QStringLiteral("arrow.up.right.square"), parent);
        // The slot is stored as a copy, so the caller's local function may go out of scope. With
        // the parent as context, the connection ends when that widget is destroyed.
        QObject::connect(button, &KivButton::clicked, parent, openSource);
        return button;
    }
    }
    // Reached when no case has returned, so callers still get a widget they can add to a layout.
    return new QWidget(parent);
}

}  // namespace

QString LearningDetailPane::exploreTerm(const LearningEvent& event) {
    // A category equal to the scope would add nothing to the search, so the title is used then, as
    // it is for an empty category.
    if (!event.category.isEmpty() && event.category != event.scope) return event.category;
    // Only the space splits: a tab or a line break stays inside its word.
    const QStringList words = event.title.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // The min keeps first() within the list when the title has fewer than four words. Empty parts
    // were skipped, so runs of spaces collapse: "Prefer  small focused commits always" gives
    // "Prefer small focused commits".
    const QString term = words.first(std::min<qsizetype>(4, words.size())).join(QLatin1Char(' '));
    // A title made of spaces alone leaves no words and is handed on unchanged.
    return term.isEmpty() ? event.title : term;
}

LearningDetailPane::Links learningDetailLinks(ActivityWindowHost& host) {
    LearningDetailPane::Links links;
    // The host is held by reference and must outlive the links. Its window state is read at the
    // click, so the transition starts from where the window is then, not from where it was when
    // the links were made.
    links.openSource = [&host](const LearningEvent& event) {
        host.runTransition(activityOpenLearningSource(host.windowState(), {event.store, event.lessonID, event.title}));
    };
    links.exploreInGraph = [&host](const QString& term) {
        host.runTransition(activityExploreInGraph(host.windowState(), term));
    };
    return links;
}

LearningDetailPane::LearningDetailPane(ControllerModel& model, bool showsBackButton, Links links, QWidget* parent)
    : QWidget(parent), model_(model), showsBackButton_(showsBackButton), links_(std::move(links)) {
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(0, 0, 0, 0);
    // The event, its load and failure, the copy note under it and whether an entity is open (the
    // "Include related knowledge" box): the pane is built again only when one of them changed.
    new ModelFollower(
        this, {&model.learningFeed(), &model.graphEntity(), &model.core()},
        [this] {
            const LearningFeedState& feed = model_.learningFeed();
            // The copy note counts as absent while no event is shown, matching what render()
            // draws, so a new note alone causes no rebuild then. The checkbox value is left out
            // because ticking the box changes nothing else in the pane.
            return std::make_tuple(feed.learningDetail.get(), feed.learningDetailLoading.get(),
                                   feed.learningDetailError.get(),
                                   feed.learningDetail.get() ? model_.core().copyNote.get() : std::nullopt,
                                   model_.graphEntity().graphEntity.get().has_value());
        },
        [this] { render(); });
}

LearningDetailPane::LearningDetailPane(ControllerModel& model, ActivityWindowHost& host, QWidget* parent)
    : LearningDetailPane(model, false, learningDetailLinks(host), parent) {}

void LearningDetailPane::render() {
    const LearningFeedState& feed = model_.learningFeed();
    auto* content = new QWidget(this);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(10);
    column->addWidget(buildHeader());
    // The old box goes with the content being replaced. It stays null without an event, so users
    // of includeGraphBox() have to check.
    includeBox_ = nullptr;
    if (const std::optional<LearningEvent>& event = feed.learningDetail.get()) {
        // The stretch gives the scroll area the spare height and keeps the actions below it,
        // outside the scrolled part.
        column->addWidget(sessionsScroll(buildEvent(*event), content), 1);
        column->addWidget(buildActions(*event));
    }
    learningAddStatusLines(column, content, feed.learningDetail.get() ? model_.core().copyNote.get() : std::nullopt,
                           QStringLiteral("learningCopyNote"), feed.learningDetailError.get(),
                           QStringLiteral("learningDetailError"));
    // Without an event no scroll area takes up the height, so this stretch holds the header and a
    // failure line at the top.
    if (!feed.learningDetail.get()) column->addStretch(1);
    kivSwapBlock(column_, content_, content);
    content_ = content;
}

QWidget* LearningDetailPane::buildHeader() {
    std::function<void()> back;
    if (showsBackButton_) back = [this] { model_.learningFeed().closeLearningDetail(); };
    return learningDetailTopRow(QStringLiteral("Learning"), std::move(back),
                                model_.learningFeed().learningDetailLoading.get(),
                                QStringLiteral("learningDetailProgress"));
}

QWidget* LearningDetailPane::buildEvent(const LearningEvent& event) {
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    column->addWidget(learningText(event.title, 13, sessionsPrimaryColor(), body, 0, QFont::DemiBold));
    column->addWidget(learningText(learningKindLine(event), 10, sessionsSecondaryColor(), body, 0));
    column->addWidget(learningIdentifier(event.id, body));
    // The event is copied because the reference points into the feed's state, which may hold
    // another event by the time of the click. The link is tested inside since this function is
    // made even when the link is absent.
    const std::function<void()> openSource = [this, event] {
        if (links_.openSource) links_.openSource(event);
    };
    for (const LearningDetailSection& section : learningDetailSections(event, bool(links_.openSource))) {
        // Pieces of an untitled section go straight into the outer column at its spacing of 12; a
        // titled section gets its own block, spaced at 6, whose accessible name is the title.
        if (!section.title) {
            for (const LearningDetailPiece& piece : section.pieces)
                column->addWidget(learningDetailPiece(piece, openSource, body));
            continue;
        }
        auto* block = new QWidget(body);
        block->setObjectName(QStringLiteral("learningBlock"));
        block->setAccessibleName(*section.title);
        auto* blockColumn = new QVBoxLayout(block);
        blockColumn->setContentsMargins(0, 0, 0, 0);
        blockColumn->setSpacing(6);
        blockColumn->addWidget(learningSectionTitle(*section.title, 1.2, block));
        for (const LearningDetailPiece& piece : section.pieces) {
            QWidget* made = learningDetailPiece(piece, openSource, block);
            // Left alignment keeps the button at its own width; the empty alignment lets the other
            // pieces fill the column, which wrapped text needs.
            blockColumn->addWidget(made, 0, piece.kind == LearningDetailPiece::Kind::openSourceButton ? Qt::AlignLeft
                                                                                                      : Qt::Alignment());
        }
        column->addWidget(block);
    }
    column->addStretch(1);
    return body;
}

QWidget* LearningDetailPane::buildActions(const LearningEvent& event) {
    auto* actions = new QWidget;
    auto* row = new QHBoxLayout(actions);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    auto* copy = learningSmallButton(QStringLiteral("Copy context"), QStringLiteral("doc.on.doc"), actions);
    // The event is fixed when the button is made, but includeGraph_ is read through this at the
    // click, so the tick as it stands then counts.
    connect(copy, &KivButton::clicked, this,
            [this, event] { model_.learningFeed().copyLearningContext(event, includeGraph_); });
    row->addWidget(copy);
    includeBox_ = new QCheckBox(QStringLiteral("Include related knowledge"), actions);
    includeBox_->setFont(learningFont(10.5));
    // Carries the choice over from the box before. It is set ahead of the connect below, so
    // restoring it does not run the toggled handler.
    includeBox_->setChecked(includeGraph_);
    const bool entityOpen = model_.graphEntity().graphEntity.get().has_value();
    // Disabling leaves both the tick and includeGraph_ as they are, so the choice is back in force
    // once an entity is opened.
    includeBox_->setEnabled(entityOpen);
    includeBox_->setToolTip(entityOpen ? QStringLiteral("Append the open entity's description and relationships")
                                       : QStringLiteral("Open an entity in Knowledge first"));
    connect(includeBox_, &QCheckBox::toggled, this, [this](bool on) { includeGraph_ = on; });
    row->addWidget(includeBox_);
    // Tested before the button is made, which is why the click handler can call the link without a
    // check.
    if (links_.exploreInGraph) {
        auto* explore = learningSmallButton(QStringLiteral("Explore in graph"),
                                            QStringLiteral("point.3.connected.trianglepath.dotted"), actions);
        connect(explore, &KivButton::clicked, this, [this, event] { links_.exploreInGraph(exploreTerm(event)); });
        row->addWidget(explore);
    }
    row->addStretch(1);
    return actions;
}
