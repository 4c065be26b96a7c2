// An archived chat with find in chat.
#include "activity/messages/archive/archive_chat_view.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>
#include <QScrollBar>
#include <QScrollArea>
#include <QVBoxLayout>
#include <tuple>

#include "activity/activity_cells.h"
#include "activity/activity_navigation.h"
#include "activity/activity_window_host.h"
#include "activity/messages/archive/archive_day_rules.h"
#include "activity/messages/archive/chat_find_bar.h"
#include "activity/messages/archive/chat_find_rules.h"
#include "activity/messages/list/message_block.h"
#include "activity/sessions/sessions_widgets.h"
#include "controller/messages/archive_state.h"
#include "controller/controller_model.h"
#include "controller/core/model_follower.h"
#include "design/layout/kiv_block_swap.h"
#include "models/status/activity_section.h"
#include "design/buttons/kiv_button.h"
#include "design/look/kiv_motion.h"
#include "design/look/kiv_palette.h"
#include "design/look/kiv_type.h"

namespace {

using W = KivType::Weight;

QColor archiveChatSectionTint() {
    return activitySectionColor(ActivitySection::messages);
}

// Builds the glyph, title and subtitle above the messages. The texts take the width the glyph
// leaves, and the count is of all messages in the chat, not of those matching the find text.
QWidget* archiveChatHeader(const QString& date, const QString& chatTitle, qsizetype messageCount, QWidget* parent) {
    auto* header = new QWidget(parent);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(new ActivitySectionGlyphView(ActivitySection::messages, true, header), 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(3);
    auto* title = new SessionsText(chatTitle, KivType::body(19, W::semibold), sessionsPrimaryColor(), header);
    title->setObjectName(QStringLiteral("archiveChatTitle"));
    texts->addWidget(title);
    auto* subtitle = new SessionsText(archiveChatSubtitle(date, messageCount), KivType::mono(10.5),
                                      sessionsSecondaryColor(), header);
    subtitle->setObjectName(QStringLiteral("archiveChatSubtitle"));
    texts->addWidget(subtitle);
    row->addLayout(texts, 1);
    return header;
}

}  // namespace

// Lays out an empty column and leaves the drawing to render, which the follower receives along
// with the values the page depends on. A change in the model therefore goes through render and
// replaces the whole page, while typing in the find bar goes through followFindText and only
// updates the existing items. The find text is left out of the followed values, so a keystroke
// does not rebuild the chat or the field being typed in.
ArchiveChatView::ArchiveChatView(ActivityWindowHost& host, const QString& date, int index, QWidget* parent)
    : QWidget(parent), host_(host), date_(date), index_(index) {
    page_ = new QVBoxLayout(this);
    page_->setContentsMargins(0, 0, 0, 0);
    page_->setSpacing(0);
    // What the page draws: the head's kind and text, and the chat's messages.
    new ModelFollower(
        this, {&host.windowModel().archive()},
        [this] {
            const ArchiveState& archive = host_.windowModel().archive();
            const ActivityArchiveChatHead head = this->head();
            return std::tuple(head.kind, head.text, archive.archiveMessages.get(),
                              archiveChatTitle(archive.archiveChats.get(), index_));
        },
        [this] { render(); });
}

// Works out the head afresh from the loading flag, the notice and whether there are messages. The
// follower and render both use it, so what is compared and what is drawn follow the same rule.
ActivityArchiveChatHead ArchiveChatView::head() const {
    const ArchiveState& archive = host_.windowModel().archive();
    return activityArchiveChatHead(
        {archive.archiveMessagesLoading.get(), archive.archiveMessagesNotice.get(), archive.archiveMessages->isEmpty()},
        index_);
}

void ArchiveChatView::render() {
    const QList<ArchiveMessage> messages = host_.windowModel().archive().archiveMessages.get();
    const ActivityArchiveChatHead head = this->head();
    // These three point into the page about to be replaced, so they are cleared first. Only
    // buildChat fills them again; with progress or an empty state showing, findBar_ stays null,
    // which showEvent tests.
    findBar_ = nullptr;
    scroller_ = nullptr;
    items_.clear();
    QWidget* made = nullptr;
    switch (head.kind) {
    case ActivityArchiveChatHead::Kind::progress: made = activityCenteredProgress(head.text, this); break;
    case ActivityArchiveChatHead::Kind::emptyState:
        made = activityEmptyState(ActivitySection::messages, head.text, this);
        break;
    case ActivityArchiveChatHead::Kind::chat: made = buildChat(messages); break;
    }
    // shown_ still names the old page here, or null on the first render, so it is updated only
    // after the swap.
    kivSwapBlock(page_, shown_, made, -1, 1);
    shown_ = made;
    // Seeding comes after buildChat because it refreshes the find bar and marks the items.
    if (head.kind == ActivityArchiveChatHead::Kind::chat) seedFindText();
}

// Builds the find bar, a divider and the scrolled column of messages, setting findBar_, items_ and
// scroller_ on the way. The bar's two callbacks are connected last, once the items and the
// scroller they work on exist.
QWidget* ArchiveChatView::buildChat(const QList<ArchiveMessage>& messages) {
    ArchiveState& archive = host_.windowModel().archive();
    auto* chat = new QWidget(this);
    auto* page = new QVBoxLayout(chat);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);

