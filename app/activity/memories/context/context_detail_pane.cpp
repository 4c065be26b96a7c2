// The open memory or thread.
#include "activity/memories/context/context_detail_pane.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QProgressBar>
#include <QScrollArea>
#include <QShortcut>
#include <QVBoxLayout>

#include "activity/activity_cells.h"
#include "activity/meetings/library/meeting_detail_pane.h"
#include "activity/memories/context/context_list_view.h"
#include "activity/sessions/sessions_widgets.h"
#include "controller/controller_model.h"
#include "controller/core/model_follower.h"
#include "design/buttons/kiv_button.h"
#include "design/layout/kiv_block_swap.h"
#include "design/look/kiv_palette.h"
#include "design/look/kiv_type.h"
#include "design/markdown_views/kiv_markdown_view.h"

namespace {

using W = KivType::Weight;

// Shows the model's open record and passes copying, revealing and closing back to the model. Each
// redraw reads the model into plain flags here, and contextDetailLook() turns those into what is
// visible. The header and error are lasting widgets that render() updates in place, while
// buildRecord() makes the record's block anew when the follower's key changes. Text selection and
// scroll position live in that block, so they last only until the next rebuild.
ContextDetailFacts contextDetailFacts(ControllerModel& model) {
    const ContextRecordsState& state = model.contextRecords();
    const std::optional<ContextRecord>& record = state.contextDetail.get();
    ContextDetailFacts facts;
    facts.kind = state.contextDetailKind.get();
    facts.hasRecord = record.has_value();
    facts.hasSubtitle = record && !record->subtitle.isEmpty();
    facts.hasBody = record && !record->body.isEmpty();
    facts.hasFilePath = record && record->filePath.has_value();
    facts.hasCopyNote = model.core().copyNote.get().has_value();
    facts.hasError = state.contextDetailError.get().has_value();
    facts.loading = state.contextDetailLoading.get();
    return facts;
}

// The body: the markdown at most 760 points wide, or the empty-body line, in a scroll area.
QWidget* contextDetailBody(const ContextRecord& record, bool empty, QWidget* parent) {
    // Has no parent yet; it is handed to sessionsScroll() once it is filled.
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    if (empty) {
        column->addWidget(new SessionsText(contextNoStoredBody, KivType::body(12), sessionsSecondaryColor(), content));
    } else {
        auto* markdown = new KivMarkdownView(record.body, true, 12, content);
        markdown->setObjectName(QStringLiteral("contextDetailBody"));
        markdown->setMaximumWidth(760);
        column->addWidget(markdown, 0, Qt::AlignLeft);
    }
    // Takes up the spare height, so a short body stays at the top.
    column->addStretch(1);
    QScrollArea* scroll = sessionsScroll(content, parent);
    scroll->setObjectName(QStringLiteral("contextDetailScroll"));
    return scroll;
}

}  // namespace

ContextDetailPane::ContextDetailPane(ControllerModel& model, bool showsBackButton, QWidget* parent)
    : QWidget(parent), model_(model) {
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(16, 16, 16, 16);
    column_->setSpacing(10);
    auto* header = new QHBoxLayout;
    back_ = new KivButton(QString(), KivTextButtonStyle{}, this);
    back_->setSymbol(QStringLiteral("chevron.left"));
    // Set once here; render() changes only the button's text and never its visibility.
    back_->setVisible(showsBackButton);
    connect(back_, &KivButton::clicked, this, [this] { model_.contextRecords().closeContextDetail(); });
    header->addWidget(back_);
    header->addStretch(1);
    spinner_ = activityBusyBar(48, 6, this);
    header->addWidget(spinner_);
    column_->addLayout(header);
    error_ = new SessionsText(QString(), contextSystemFont(10),
                              [](const QWidget* widget) { return KivPalette::amber.resolved(widget); }, this);
    error_->setObjectName(QStringLiteral("contextDetailError"));
    error_->setWraps();
    column_->addWidget(error_);
    // Without a record the header and the error keep to the top.
    column_->addStretch(0);
    // Takes the key from the focused selection only when there is none.
    copyShortcut_ = new QShortcut(QKeySequence::Copy, this);
    // Limits the shortcut to times when the focus is on the pane or a widget inside it, so the
    // copy key keeps its usual meaning elsewhere in the window.
    copyShortcut_->setContext(Qt::WidgetWithChildrenShortcut);
    connect(copyShortcut_, &QShortcut::activated, this, [this] { copyFromKeyboard(); });
    // The back title, spinner and error update in place; the record is built again only when what
    // it draws changed.
    new ModelFollower(
        this, {&model.contextRecords(), &model.core()},
        [this] {
            // The copy note enters the key only while the look shows it. A note that is not drawn
            // here therefore counts as absent, and its coming or going does not rebuild the record
            // and drop the user's selection.
            const ContextDetailLook look = contextDetailLook(contextDetailFacts(model_));
            return std::make_tuple(look, model_.contextRecords().contextDetail.get(),
                                   look.showsCopyNote ? model_.core().copyNote.get() : std::nullopt);
        },
        [this] {
            // buildRecord() runs before the swap, while record_ still names the block to be
            // replaced; record_ is moved on only after it.
            QWidget* made = buildRecord(contextDetailLook(contextDetailFacts(model_)));
            kivSwapBlock(column_, record_, made, 1, 1);
            record_ = made;
        });
    new ModelFollower(this, {&model.contextRecords(), &model.core()}, [this] { render(); });
    render();
}

