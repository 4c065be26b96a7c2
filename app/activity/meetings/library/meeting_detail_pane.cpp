/*
 * Draws the open library meeting as three stacked blocks, header, body and footer, and rebuilds a
 * block when the values it was drawn from change. Each model change leads to render(), which
 * collects plain facts from the model, turns them into a look through meetingDetailLook and
 * compares that with the look on screen. Each builder first resets the button or label pointers
 * that belong to its old block, so the accessors follow what is shown. Button handlers read the
 * open row and the host's callbacks when clicked, not when built. The copy shortcut shares the
 * clipboard path with the action bar but gives way to selected text.
 */
#include "activity/meetings/library/meeting_detail_pane.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextDocumentFragment>
#include <QTextEdit>
#include <QPainter>
#include <QShortcut>
#include <QVBoxLayout>

#include "activity/activity_cells.h"
#include "activity/meetings/library/meeting_status_pills.h"
#include "activity/sessions/sessions_widgets.h"
#include "controller/controller_model.h"
#include "controller/core/model_follower.h"
#include "design/buttons/kiv_button.h"
#include "design/buttons/kiv_new_pill.h"
#include "design/layout/kiv_block_swap.h"
#include "design/look/kiv_palette.h"
#include "design/look/kiv_type.h"
#include "design/markdown_views/kiv_markdown_text.h"
#include "design/markdown_views/kiv_markdown_view.h"

namespace {

using DetailWeight = KivType::Weight;
using DetailCopyKind = LibraryDetailState::LibraryCopyKind;

// Gathers everything the look depends on in one place, so the rules can work without the model.
// The review inbox is asked only for a row that has a session id; otherwise inboxNew stays false
// and voiceTag stays absent.
MeetingDetailFacts meetingDetailFacts(ControllerModel& model) {
    const LibraryDetailState& state = model.libraryMeetingDetail();
    MeetingDetailFacts facts;
    facts.row = state.openLibraryRow.get();
    facts.detail = state.libraryDetail.get();
    facts.loading = state.libraryDetailLoading.get();
    facts.error = state.libraryDetailError.get();
    facts.canReveal = state.canRevealLibraryMeeting();
    facts.copyNote = model.core().copyNote.get();
    facts.clock = model.appearance().clockStyle.get();
    if (facts.row && !facts.row->sessionId.isEmpty()) {
        facts.inboxNew = model.reviewInbox().isInboxNew(facts.row->sessionId);
        facts.voiceTag = model.reviewInbox().voiceTag(facts.row->sessionId);
    }
    return facts;
}

// The parts of the look each block is drawn from: a block is built again only when its own part
// changed, so a status refresh leaves the scrolled text and its selection alone.
bool sameMeetingDetailBody(const MeetingDetailLook& one, const MeetingDetailLook& other) {
    // Title, actions and copy note are left out on purpose: when a copy sets copyNote, the footer
    // is rebuilt and the body stays. A look field newly used by buildBody or buildText must be
    // added here too, or its changes won't reach the screen.
    return one.content == other.content && one.errorText == other.errorText && one.showsRetry == other.showsRetry &&
           one.document == other.document && one.blocks == other.blocks && one.showsEmptyNote == other.showsEmptyNote;
}

// Content is compared because the footer is a hidden placeholder in every state but detail, so
// entering or leaving that state must rebuild it even when the actions are equal.
bool sameMeetingDetailFooter(const MeetingDetailLook& one, const MeetingDetailLook& other) {
    return one.content == other.content && one.actions == other.actions && one.copyNote == other.copyNote;
}

// Caption and text share one holder so they stay 6 pixels apart, while buildText spaces the blocks
// themselves by 16.
QWidget* meetingDetailLabeled(const MeetingDetailBlock& block, QWidget* parent) {
    auto* holder = new QWidget(parent);
    auto* column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    auto* caption = new SessionsText(block.caption, KivType::mono(10, DetailWeight::semibold), sessionsSecondaryColor(),
                                     holder);
    caption->setLetterSpacing(0.8);
    column->addWidget(caption);
    column->addWidget(new KivMarkdownView(block.value, false, 12.5, holder));
    return holder;
}

}  // namespace

