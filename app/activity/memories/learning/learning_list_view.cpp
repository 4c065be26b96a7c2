// The learning list.
#include "activity/memories/learning/learning_list_view.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "activity/activity_cells.h"
#include "activity/activity_window_host.h"
#include "activity/memories/learning/learning_widgets.h"
#include "controller/controller_model.h"
#include "controller/core/model_follower.h"
#include "design/buttons/kiv_button.h"
#include "design/layout/kiv_block_swap.h"
#include "design/layout/kiv_place.h"

namespace {

// Draws one of the two learning lists from the shared feed and sends row clicks back to the feed
// and the window. The feed's fields for the chosen filter become plain facts, the list rules turn
// those into a look, and both the drawn key and the widgets are made from that look. The follower
// gets the key and the redraw as callbacks, so a value newly drawn in the header, the body or a
// row belongs in the key as well. Each redraw replaces the header and body whole instead of
// updating them.
LearningListFacts learningListFacts(const LearningFeedState& feed, LearningFilter filter) {
    if (filter == LearningFilter::recent)
        return {feed.learningEvents.get().size(), feed.learningLoading.get(), feed.learningError.get(),
                feed.learningHeadline.get(), feed.learningNextCursor.get().has_value()};
    // The review queue has no cursor in the feed, so its facts state outright that no further page
    // exists.
    return {feed.toReviewEvents.get().size(), feed.toReviewLoading.get(), feed.toReviewError.get(),
            feed.toReviewHeadline.get(), false};
}

QWidget* learningListDivider(QWidget* parent) {
    auto* holder = new QWidget(parent);
    auto* row = new QHBoxLayout(holder);
    // The inset starts the line beside the row's texts, which begin at 45: a symbol frame of 32
    // and then 13 of spacing.
    row->setContentsMargins(46, 0, 0, 0);
    row->addWidget(sessionsDivider(holder));
    return holder;
}

SessionsText* learningCoverageText(const QString& line, QWidget* parent) {
    auto* text = learningText(line, 10.5, sessionsTertiaryColor(), parent, 0);
    text->setObjectName(QStringLiteral("learningCoverageLine"));
    return text;
}

}  // namespace

LearningListView::LearningListView(ControllerModel& model, ActivityWindowHost& host, LearningFilter filter, QWidget* parent)
    : QWidget(parent), model_(model), host_(host), filter_(filter) {
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(0);
    // The constructor draws nothing itself, so the first header and body come from a later render
    // call. The column must be ready before that callback is handed over.
    new ModelFollower(this, {&model.learningFeed()}, [this] { return drawnKey(); }, [this] { render(); });
}

QString LearningListView::drawnKey() const {
    const LearningFeedState& feed = model_.learningFeed();
    const LearningListLook look = learningListLook(filter_, learningListFacts(feed, filter_));
    QStringList key{look.title,
                    look.detail,
                    QString::number(static_cast<int>(look.body)),
                    look.bodyText,
                    kivDrawnPart(look.banner),
                    kivDrawnPart(look.showsLoadMore),
                    kivDrawnPart(feed.learningLoadingMore.get()),
                    kivDrawnPart(learningCoverageLine(feed.learningCoverage.get()))};
    // Rows count only when they are the body, because the other two bodies occur with no events at
    // all. Each event adds the five values that buildRow draws, so a value added to the row must
    // be added here too.
    if (look.body == LearningListLook::Body::rows)
        for (const LearningEvent& event :
             filter_ == LearningFilter::recent ? feed.learningEvents.get() : feed.toReviewEvents.get())
            key << event.id << event.title << event.rowSubtitle() << event.kindGlyph() << event.kindLabel();
    return kivDrawnKey(key);
}

void LearningListView::render() {
    const LearningListLook look = learningListLook(filter_, learningListFacts(model_.learningFeed(), filter_));
    ActivitySectionHeaderArguments arguments;
    arguments.section = ActivitySection::memories;
    arguments.title = look.title;
    arguments.detail = look.detail;
    arguments.refresh = [this] {
        if (filter_ == LearningFilter::toReview) model_.learningFeed().loadToReviewEvents();
        else model_.learningFeed().loadLearningEvents();
    };
    // Both new blocks are built before either old one is replaced. The slots are passed by address
    // because the swap needs the old block first and the member takes the new one after it. On the
    // first render both members are still null.
    for (auto [slot, made] : {std::pair<QWidget**, QWidget*>{&header_, new ActivitySectionHeader(arguments, this)},
                              std::pair<QWidget**, QWidget*>{&body_, buildBody()}}) {
        kivSwapBlock(column_, *slot, made);
        *slot = made;
    }
    // The stretch is looked up by widget, so it can be set only once the new body is in the
    // column. It gives the body the height that the header leaves.
    column_->setStretchFactor(body_, 1);
}