// Touches only the widgets that live as long as the pane, so it can run on every model change
// without disturbing the record.
void ContextDetailPane::render() {
    const ContextDetailLook look = contextDetailLook(contextDetailFacts(model_));
    const ContextRecordsState& state = model_.contextRecords();
    back_->setText(look.backTitle);
    spinner_->setVisible(state.contextDetailLoading.get());
    error_->setText(state.contextDetailError.get().value_or(QString()));
    error_->setVisible(look.showsError);
    // With no record shown the shortcut is off, so the pane does not take the copy key for
    // nothing.
    copyShortcut_->setEnabled(look.showsRecord);
}

// Builds the whole record block from the look and the model's record. Without a record it still
// returns a widget, hidden and empty, so the swap has something to put in place.
QWidget* ContextDetailPane::buildRecord(const ContextDetailLook& look) {
    auto* holder = new QWidget(this);
    holder->setObjectName(QStringLiteral("contextDetailRecord"));
    // The old buttons belong to the block about to be replaced. Clearing both pointers first means
    // the accessors give null, not a stale button, when this build makes none.
    copy_ = nullptr;
    reveal_ = nullptr;
    const std::optional<ContextRecord>& record = model_.contextRecords().contextDetail.get();
    // The record is tested as well as the flag because everything below dereferences it.
    if (!look.showsRecord || !record) {
        holder->setVisible(false);
        return holder;
    }
    auto* column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    auto* title = new SessionsText(record->title, KivType::display(18, W::medium), sessionsPrimaryColor(), holder);
    title->setObjectName(QStringLiteral("contextDetailTitle"));
    title->setWraps();
    column->addWidget(title);
    if (look.showsSubtitle) {
        auto* subtitle = new SessionsText(record->subtitle, KivType::body(11), sessionsSecondaryColor(), holder);
        subtitle->setObjectName(QStringLiteral("contextDetailSubtitle"));
        subtitle->setWraps();
        column->addWidget(subtitle);
    }
    auto* id = new SessionsText(record->id, KivType::mono(9.5), sessionsTertiaryColor(), holder);
    id->setObjectName(QStringLiteral("contextDetailID"));
    id->setSelectable();
    column->addWidget(id);
    // The stretch of 1 gives the body all the spare height, so a long text scrolls while the title
    // and the buttons stay in view.
    column->addWidget(contextDetailBody(*record, look.showsEmptyBody, holder), 1);

    auto* actions = new QHBoxLayout;
    actions->setSpacing(8);
    copy_ = new KivButton(QStringLiteral("Copy as context"), KivPrimaryButtonStyle{}, holder);
    connect(copy_, &KivButton::clicked, this, [this] {
        // The record is read at the time of the click and copied, so the call works on its own
        // value even if the model's open record changes meanwhile.
        if (const std::optional<ContextRecord> shown = model_.contextRecords().contextDetail.get())
            model_.contextRecords().copyContextRecord(*shown);
    });
    actions->addWidget(copy_);
    if (look.showsReveal) {
        reveal_ = new KivButton(QStringLiteral("Reveal in File Manager"), KivQuietButtonStyle{}, holder);
        connect(reveal_, &KivButton::clicked, this, [this] {
            if (const std::optional<ContextRecord> shown = model_.contextRecords().contextDetail.get())
                model_.contextRecords().revealContextRecord(*shown);
        });
        actions->addWidget(reveal_);
    }
    actions->addStretch(1);
    column->addLayout(actions);
    if (look.showsCopyNote) {
        // The dereference needs showsCopyNote to be set only when a note exists; the file path
        // below depends on showsFilePath in the same way.
        auto* note = new SessionsText(*model_.core().copyNote.get(), contextSystemFont(10), sessionsSecondaryColor(),
                                      holder);
        note->setObjectName(QStringLiteral("contextDetailCopyNote"));
        column->addWidget(note);
    }
    if (look.showsFilePath) {
        auto* path = new SessionsText(*record->filePath, KivType::mono(9), sessionsTertiaryColor(), holder);
        path->setObjectName(QStringLiteral("contextDetailPath"));
        // Cutting in the middle keeps both the start of the path and the file name readable in a
        // narrow pane.
        path->setCut(SessionsText::Cut::middle);
        path->setSelectable();
        column->addWidget(path);
    }
    return holder;
}

// Chooses between two things to copy: text selected inside the pane goes first, and otherwise the
// whole record is copied, as with "Copy as context".
void ContextDetailPane::copyFromKeyboard() {
    QWidget* focus = QApplication::focusWidget();
    // isAncestorOf() is false for a null focus widget and for one outside the pane, so neither is
    // asked for a selection. With three words selected in the body, only those three reach the
    // clipboard.
    if (const std::optional<QString> selection = isAncestorOf(focus) ? meetingFocusedSelection(focus) : std::nullopt) {
        // The pane's shortcut took the key from the selected text, so it copies it in its place.
        model_.clipboard().setPlainText(*selection);
        return;
    }
    if (const std::optional<ContextRecord> shown = model_.contextRecords().contextDetail.get())
        model_.contextRecords().copyContextRecord(*shown);
}