// Tries each kind of text widget in turn; one that matches but has nothing selected falls through
// to the end. A null focus fails every cast and also gives an absent result.
std::optional<QString> meetingFocusedSelection(const QWidget* focus) {
    if (const auto* label = qobject_cast<const QLabel*>(focus); label && label->hasSelectedText())
        return label->selectedText();
    if (const auto* markdown = qobject_cast<const KivMarkdownText*>(focus); markdown && !markdown->selectedText().isEmpty())
        return markdown->selectedText();
    if (const auto* line = qobject_cast<const QLineEdit*>(focus); line && line->hasSelectedText())
        return line->selectedText();
    // Going through the selection fragment gives ordinary newlines. The cursor's own
    // selectedText() would mark paragraph breaks with the Unicode separator U+2029, which pastes
    // badly elsewhere.
    if (const auto* text = qobject_cast<const QTextEdit*>(focus); text && text->textCursor().hasSelection())
        return text->textCursor().selection().toPlainText();
    if (const auto* plain = qobject_cast<const QPlainTextEdit*>(focus); plain && plain->textCursor().hasSelection())
        return plain->textCursor().selection().toPlainText();
    return std::nullopt;
}

// The shortcut has to exist before the first render(), which switches it on or off. Its context
// limits it to times when the focus is in this pane or one of its children, so the copy key keeps
// its normal meaning in the rest of the window.
MeetingDetailPane::MeetingDetailPane(ControllerModel& model, QWidget* parent) : QWidget(parent), model_(model) {
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(0);
    copyShortcut_ = new QShortcut(QKeySequence::Copy, this);
    copyShortcut_->setContext(Qt::WidgetWithChildrenShortcut);
    connect(copyShortcut_, &QShortcut::activated, this, [this] { copyFromKeyboard(); });
    new ModelFollower(this,
                      {&model.libraryMeetingDetail(), &model.core(), &model.reviewInbox(), &model.appearance()},
                      [this] { render(); });
    render();
}

// Needs no render, because the Review voices button looks the handler up at the moment of the
// click.
void MeetingDetailPane::setOnReviewVoices(std::function<void(const QString&)> handler) {
    onReviewVoices_ = std::move(handler);
}

void MeetingDetailPane::setOnOpenSource(SourceHandler handler) { onOpenSource_ = std::move(handler); }

// Unlike the two handlers, the factory is used while the header is being built, so setting it has
// to force a new header. A null header_ makes render() build one even though the row and titles
// are unchanged. Between the delete and that rebuild, title_ and mergedActions_ point at destroyed
// widgets, so nothing may read them there.
void MeetingDetailPane::setMergedRecordActions(MergedRecordActionsFactory factory) {
    mergedRecordActions_ = std::move(factory);
    // The header is built again with the actions in place.
    delete header_;
    header_ = nullptr;
    render();
}

// Compares the new look with shown_ block by block. On the first call all three slots are null, so
// the blocks are built in order and land at positions 0, 1 and 2. The subtitle is compared apart
// from the row because it also depends on the clock style, which can change while the row stays
// the same.
void MeetingDetailPane::render() {
    const MeetingDetailLook look = meetingDetailLook(meetingDetailFacts(model_));
    const std::optional<LibraryMeeting> row = model_.libraryMeetingDetail().openLibraryRow.get();
    // The header follows the row itself too: the merged-record actions are built for one row.
    if (!header_ || row != shownRow_ || look.title != shown_.title || look.subtitle != shown_.subtitle)
        replaceBlock(header_, buildHeader(look), 0, 0);
    if (!body_ || !sameMeetingDetailBody(look, shown_)) replaceBlock(body_, buildBody(look), 1, 1);
    if (!footer_ || !sameMeetingDetailFooter(look, shown_)) replaceBlock(footer_, buildFooter(look), 2, 0);
    // Stored only after the comparisons above, which need the previous values. Storing them
    // earlier would make every block look unchanged.
    shownRow_ = row;
    shown_ = look;
    copyShortcut_->setEnabled(look.copyShortcutActive);
}

// The slot is a reference to header_, body_ or footer_, so the last assignment updates the member
// itself. The swap needs the old pointer and must come first. Only the body is given a stretch, so
// it takes the spare height.
void MeetingDetailPane::replaceBlock(QWidget*& slot, QWidget* made, int index, int stretch) {
    kivSwapBlock(column_, slot, made, index, stretch);
    slot = made;
}