    // The bar gets its matches from this callback, which reads the find text and the messages at
    // the time of the call, so no separate list of matches has to be kept in step.
    findBar_ = new ChatFindBar(
        host_.windowState(),
        [this] {
            return chatMatchIDs(host_.windowState().chatQuery, host_.windowModel().archive().archiveMessages.get());
        },
        chat);
    auto* barFrame = new QWidget(chat);
    auto* barRow = new QVBoxLayout(barFrame);
    barRow->setContentsMargins(28, 14, 28, 10);
    barRow->addWidget(findBar_);
    page->addWidget(barFrame);
    page->addWidget(sessionsDivider(chat));

    auto* content = new QWidget;
    auto* centring = new QHBoxLayout(content);
    centring->setContentsMargins(0, 0, 0, 0);
    auto* columnHolder = new QWidget(content);
    columnHolder->setMaximumWidth(820);
    auto* column = new QVBoxLayout(columnHolder);
    column->setContentsMargins(28, 28, 28, 28);
    column->setSpacing(18);
    // The spare width beyond 820 points goes to both sides evenly.
    centring->addStretch(0);
    // With a view 1000 wide the column stops at 820, and the remaining 180 gives 90 on each side.
    centring->addWidget(columnHolder, 1);
    centring->addStretch(0);
    column->addWidget(archiveChatHeader(date_, archiveChatTitle(host_.windowModel().archive().archiveChats.get(), index_),
                                        messages.size(), columnHolder));

    const QString& findText = host_.windowState().chatQuery;
    const QColor youTint = archiveChatSectionTint();
    // Fixed to the light value, like the badge colours below; the frame in paintEvent is instead
    // resolved for the item itself.
    const QColor kivTint = KivPalette::green.resolved(KivAppearance::light);
    // One clock reading serves the whole loop, so all time labels are relative to the same moment.
    const QDateTime now = host_.windowModel().clock().now();
    ArchiveState* model = &archive;
    for (const ArchiveMessage& message : messages) {
        // The constructor sets only the id. The layout, badge and blocks are filled in here, and
        // all of them must be in place before setFind, which uses them without a null check.
        auto* item = new ArchiveChatMessageItem(message.id(), columnHolder);
        item->column_ = new QVBoxLayout(item);
        item->column_->setSpacing(8);
        auto* headerLine = new QHBoxLayout;
        headerLine->setSpacing(8);
        headerLine->addWidget(new SessionsText(message.title(), KivType::body(11, W::semibold), sessionsPrimaryColor(), item));
        headerLine->addWidget(new SessionsText(message.timeLabel(now), KivType::mono(10), sessionsSecondaryColor(), item));
        auto* badge = new SessionsCapsule(QStringLiteral("match"), KivType::mono(9, W::semibold),
                                          sessionsFixedColor(KivPalette::cream.resolved(KivAppearance::light)),
                                          sessionsFixedColor(KivPalette::green.resolved(KivAppearance::light)),
                                          QMargins(5, 2, 5, 2), item);
        badge->setObjectName(QStringLiteral("archiveMessageMatch"));
        item->badge_ = badge;
        headerLine->addWidget(badge);
        headerLine->addStretch(1);
        auto* copy = new KivButton(QStringLiteral("Copy turn"), KivQuietButtonStyle{}, item);
        // The handler holds its own copy of the message, so it does not depend on the list being
        // looped over. Having the item as context ends the connection when the item is destroyed.
        connect(copy, &QAbstractButton::clicked, item, [model, message] { model->copyArchiveMessage(message); });
        item->copy_ = copy;
        headerLine->addWidget(copy);
        item->column_->addLayout(headerLine);
        // One archived message holds both sides of a turn: query becomes the "You" block and text
        // the "Kiv" block.
        for (auto* block : {new MessageBlock(QStringLiteral("You"), message.query, youTint, findText, item),
                            new MessageBlock(QStringLiteral("Kiv"), message.text, kivTint, findText, item)}) {
            item->blocks_.append(block);
            item->column_->addWidget(block);
        }
        // Sets the first padding, badge visibility and highlight, so a chat built while the find
        // field already holds text starts out marked.
        item->setFind(chatMessageMatches(findText, message), findText);
        items_.append(item);
        column->addWidget(item);
    }
    // Takes up spare height, which keeps the messages of a short chat at the top.
    column->addStretch(1);
    scroller_ = sessionsScroll(content, chat);
    page->addWidget(scroller_, 1);

