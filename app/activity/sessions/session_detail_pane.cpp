// The session detail pane and the scheduled job's facts.
#include "activity/sessions/session_detail_pane.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QProgressBar>
#include <QVBoxLayout>

#include "activity/activity_cells.h"
#include "activity/sessions/session_activity_feed_view.h"
#include "activity/sessions/session_chat_composer.h"
#include "activity/sessions/session_detail_rules.h"
#include "activity/sessions/sessions_widgets.h"
#include "controller/core/model_follower.h"
#include "controller/controller_model.h"
#include "models/status/activity_section.h"
#include "design/layout/kiv_block_swap.h"
#include "design/buttons/kiv_button.h"
#include "design/cards/kiv_confirm.h"
#include "design/layout/kiv_place.h"
#include "design/look/kiv_type.h"
#include "design/markdown_views/kiv_markdown_view.h"

namespace {

using W = KivType::Weight;

// A turn card: the role label over the text, on the card colour with a border of the role colour.
class SessionTurnCard : public QWidget {
public:
    // The role is read once, here. The card has no setter for new text, so a changed turn needs a
    // new card, which SessionDetailPane::buildBody() makes when it builds the transcript again.
    SessionTurnCard(const ClaudeSessionTurn& turn, QWidget* parent) : QWidget(parent), user_(turn.isUser()) {
        setProperty(kivRowKeyProperty, turn.id);
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(16, 16, 16, 16);
        column->setSpacing(8);
        auto* role = new SessionsText(user_ ? QStringLiteral("YOU") : QStringLiteral("ASSISTANT"),
                                      KivType::mono(9.5, W::semibold), sessionsPrimaryColor(), this);
        role->setLetterSpacing(1.2);
        column->addWidget(role);
        // What the user typed is shown as plain wrapped text, so markdown characters in it stay as
        // typed. Assistant text goes through the markdown view instead.
        if (user_) {
            auto* text = new SessionsText(turn.text, KivType::body(12.5), sessionsPrimaryColor(), this);
            text->setWraps();
            text->setSelectable();
            column->addWidget(text);
        } else {
            column->addWidget(new KivMarkdownView(turn.text, false, 12.5, this));
        }
    }

protected:
    // Colours are resolved on every paint rather than kept from construction. Both borders use an
    // alpha of 0.22, so the two roles differ in hue but not in strength.
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor border;
        if (user_) {
            const ActivityTint tint = sectionTint(ActivitySection::sessions);
            border = QColor::fromRgbF(float(tint.red), float(tint.green), float(tint.blue), 0.22f);
        } else {
            border = KivPalette::green.resolved(this, 0.22);
        }
        painter.setPen(QPen(border, 1));
        painter.setBrush(KivPalette::card.resolved(this));
        // A 1 px pen is centred on its path, so the rectangle is pulled in by half a pixel on each
        // side. On a card 200 px wide the path runs from 0.5 to 199.5 and the stroke covers 0 to 1
        // and 199 to 200. Without the inset, half of the border would fall outside the widget and
        // be clipped.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 13, 13);
    }

private:
    bool user_;
};

}  // namespace

// Draws the facts of the row as it is now and keeps no reference to it. Changed facts show up
// through SessionDetailPane::drawnKey(), which lists them and so leads to a new view.
ScheduledJobFactsView::ScheduledJobFactsView(const ClaudeSession& row, QWidget* parent) : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(10);
    for (const ScheduledJobFact& fact : scheduledJobFacts(row)) {
        auto* line = new QHBoxLayout;
        line->setSpacing(12);
        auto* label = new SessionsText(fact.label, KivType::mono(9.5, W::semibold), sessionsSecondaryColor(), this);
        label->setLetterSpacing(1);
        // Every fact has its own horizontal layout, and these do not share column widths. The
        // fixed label width is what makes the values start at the same x: 24 margin + 84 label +
        // 12 spacing = 120.
        label->setFixedWidth(84);
        line->addWidget(label, 0, Qt::AlignTop);
        auto* value = new SessionsText(fact.value, KivType::body(12.5), sessionsPrimaryColor(), this);
        value->setWraps();
        value->setSelectable();
        // The value takes all the remaining width. Both cells are aligned to the top, so a label
        // stays beside the first line of a value that wraps.
        line->addWidget(value, 1, Qt::AlignTop);
        column->addLayout(line);
    }
    auto* note = new SessionsText(scheduledJobNote, KivType::body(11.5), sessionsSecondaryColor(), this);
    note->setWraps();
    note->setContentsMargins(0, 4, 0, 0);
    column->addWidget(note);
}