// Returns a hidden, empty widget when there is no header to show, never null. This keeps the body
// and footer at their fixed positions in the column and stops render() from seeing a missing
// header and building it again each time.
QWidget* MeetingDetailPane::buildHeader(const MeetingDetailLook& look) {
    auto* wrap = new QWidget(this);
    title_ = nullptr;
    mergedActions_ = nullptr;
    if (!look.showsHeader) {
        wrap->setVisible(false);
        return wrap;
    }
    auto* outer = new QVBoxLayout(wrap);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto* header = new QWidget(wrap);
    auto* column = new QVBoxLayout(header);
    column->setContentsMargins(24, 18, 24, 12);
    column->setSpacing(6);
    title_ = new SessionsText(look.title, KivType::display(22, DetailWeight::medium), sessionsPrimaryColor(), header);
    title_->setWraps();
    title_->setSelectable();
    column->addWidget(title_);
    auto* subtitle = new SessionsText(look.subtitle, KivType::body(12), sessionsSecondaryColor(), header);
    subtitle->setWraps();
    column->addWidget(subtitle);
    const std::optional<LibraryMeeting>& row = model_.libraryMeetingDetail().openLibraryRow.get();
    // The actions need three things: a record kind that carries them, a factory and an open row.
    // The factory may still return null, in which case the header ends at the subtitle and
    // mergedActions_ stays null.
    if (look.showsMergedRecordActions && mergedRecordActions_ && row) {
        // Reads the handler when a source is picked, so a handler set later still applies.
        const SourceHandler open = [this](const LibraryMeetingSource& source) {
            if (onOpenSource_) onOpenSource_(source);
        };
        if (QWidget* actions = mergedRecordActions_(model_, *row, open, header)) {
            column->addSpacing(4);
            column->addWidget(actions);
            mergedActions_ = actions;
        }
    }
    outer->addWidget(header);
    outer->addWidget(sessionsDivider(wrap));
    return wrap;
}

// Each state returns its own widget, except detail, which leaves the switch for buildText. retry_
// is cleared first because its button belonged to the body being replaced, and button() reads it.
QWidget* MeetingDetailPane::buildBody(const MeetingDetailLook& look) {
    retry_ = nullptr;
    switch (look.content) {
    case MeetingDetailLook::Content::loading: return activityCenteredProgress(meetingDetailLoadingCaption, this);
    case MeetingDetailLook::Content::error: {
        auto* holder = new QWidget(this);
        auto* column = new QVBoxLayout(holder);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        auto* text = new SessionsText(look.errorText, KivType::body(12), sessionsSecondaryColor(), holder);
        text->setWraps();
        text->setContentsMargins(24, 24, 24, 24);
        column->addWidget(text);
        if (look.showsRetry) {
            auto* retry = new KivButton(QStringLiteral("Retry"), KivQuietButtonStyle{}, holder);
            connect(retry, &QAbstractButton::clicked, this, [this] {
                // Reads the row on the click, so it reopens whatever is open then, and does
                // nothing if the row has gone.
                if (const std::optional<LibraryMeeting> row = model_.libraryMeetingDetail().openLibraryRow.get())
                    model_.libraryMeetingDetail().openLibraryMeeting(*row);
            });
            retry_ = retry;
            auto* row = new QHBoxLayout;
            row->setContentsMargins(24, 0, 24, 0);
            row->addWidget(retry);
            row->addStretch(1);
            column->addLayout(row);
        }
        column->addStretch(1);
        return holder;
    }
    // An empty widget still fills the body's slot, so its stretch keeps holding the space.
    case MeetingDetailLook::Content::nothing: return new QWidget(this);
    case MeetingDetailLook::Content::detail: break;
    }
    return buildText(look);
}

// The look carries either a document or captioned blocks, so just one of the two steps below adds
// text. The empty note can follow an attendees block, since attendees don't count as stored text.
QWidget* MeetingDetailPane::buildText(const MeetingDetailLook& look) {
    // The text column stops at 760 wide and keeps to the leading edge of a wide window.
    auto* page = new QWidget;
    auto* pageRow = new QHBoxLayout(page);
    pageRow->setContentsMargins(0, 0, 0, 0);
    auto* text = new QWidget(page);
    text->setMaximumWidth(760);
    auto* stack = new QVBoxLayout(text);
    stack->setContentsMargins(24, 24, 24, 24);
    stack->setSpacing(16);
    if (look.document) stack->addWidget(new KivMarkdownView(*look.document, true, 12.5, text));
    for (const MeetingDetailBlock& block : look.blocks) stack->addWidget(meetingDetailLabeled(block, text));
    if (look.showsEmptyNote) {
        auto* note = new SessionsText(meetingDetailEmptyNote, KivType::body(12.5), sessionsSecondaryColor(), text);
        note->setWraps();
        stack->addWidget(note);
    }
    stack->addStretch(1);
    // The text takes the width first, up to its maximum, and the spacer gets the rest: a page 1000
    // wide gives 760 to the text and 240 to the empty space on its trailing side.
    pageRow->addWidget(text, 1);
    pageRow->addStretch(0);
    return sessionsScroll(page, this);
}

