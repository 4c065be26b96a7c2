// Section list frames and detail heads.
#include "activity/activity_section_list.h"
#include "design/layout/kiv_block_swap.h"

#include <QScrollArea>
#include <utility>
#include <QVBoxLayout>

// Stacks a section's header above its body, keeps an optional overlay over both, and puts a
// server-state panel in their place while the server is down. The three are hidden rather than
// destroyed, so they come back as they were, and missedAnswers_ remembers the outage until
// takeMissedAnswers collects it. Header updates pass through ActivityFollowedHeader, which
// compares a text key and calls setHeader when it differs. The frame becomes the parent of the
// body and overlay it is given. Detail panes do not use this frame; activityDetailHead picks a
// wrapper for them by content kind.
ActivitySectionListFrame::ActivitySectionListFrame(ActivitySection section,
                                                   std::optional<ActivitySectionHeaderArguments> header, QWidget* body,
                                                   QWidget* overlay, QWidget* parent)
    : QWidget(parent), section_(section), column_(new QVBoxLayout(this)), body_(body), overlay_(overlay) {
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(0);
    if (header) {
        header_ = new ActivitySectionHeader(std::move(*header), this);
        column_->addWidget(header_);
    }
    if (body_) {
        body_->setParent(this);
        column_->addWidget(body_, 1);
    } else {
        column_->addStretch(1);
    }
    if (overlay_) {
        overlay_->setParent(this);
        overlay_->raise();
    }
}

void ActivitySectionListFrame::setHeader(ActivitySectionHeaderArguments header) {
    auto* replacement = new ActivitySectionHeader(std::move(header), this);
    kivSwapBlock(column_, header_, replacement, 0);
    header_ = replacement;
    // A header that arrives while the server state is up must stay hidden, or it would appear
    // beside the panel's own header; showServerState shows it later.
    if (serverWords_) header_->hide();
    // A new child widget is stacked above its older siblings, so the overlay has to be brought
    // back to the top.
    if (overlay_) overlay_->raise();
}

void ActivitySectionListFrame::showServerState(std::optional<server_state_words::SectionWords> words) {
    // Dropping the words here sends sections that do not depend on the server down the same path
    // as a running server.
    if (!sectionShowsServerAnswers(section_)) words.reset();
    // The window calls this on every redraw; unchanged words keep the panel, and any focus on its
    // Refresh button, in place.
    if (words == serverWords_) return;
    const bool wasAway = serverWords_.has_value();
    serverWords_ = words;
    if (serverState_) {
        serverState_->hide();
        // Deleted on a later turn of the event loop, since a click on the panel's own Refresh
        // button could still be in progress.
        serverState_->deleteLater();
        serverState_ = nullptr;
    }
    if (!words) {
        if (header_) header_->show();
        if (body_) body_->show();
        if (overlay_ && overlayWasShown_) overlay_->show();
        return;
    }
    missedAnswers_ = true;
    // Recorded just when the rows first go away. If the words change during an outage the overlay
    // is already hidden, and reading it again would lose the fact that it was open.
    // isVisibleTo(this) also gives the right answer while the frame itself is out of sight.
    if (!wasAway) overlayWasShown_ = overlay_ && overlay_->isVisibleTo(this);
    for (QWidget* answers : {static_cast<QWidget*>(header_), body_, static_cast<QWidget*>(overlay_)})
        if (answers) answers->hide();
    auto* state = new QWidget(this);
    auto* column = new QVBoxLayout(state);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    ActivitySectionHeaderArguments header;
    header.section = section_;
    header.title = sectionTitle(section_);
    header.detail = words->title;
    header.refresh = [this] { emit serverRefreshRequested(); };
    column->addWidget(new ActivitySectionHeader(std::move(header), state));
    column->addWidget(activityEmptyState(section_, words->advice, state), 1);
    // Hidden widgets take no room in the layout, so the panel can go in front of the header and
    // body without removing them.
    column_->insertWidget(0, state, 1);
    serverState_ = state;
}

// Reading clears the mark, so one outage asks for one reload.
bool ActivitySectionListFrame::takeMissedAnswers() { return std::exchange(missedAnswers_, false); }

QString activitySectionHeaderKey(const ActivitySectionHeaderArguments& header, const QString& accessoryKey) {
    QStringList key{header.title,
                    header.detail,
                    header.refreshTitle,
                    kivDrawnPart(header.refreshDisabled),
                    kivDrawnPart(header.refreshProminent),
                    kivDrawnPart(header.secondaryTitle),
                    kivDrawnPart(header.secondaryDisabled),
                    kivDrawnPart(header.accessory != nullptr),
                    accessoryKey};
    for (const ActivityStatEntry& stat : header.stats) key << stat.value << stat.label;
    return kivDrawnKey(key);
}

void ActivityFollowedHeader::update(QWidget* view, ActivitySectionHeaderArguments header, const QString& accessoryKey) {
    auto* frame = qobject_cast<ActivitySectionListFrame*>(view->parentWidget());
    // The key is compared before the frame is checked because changed() also has to note it when
    // no frame exists yet; the other way round, the first update inside a frame would rebuild an
    // identical header.
    if (!shown_.changed(activitySectionHeaderKey(header, accessoryKey)) || !frame) {
        // No header takes it over.
        delete header.accessory;
        return;
    }
    frame->setHeader(std::move(header));
}

void ActivitySectionListFrame::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The overlay is not in the layout, so it is sized by hand to cover header and body alike.
    if (overlay_) overlay_->setGeometry(rect());
}

namespace {

QScrollArea* scrolled(QWidget* pane, QWidget* parent) {
    auto* scroll = new QScrollArea(parent);
    scroll->setFrameShape(QFrame::NoFrame);
    // The area is no stop of the keyboard: its rows are, and it scrolls to the one Tab reaches.
    scroll->setFocusPolicy(Qt::NoFocus);
    // Lets the pane take the width of the viewport and grow with it, instead of staying at its own
    // size.
    scroll->setWidgetResizable(true);
    scroll->setWidget(pane);
    scroll->viewport()->setAutoFillBackground(false);
    return scroll;
}

QWidget* stacked(QWidget* pane, const QMargins& margins, int spacing, Qt::Alignment alignment, QWidget* parent) {
    auto* frame = new QWidget(parent);
    auto* column = new QVBoxLayout(frame);
    column->setContentsMargins(margins);
    column->setSpacing(spacing);
    // An empty alignment lets the pane fill the cell; a set one would hold it to its size hint.
    column->addWidget(pane, 1, alignment);
    return frame;
}

}  // namespace

// Returns the widget to place in the window, which may be a wrapper or the pane itself. Either way
// the pane gets a new parent, so the caller should lay out the result and not the pane.
QWidget* activityDetailHead(ActivityContentKind kind, QWidget* pane, QWidget* parent) {
    switch (kind) {
    case ActivityContentKind::mediaDetail:
        // The fitted image takes all the room the margins leave.
        return stacked(pane, QMargins(24, 24, 24, 24), 12, Qt::Alignment(), parent);
    case ActivityContentKind::messageDetail:
    case ActivityContentKind::voiceDetail:
        return scrolled(pane, parent);
    case ActivityContentKind::archiveDayDetail:
        return stacked(pane, QMargins(), 0, Qt::Alignment(), parent);
    default:
        pane->setParent(parent);
        return pane;
    }
}