    findBar_->setOnTextChanged([this] { followFindText(); });
    findBar_->setOnJump([this](qint64 id) { bringIntoView(id); });
    return chat;
}

void ArchiveChatView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Tried again on each show, since the find text or the day's search may have changed while the
    // view was hidden. Without a find bar there is nothing to seed yet, and render does it when
    // the chat arrives.
    if (findBar_) seedFindText();
}

void ArchiveChatView::seedFindText() {
    // A chat opened from a day that was searched starts with that search already found, unless
    // the find field holds a word of its own.
    ActivityWindowState& state = host_.windowState();
    const QString seed = host_.windowModel().archive().archiveChatsQuery.get();
    // With an empty find field and a day search of "train", the field becomes "train"; if it
    // already holds "bus", it stays "bus".
    if (!state.chatQuery.isEmpty() || seed.isEmpty()) return;
    state.chatQuery = seed;
    // The text was written straight into the window state rather than typed, so the bar and the
    // items are both brought up to date here.
    findBar_->refresh();
    followFindText();
}

// Marks the existing items again for the current find text without rebuilding them. Items are
// paired with messages by id, not by position, and an item whose message is no longer in the model
// counts as unmatched.
void ArchiveChatView::followFindText() {
    const QString& findText = host_.windowState().chatQuery;
    const QList<ArchiveMessage> messages = host_.windowModel().archive().archiveMessages.get();
    for (ArchiveChatMessageItem* item : items_) {
        bool matched = false;
        for (const ArchiveMessage& message : messages)
            if (message.id() == item->messageID()) matched = chatMessageMatches(findText, message);
        item->setFind(matched, findText);
    }
}

// Scrolls to the item with this id and does nothing when no item has it. The scroller must exist,
// which holds because the bar's jump callback is connected after it is made.
void ArchiveChatView::bringIntoView(qint64 id) {
    for (ArchiveChatMessageItem* item : items_) {
        if (item->messageID() != id) continue;
        // Margins that leave the message in the middle of the view when it fits.
        const int spare = std::max(0, scroller_->viewport()->height() - item->height());
        QScrollBar* bar = scroller_->verticalScrollBar();
        const int from = bar->value();
        // This moves the bar at once, and its value afterwards is the target, already limited to
        // the bar's range. The glide below then runs from the old value to that target.
        scroller_->ensureWidgetVisible(item, 0, spare / 2);
        const int to = bar->value();
        // With reduced motion the bar is simply left at the target it has just reached.
        if (from == to || KivMotion::reduceMotion()) return;
        // The view glides there in a quarter of a second.
        bar->setValue(from);
        // Belongs to the bar, so it is destroyed with it if the chat is rebuilt during the glide;
        // otherwise it deletes itself when it stops.
        auto* glide = new QPropertyAnimation(bar, "value", bar);
        glide->setDuration(250);
        glide->setEasingCurve(QEasingCurve::InOutQuad);
        glide->setStartValue(from);
        glide->setEndValue(to);
        glide->start(QAbstractAnimation::DeleteWhenStopped);
        return;
    }
}

// Applies one find result to the item. A match gets 10 of padding on each side, so its contents
// sit inside the frame and the item needs 20 more in height. The blocks receive the find text even
// when the item does not match, so they do not keep an earlier one.
void ArchiveChatMessageItem::setFind(bool matched, const QString& findText) {
    matched_ = matched;
    const int padding = matched ? 10 : 0;
    column_->setContentsMargins(padding, padding, padding, padding);
    badge_->setVisible(matched);
    for (MessageBlock* block : blocks_) block->setHighlight(findText);
    // The frame depends on matched_ and is drawn by paintEvent, so a repaint is requested
    // explicitly.
    update();
}

void ArchiveChatMessageItem::paintEvent(QPaintEvent*) {
    // An unmatched item draws no background of its own, only its child widgets show.
    if (!matched_) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath frame;
    frame.addRoundedRect(QRectF(rect()), 12, 12);
    painter.fillPath(frame, KivPalette::green.resolved(this, 0.07));
}