// Clears buttons_ before anything else, so outside the detail state button() finds no action from
// an earlier meeting. The hidden placeholder keeps footer_ set, as in buildHeader.
QWidget* MeetingDetailPane::buildFooter(const MeetingDetailLook& look) {
    buttons_.clear();
    auto* footer = new QWidget(this);
    if (look.content != MeetingDetailLook::Content::detail) {
        footer->setVisible(false);
        return footer;
    }
    auto* column = new QVBoxLayout(footer);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(sessionsDivider(footer));
    column->addWidget(buildActionBar(look, footer));
    if (look.copyNote) {
        auto* note = new SessionsText(*look.copyNote, KivType::body(11), sessionsSecondaryColor(), footer);
        note->setContentsMargins(24, 0, 24, 10);
        column->addWidget(note);
    }
    return footer;
}

// Copy and reveal actions stand at the leading edge and the voice review at the trailing edge,
// with a stretch between them. Copy buttons without text to copy are disabled but stay in place,
// while reveal and voice review are left out when they don't apply.
QWidget* MeetingDetailPane::buildActionBar(const MeetingDetailLook& look, QWidget* parent) {
    auto* bar = new QWidget(parent);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(24, 12, 24, 12);
    row->setSpacing(8);
    const MeetingDetailActionBar& actions = look.actions;
    // Every action goes through this helper because it also records the button in buttons_, which
    // is where button() looks. One added straight to the row could not be found by its title.
    const auto add = [this, bar, row](const QString& title, KivButtonStyle style, bool enabled,
                                      std::function<void()> action) {
        auto* button = new KivButton(title, style, bar);
        button->setEnabled(enabled);
        connect(button, &QAbstractButton::clicked, this, std::move(action));
        row->addWidget(button);
        buttons_.append(button);
        return button;
    };
    // The handlers hold this by reference, so the model's detail state has to outlive the buttons,
    // just as the model has to outlive the pane.
    LibraryDetailState& state = model_.libraryMeetingDetail();
    // The copy key reaches this button through the pane's shortcut, which yields to a selection.
    add(QStringLiteral("Copy as context"), KivPrimaryButtonStyle{}, true,
        [&state] { state.copyLibraryMeeting(DetailCopyKind::context); });
    add(QStringLiteral("Copy summary"), KivQuietButtonStyle{}, actions.copySummaryEnabled,
        [&state] { state.copyLibraryMeeting(DetailCopyKind::summary); });
    add(QStringLiteral("Copy transcript"), KivQuietButtonStyle{}, actions.copyTranscriptEnabled,
        [&state] { state.copyLibraryMeeting(DetailCopyKind::transcript); });
    if (actions.showsReveal) add(meetingDetailRevealTitle, KivQuietButtonStyle{}, true, [&state] {
        state.revealLibraryMeeting();
    });
    row->addStretch(1);
    if (actions.showsVoiceReview) {
        const KivQuietButtonStyle tone{actions.voiceReviewNew ? KivQuietButtonStyle::Tone::featured
                                                              : KivQuietButtonStyle::Tone::standard};
        // The row is read again on the click, so the handler gets the session that is open at that
        // moment. With no row or no handler set, the click does nothing.
        add(QStringLiteral("Review voices"), tone, true, [this] {
            const std::optional<LibraryMeeting> open = model_.libraryMeetingDetail().openLibraryRow.get();
            if (open && onReviewVoices_) onReviewVoices_(open->sessionId);
        });
        // The design's buttons draw a text label only, so the NEW mark stands right after it.
        if (actions.voiceReviewNew) row->addWidget(new KivNewPill(bar), 0, Qt::AlignVCenter);
        row->addWidget(new MeetingStatusPills(false, actions.voiceTag, bar), 0, Qt::AlignVCenter);
    }
    return bar;
}

// Matches on the visible text, so a changed title must change in callers too. Retry exists only in
// the error state and the action buttons only in the detail state, so the two searches don't
// compete.
KivButton* MeetingDetailPane::button(const QString& title) const {
    if (retry_ && retry_->text() == title) return retry_;
    for (KivButton* candidate : buttons_)
        if (candidate->text() == title) return candidate;
    return nullptr;
}

// A selection counts only when the focused widget lies inside this pane. With no focus, or no
// selected text, the key does the same as the Copy as context button. Outside the detail state the
// shortcut is disabled, so this isn't reached and the key goes to the focused widget.
void MeetingDetailPane::copyFromKeyboard() {
    QWidget* focus = QApplication::focusWidget();
    const std::optional<QString> selection = isAncestorOf(focus) ? meetingFocusedSelection(focus) : std::nullopt;
    if (selection) {
        // The pane's shortcut took the key from the selected text, so it copies it in its place.
        model_.clipboard().setPlainText(*selection);
        return;
    }
    model_.libraryMeetingDetail().copyLibraryMeeting(DetailCopyKind::context);
}

void MeetingDetailPane::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), KivPalette::panel.resolved(this));
}