// Creates the parts that live as long as the pane: the activity card, the composer and the caution
// dialog. Header, body and footer are left null here and come from render().
SessionDetailPane::SessionDetailPane(ControllerModel& model, QWidget* parent) : QWidget(parent), model_(model) {
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(0);
    // The card is not put in column_. It stays a hidden child of the pane until buildBody() places
    // it inside a transcript.
    activity_ = new SessionActivityFeedView(model.clock(), model.timers(), this);
    activity_->hide();
    composer_ = new SessionChatComposer(model, this);
    // The composer is the one block added here. render() puts the other three at indexes 0, 1 and
    // 2, which leaves the composer at the bottom.
    column_->addWidget(composer_);
    caution_ = KivConfirm::on(this);
    caution_->setContent(
        QStringLiteral("Send into an open session?"),
        QStringLiteral("Another app on this computer has this session open. It looks idle right now, but a reply will run "
                       "with that session's own permissions."),
        {KivConfirmAction::destructive(QStringLiteral("Send anyway"), [this] { model_.sessionChat().confirmChatCaution(); }),
         KivConfirmAction::cancel()});
    // The dialog clears the flag before any action runs: closing it is the cancel.
    connect(caution_, &KivConfirm::presentedChanged, this, [this](bool presented) {
        // If the flag is already down, as when the model dropped it and the dialog closed in
        // response, there is nothing left to cancel.
        if (!presented && model_.sessionChat().chatCautionPending.get()) model_.sessionChat().cancelChatCaution();
    });
    // The blocks are built again only when what they draw changed, so a status tick or a feed step
    // leaves the transcript where the user scrolled it; the live card follows the feed in place.
    new ModelFollower(this, {&model.sessionDetail(), &model.sessionList(), &model.sessionStream(), &model.core()},
                      [this] { return drawnKey(); }, [this] { render(); });
    // The first follower watches the stream too, but drawnKey() contains no feed data. A feed step
    // therefore reaches the card through followFeed() and not through a rebuild.
    new ModelFollower(this, {&model.sessionStream(), &model.sessionList()}, [this] { followFeed(); });
    // The chat state is in neither follower's list, so this connection is what raises or closes
    // the dialog when the flag changes between two renders.
    connect(&model.sessionChat(), &ModelState::changed, this, [this] {
        caution_->setPresented(model_.sessionChat().chatCautionPending.get());
    });
}