QWidget* LearningListView::buildBody() {
    const LearningFeedState& feed = model_.learningFeed();
    const LearningListLook look = learningListLook(filter_, learningListFacts(feed, filter_));
    const std::optional<QString> coverage = learningCoverageLine(feed.learningCoverage.get());
    // Progress returns before the column is made, so it carries neither a banner nor the coverage
    // line.
    if (look.body == LearningListLook::Body::progress) return activityCenteredProgress(look.bodyText, this);
    auto* body = new QWidget(this);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    if (look.body == LearningListLook::Body::empty) {
        column->addWidget(activityEmptyState(ActivitySection::memories, look.bodyText, body), 1);
        // An empty list still names the stores that report no data, since they may be the reason
        // it is empty.
        if (coverage) {
            column->addSpacing(8);
            column->addWidget(learningCoverageText(*coverage, body), 0, Qt::AlignHCenter);
            column->addSpacing(16);
        }
        return body;
    }
    if (look.banner) {
        auto* banner = learningText(*look.banner, 11, learningAmber(), body, 0);
        banner->setObjectName(QStringLiteral("learningErrorBanner"));
        banner->setContentsMargins(24, 6, 24, 6);
        column->addWidget(banner);
    }
    // The holder has no parent until sessionsScroll is given it below, so a return added in
    // between would leave it without an owner.
    auto* rows = new QWidget;
    auto* list = new QVBoxLayout(rows);
    list->setContentsMargins(22, 0, 22, 22);
    list->setSpacing(0);
    const QList<LearningEvent>& events =
        filter_ == LearningFilter::recent ? feed.learningEvents.get() : feed.toReviewEvents.get();
    // Repeated ids stay separate rows: each row holds its own event.
    for (const LearningEvent& event : events) {
        list->addWidget(buildRow(event, rows));
        list->addWidget(learningListDivider(rows));
    }
    if (look.showsLoadMore) {
        list->addSpacing(12);
        auto* more = new KivButton(feed.learningLoadingMore.get() ? QString() : QStringLiteral("Load more"),
                                   KivQuietButtonStyle{}, rows);
        more->setObjectName(QStringLiteral("learningLoadMore"));
        if (feed.learningLoadingMore.get()) {
            auto* spin = new QHBoxLayout(more);
            spin->setContentsMargins(12, 0, 12, 0);
            spin->addWidget(learningProgress(28, more), 0, Qt::AlignCenter);
            // The bar with its margins comes to 12 + 28 + 12 = 52, so the minimum of 80 keeps the
            // untitled button wider than its content.
            more->setMinimumWidth(80);
        }
        connect(more, &KivButton::clicked, this, [this] { model_.learningFeed().loadMoreLearningEvents(); });
        list->addWidget(more, 0, Qt::AlignHCenter);
    }
    if (coverage) {
        list->addSpacing(12);
        list->addWidget(learningCoverageText(*coverage, rows));
    }
    // The stretch takes the spare height, so a short list stays at the top instead of spreading
    // its rows apart.
    list->addStretch(1);
    column->addWidget(sessionsScroll(rows, body), 1);
    return body;
}

QWidget* LearningListView::buildRow(const LearningEvent& event, QWidget* parent) {
    auto* button = new LearningRowButton(parent);
    button->setObjectName(QStringLiteral("learningRow"));
    button->setProperty(kivRowKeyProperty, event.id);
    button->setAccessibleName(event.title);
    QBoxLayout* row = button->row();
    // The widgets take the button's holder as parent, not the button itself, because the row
    // layout belongs to that holder.
    QWidget* cell = button->content();
    row->setContentsMargins(0, 13, 0, 13);
    row->setSpacing(13);
    row->addWidget(learningSymbol(event.kindGlyph(), sessionsFixedColor(learningMemoriesTint()), 15, 32, cell), 0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(4);
    texts->addWidget(learningText(event.title, 12.5, sessionsPrimaryColor(), cell, 2, QFont::Medium));
    texts->addWidget(learningText(event.rowSubtitle(), 10.5, sessionsSecondaryColor(), cell));
    texts->addWidget(learningIdentifier(event.id, cell));
    row->addLayout(texts, 1);
    row->addWidget(learningTintCapsule(event.kindLabel(), cell), 0, Qt::AlignVCenter);
    row->addWidget(learningSymbol(QStringLiteral("chevron.right"), sessionsTertiaryColor(), 10, 12, cell), 0,
                   Qt::AlignVCenter);
    // The event is captured by value, so the click doesn't depend on the feed still holding the
    // same list.
    connect(button, &LearningRowButton::clicked, this, [this, event] { openRow(event); });
    return button;
}

// The id is stored before the event is opened, because a change of the feed can redraw the window
// at once and that redraw should already find the selection. The window is told last, when both
// steps are done.
void LearningListView::openRow(const LearningEvent& event) {
    host_.windowState().selectedLearningID = event.id;
    model_.learningFeed().openLearningEvent(event);
    host_.windowStateChanged();
}