// Gathers the values the header, body and footer draw, as one key to compare. Whatever a builder
// newly draws must be added here too, or the pane will keep showing the old value. The feed and
// the queued count passed to the card are left out on purpose, since followFeed() updates those in
// place.
QString SessionDetailPane::drawnKey() const {
    const SessionDetailState& state = model_.sessionDetail();
    const std::optional<ClaudeSession> row = model_.sessionList().openClaudeRow.get();
    // These are the same five inputs buildBody() uses, so the key and the drawn body agree on
    // which case applies.
    const SessionDetailLook look = sessionDetailLook(
        {row, state.claudeSessionDetail.get(), state.claudeSessionDetailLoading.get(), state.claudeSessionDetailError.get(),
         model_.core().copyNote.get()});
    // The tint is written with its alpha, so a change in opacity alone also gives a new key.
    QStringList key{kivDrawnPart(look.mark),   look.markTint.name(QColor::HexArgb),
                    look.title,            look.subtitle,
                    kivDrawnPart(look.cwd),    QString::number(static_cast<int>(look.body)),
                    look.errorText,        kivDrawnPart(look.showsRetry),
                    kivDrawnPart(look.truncatedNote), kivDrawnPart(look.showsNoProseNote),
                    kivDrawnPart(look.showsFooter), kivDrawnPart(look.showsCopy),
                    kivDrawnPart(look.copyEnabled), kivDrawnPart(look.copyNote),
                    kivDrawnPart(look.showsComposer)};
    if (look.body == SessionDetailLook::Body::jobFacts && row)
        for (const ScheduledJobFact& fact : scheduledJobFacts(*row)) key << fact.label << fact.value;
    // Reads the detail without a check, as buildBody() does, so sessionDetailLook() may choose the
    // transcript body only when a detail is loaded. Turn text is part of the key: a turn whose
    // text grows gets the transcript built again.
    if (look.body == SessionDetailLook::Body::transcript)
        for (const ClaudeSessionTurn& turn : state.claudeSessionDetail.get()->turns)
            key << turn.id << turn.role << turn.text << turn.timestamp;
    return kivDrawnKey(key);
}

void SessionDetailPane::followFeed() {
    // isVisibleTo() asks whether the card would show if the pane did, so the feed is followed even
    // while the pane itself is hidden. It is false for the other bodies, where buildBody() has
    // hidden the card. Steps skipped then are not lost, because buildBody() sets the current feed
    // when it next builds a transcript.
    if (!activity_->isVisibleTo(this)) return;
    const std::optional<ClaudeSession> row = model_.sessionList().openClaudeRow.get();
    activity_->setFeed(model_.sessionStream().sessionFeed.get(), row ? row->queuedTurns : 0);
}

// Puts a new block at the given place in column_ and then points the slot at it. The slot is a
// reference to the member, null before the first render.
void SessionDetailPane::replace(QWidget*& slot, QWidget* made, int index) {
    kivSwapBlock(column_, slot, made, index, made == body_ ? 1 : 0);
    slot = made;
}

// Builds the blocks from top to bottom, so that on the first pass index 0 is filled before 1, and
// 1 before 2. The composer is shown or hidden but not rebuilt, which keeps its field and the text
// in it.
void SessionDetailPane::render() {
    QWidget* header = buildHeader();
    replace(header_, header, 0);
    // The new body must be built before the old one is swapped out. buildBody() first moves the
    // activity card back to the pane; if the old transcript were deleted with the card still
    // inside, Qt would delete the card as its child.
    QWidget* body = buildBody();
    // Called directly because replace() compares the new widget with body_, which still points to
    // the old body here, and would pass 0 as the last argument instead of 1.
    kivSwapBlock(column_, body_, body, 1, 1);
    body_ = body;
    QWidget* footer = buildFooter();
    replace(footer_, footer, 2);
    // Only showsComposer is read from this look, so loading, error and copy note get fixed values.
    // This holds as long as showsComposer depends on the row and the detail alone.
    const SessionDetailLook look = sessionDetailLook({model_.sessionList().openClaudeRow.get(),
                                                      model_.sessionDetail().claudeSessionDetail.get(), false,
                                                      std::nullopt, std::nullopt});
    composer_->setVisible(look.showsComposer);
    caution_->setPresented(model_.sessionChat().chatCautionPending.get());
}

// Returns a new block, not yet in column_, with the divider below the padded header so that the
// line spans the full width. As in render(), the fixed loading, error and note values must not
// affect the fields read here.
QWidget* SessionDetailPane::buildHeader() {
    const SessionDetailLook look = sessionDetailLook({model_.sessionList().openClaudeRow.get(),
                                                      model_.sessionDetail().claudeSessionDetail.get(), false,
                                                      std::nullopt, std::nullopt});
    auto* header = new QWidget(this);
    auto* column = new QVBoxLayout(header);
    column->setContentsMargins(24, 18, 24, 12);
    column->setSpacing(6);
    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(8);
    if (look.mark) {
        QFont markFont = KivType::mono(9, W::bold);
        markFont.setLetterSpacing(QFont::AbsoluteSpacing, 0.6);
        QColor wash = look.markTint;
        // The wash is a copy of the tint at 14 percent opacity. The tint itself is passed on
        // unchanged.
        wash.setAlphaF(0.14);
        titleRow->addWidget(new SessionsCapsule(*look.mark, markFont, sessionsFixedColor(look.markTint),
                                                sessionsFixedColor(wash), QMargins(7, 3, 7, 3), header),
                            0, Qt::AlignVCenter);
    }
    auto* title = new SessionsText(look.title, KivType::display(22, W::medium), sessionsPrimaryColor(), header);
    title->setCut(SessionsText::Cut::end);
    title->setSelectable();
    titleRow->addWidget(title, 1);
    column->addLayout(titleRow);
    auto* subtitle = new SessionsText(look.subtitle, KivType::body(12), sessionsSecondaryColor(), header);
    subtitle->setCut(SessionsText::Cut::end);
    column->addWidget(subtitle);
    if (look.cwd) {
        auto* cwd = new SessionsText(*look.cwd, KivType::mono(10.5), sessionsTertiaryColor(), header);
        cwd->setWraps(2);
        cwd->setSelectable();
        column->addWidget(cwd);
    }
    auto* wrap = new QWidget(this);
    auto* outer = new QVBoxLayout(wrap);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    // Adding the header to this layout moves it from the pane to the wrapper, so both go away
    // together when the block is replaced.
    outer->addWidget(header);
    outer->addWidget(sessionsDivider(wrap));
    return wrap;
}

// Returns the one block that fits the current look. Four cases return from inside the switch, and
// the transcript is built after it. The caller places the result in column_.
QWidget* SessionDetailPane::buildBody() {
    const SessionDetailState& state = model_.sessionDetail();
    const std::optional<ClaudeSession> row = model_.sessionList().openClaudeRow.get();
    const SessionDetailLook look = sessionDetailLook(
        {row, state.claudeSessionDetail.get(), state.claudeSessionDetailLoading.get(), state.claudeSessionDetailError.get(),
         model_.core().copyNote.get()});
    // The card lives on across redraws; only the transcript shows it.
    activity_->setParent(this);
    // Hiding the card explicitly keeps isVisibleTo() false, so followFeed() leaves it alone unless
    // the transcript branch below shows it again.
    activity_->hide();
    switch (look.body) {
    case SessionDetailLook::Body::jobFacts: {
        auto* holder = new QWidget(this);
        auto* column = new QVBoxLayout(holder);
        column->setContentsMargins(0, 0, 0, 0);
        // The row is dereferenced without a check, so the job facts body may be chosen only while
        // a row is open.
        column->addWidget(new ScheduledJobFactsView(*row, holder));
        column->addStretch(1);
        return holder;
    }
    case SessionDetailLook::Body::loading: return activityCenteredProgress(QStringLiteral("Loading session…"), this);
    case SessionDetailLook::Body::error: {
        auto* holder = new QWidget(this);
        auto* column = new QVBoxLayout(holder);
        column->setContentsMargins(24, 24, 24, 24);
        column->setSpacing(12);
        auto* text = new SessionsText(look.errorText, KivType::body(12), sessionsSecondaryColor(), holder);
        text->setWraps();
        column->addWidget(text);
        if (look.showsRetry) {
            auto* retry = new KivButton(QStringLiteral("Retry"), KivQuietButtonStyle{}, holder);
            connect(retry, &KivButton::clicked, this, [this] {
                // The row is read at the click, not when the button was drawn, so Retry loads the
                // session open at that moment and does nothing if there is none.
                if (const auto& open = model_.sessionList().openClaudeRow.get()) model_.sessionDetail().openClaudeSession(*open);
            });
            column->addWidget(retry, 0, Qt::AlignLeft);
        }
        column->addStretch(1);
        return holder;
    }
    // An empty widget still fills index 1, so the footer and the composer keep their places.
    case SessionDetailLook::Body::nothing: return new QWidget(this);
    case SessionDetailLook::Body::transcript: break;
    }
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(14);
    // The feed is set before the card is shown, which brings in any steps that passed while
    // another body was drawn.
    activity_->setFeed(model_.sessionStream().sessionFeed.get(), row ? row->queuedTurns : 0);
    column->addWidget(activity_);
    // The explicit hide() above stays in force after the card moves to a new parent, so adding it
    // to the layout is not enough to show it.
    activity_->show();
    if (look.truncatedNote) {
        auto* note = new SessionsText(*look.truncatedNote, KivType::body(11.5), sessionsSecondaryColor(), content);
        note->setWraps();
        column->addWidget(note);
    }
    if (look.showsNoProseNote)
        column->addWidget(new SessionsText(QStringLiteral("This session has no user or assistant prose stored."),
                                           KivType::body(13), sessionsSecondaryColor(), content));
    for (const ClaudeSessionTurn& turn : state.claudeSessionDetail.get()->turns)
        column->addWidget(new SessionTurnCard(turn, content));
    // Takes up the spare height, so a short transcript stays at the top rather than spreading its
    // cards apart.
    column->addStretch(1);
    return sessionsScroll(content, this);
}

// Unlike the header, this passes the real copy note, because the footer draws it. Loading and
// error are fixed, so the footer fields must not depend on them.
QWidget* SessionDetailPane::buildFooter() {
    const SessionDetailState& state = model_.sessionDetail();
    const SessionDetailLook look = sessionDetailLook({model_.sessionList().openClaudeRow.get(),
                                                      state.claudeSessionDetail.get(), false, std::nullopt,
                                                      model_.core().copyNote.get()});
    auto* footer = new QWidget(this);
    footer->setVisible(look.showsFooter);
    // A hidden, empty widget is returned rather than null, so slot 2 is filled and render() needs
    // no special case.
    if (!look.showsFooter) return footer;
    auto* column = new QVBoxLayout(footer);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(sessionsDivider(footer));
    auto* actions = new QHBoxLayout;
    actions->setContentsMargins(24, 12, 24, 12);
    actions->setSpacing(10);
    auto* open = new KivButton(QStringLiteral("Open in platform"), KivQuietButtonStyle{}, footer);
    connect(open, &KivButton::clicked, this, [this] {
        // The jump reports its own outcome, here in the window where the user clicked; the pane
        // itself shows none.
        if (const std::optional<ClaudeSession> row = model_.sessionList().openClaudeRow.get())
            model_.pet().jumps.openSessionInPlatform(*row, PetJumps::JumpOrigin::activityWindow);
    });
    actions->addWidget(open);
    // With copying on offer, the stretch sits between the buttons and the hint and pushes the hint
    // to the right edge. Otherwise a stretch alone keeps the open button at the left.
    if (look.showsCopy) {
        auto* copy = new KivButton(QStringLiteral("Copy session"), KivQuietButtonStyle{}, footer);
        copy->setEnabled(look.copyEnabled);
        connect(copy, &KivButton::clicked, this, [this] { model_.sessionDetail().copyClaudeSession(); });
        actions->addWidget(copy);
        actions->addStretch(1);
        actions->addWidget(new SessionsText(QStringLiteral("Kickstart brief for another agent. Not a Claude Code resume."),
                                            KivType::body(11), sessionsTertiaryColor(), footer));
    } else {
        actions->addStretch(1);
    }
    column->addLayout(actions);
    // The note is part of drawnKey(), so when it appears, changes or goes, the pane is rendered
    // again and this line follows.
    if (look.copyNote) {
        auto* note = new SessionsText(*look.copyNote, KivType::body(11), sessionsSecondaryColor(), footer);
        // The left margin of 24 lines the note up with the buttons. There is no top margin because
        // the row above already ends with 12.
        note->setContentsMargins(24, 0, 24, 10);
        column->addWidget(note);
    }
    return footer;
}
