// The session chat composer and its queued follow-ups.
#include "activity/sessions/session_chat_composer.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QProgressBar>
#include <QScrollBar>
#include <QTextBlock>
#include <QVBoxLayout>

#include "activity/activity_cells.h"
#include "activity/sessions/session_detail_rules.h"
#include "activity/sessions/sessions_widgets.h"
#include "controller/controller_model.h"
#include "models/status/activity_section.h"
#include "design/buttons/kiv_button.h"
#include "design/look/kiv_icon_registry.h"
#include "design/look/kiv_type.h"

namespace {

using W = KivType::Weight;

// A rounded box in a colour that follows the appearance.
class ComposerBox : public QWidget {
public:
    // Shows the open session's chat lines, message field and queued follow-ups, and passes typing
    // and clicks to the chat model. A change in the chat or the session list runs render(), which
    // collects the facts, lets sessionComposerLook decide what is shown, and rebuilds the blocks
    // above and below the field. The field and Send are built once and only updated, so typing
    // survives a redraw. Text travels from the field through draftEdited() into chatDraft and back
    // through render(), with syncing_ keeping the second leg from starting the first again.
    ComposerBox(SessionsTextColor fill, double radius, QWidget* parent)
        : QWidget(parent), fill_(std::move(fill)), radius_(radius) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        // The colour is asked for at each paint, so a fill that depends on the appearance is right
        // after the next repaint without rebuilding the box.
        painter.setBrush(fill_(this));
        painter.drawRoundedRect(QRectF(rect()), radius_, radius_);
    }

private:
    SessionsTextColor fill_;
    double radius_;
};

QColor composerSessionsWash(double opacity) {
    return activitySectionColor(ActivitySection::sessions, opacity);
}

// The platform's orange, as a fixed colour.
QColor composerOrange(double opacity) { return QColor::fromRgbF(1.0f, 0.584f, 0.0f, float(opacity)); }

QWidget* composerProgressLine(const QString& text, QWidget* parent) {
    auto* line = new QWidget(parent);
    auto* row = new QHBoxLayout(line);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    row->addWidget(activityBusyBar(28, 6, line), 0, Qt::AlignVCenter);
    row->addWidget(new SessionsText(text, KivType::body(11), sessionsSecondaryColor(), line), 1);
    return line;
}

KivButton* composerButton(const QString& title, QWidget* parent) {
    auto* button = new KivButton(title, KivQuietButtonStyle{}, parent);
    // The object name is the title given at creation, so a button can be found by its words.
    button->setObjectName(title);
    return button;
}

// Status messages become plain small text without a bubble. Of the others, the user's sit at the
// right in the section's tint and the rest at the left in the card colour.
QWidget* composerChatLine(const SessionChatMessage& message, QWidget* parent) {
    if (message.role == SessionChatMessage::Role::status) {
        auto* text = new SessionsText(message.text, KivType::body(11), sessionsSecondaryColor(), parent);
        text->setWraps();
        return text;
    }
    const bool user = message.role == SessionChatMessage::Role::user;
    auto* line = new QWidget(parent);
    auto* row = new QHBoxLayout(line);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    auto* bubble = new ComposerBox(user ? sessionsFixedColor(composerSessionsWash(0.12))
                                        : SessionsTextColor([](const QWidget* w) { return KivPalette::card.resolved(w); }),
                                   11, line);
    auto* inside = new QVBoxLayout(bubble);
    inside->setContentsMargins(10, 10, 10, 10);
    auto* text = new SessionsText(message.text, KivType::body(12.5), sessionsPrimaryColor(), bubble);
    text->setWraps();
    text->setSelectable();
    inside->addWidget(text);
    // The fixed 60 pixels keep a gap on the side away from the bubble even when a long text uses
    // up the stretch, so the two sides stay distinguishable.
    if (user) row->addSpacing(60);
    if (user) row->addStretch(1);
    row->addWidget(bubble, 0);
    if (!user) row->addStretch(1);
    if (!user) row->addSpacing(60);
    return line;
}

}  // namespace

SessionComposerField::SessionComposerField(QWidget* parent) : QPlainTextEdit(parent) {
    setPlaceholderText(QStringLiteral("Continue this session…"));
    setAccessibleName(QStringLiteral("Message"));
    setFont(KivType::body(12.5));
    // Tab moves the focus on instead of typing a tab, so the keyboard can leave the field.
    setTabChangesFocus(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The height follows the text from here on; the direct call below sets it for the empty field,
    // for which no change signal has come.
    connect(this, &QPlainTextEdit::textChanged, this, &SessionComposerField::fitHeight);
    fitHeight();
}

// Counts lines as wrapped on screen, not just paragraphs: one paragraph wrapped into three lines
// plus a short one gives 4. A block not laid out yet can report zero lines and counts as one. The
// result stays within 1 to 6, so 9 lines also give 6.
int SessionComposerField::visibleLines() const {
    int lines = 0;
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next())
        lines += std::max(1, block.layout() ? block.layout()->lineCount() : 1);
    return std::clamp(lines, 1, 6);
}

QSize SessionComposerField::sizeHint() const {
    // The frame and the document margin each count twice, for top and bottom. Four lines at a
    // spacing of 16 thus need 64 pixels plus this sum plus 2.
    const int frame = 2 * frameWidth() + int(document()->documentMargin() * 2);
    return {200, visibleLines() * fontMetrics().lineSpacing() + frame + 2};
}

void SessionComposerField::fitHeight() {
    setFixedHeight(sizeHint().height());
    // Because the count stops at 6, this holds for six lines and for more; from there the field no
    // longer grows and scrolls instead. Below that the bar stays off, so it cannot take width from
    // the text.
    setVerticalScrollBarPolicy(visibleLines() >= 6 ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
}

void SessionComposerField::keyPressEvent(QKeyEvent* event) {
    const bool returnKey = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Alt is tested before the sending case, so Alt+Return adds a line, with or without Shift.
    // Handling it here keeps it from reaching the test below, which would send.
    if (returnKey && (event->modifiers() & Qt::AltModifier)) {
        insertPlainText(QStringLiteral("\n"));
        return;
    }
    // Return or the keypad's Enter sends. With Shift it falls through to the base class, which
    // inserts a line break.
    if (returnKey && !(event->modifiers() & Qt::ShiftModifier)) {
        emit submitted();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

SessionChatComposer::SessionChatComposer(ControllerModel& model, QWidget* parent) : QWidget(parent), model_(model) {
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(0);
    divider_ = sessionsDivider(this);
    // The column holds the divider, then the body; render() appends the gate text after them. Body
    // and gate are not shown together, so either one sits right below the divider.
    column_->addWidget(divider_);
    body_ = new QWidget(this);
    bodyColumn_ = new QVBoxLayout(body_);
    bodyColumn_->setContentsMargins(24, 12, 24, 12);
    bodyColumn_->setSpacing(8);
    inputRow_ = new QWidget(body_);
    auto* input = new QHBoxLayout(inputRow_);
    input->setContentsMargins(0, 0, 0, 0);
    input->setSpacing(8);
    field_ = new SessionComposerField(inputRow_);
    // Aligning both to the bottom keeps Send level with the last line while the field grows
    // upward.
    input->addWidget(field_, 1, Qt::AlignBottom);
    send_ = composerButton(QStringLiteral("Send"), inputRow_);
    send_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Return));
    input->addWidget(send_, 0, Qt::AlignBottom);
    bodyColumn_->addWidget(inputRow_);
    column_->addWidget(body_);

    connect(field_, &QPlainTextEdit::textChanged, this, &SessionChatComposer::draftEdited);
    // Sending passes no text: the model works from its own draft, which draftEdited() has kept
    // equal to the field. Return and the button take the same path.
    connect(field_, &SessionComposerField::submitted, this, [this] { model_.sessionChat().sendChatMessage(); });
    connect(send_, &KivButton::clicked, this, [this] { model_.sessionChat().sendChatMessage(); });
    connect(&model.sessionChat(), &ModelState::changed, this, &SessionChatComposer::render);
    connect(&model.sessionList(), &ModelState::changed, this, &SessionChatComposer::render);
    // The first draw comes last because it needs the field, Send and both columns in place.
    render();
}

void SessionChatComposer::draftEdited() {
    // While render() is writing the model's draft into the field, the change did not come from the
    // user and must not be stored again.
    if (syncing_) return;
    model_.sessionChat().chatDraft.set(field_->toPlainText());
}

// Runs on every change of either model, so it has to give the same picture when nothing relevant
// changed. It reads the facts first, settles visibility and the gate, syncs the field, and then
// replaces the two blocks around it.
void SessionChatComposer::render() {
    const SessionChatState& chat = model_.sessionChat();
    SessionComposerFacts facts;
    facts.row = model_.sessionList().openClaudeRow.get();
    // The gate is a question about a particular row, so without an open one it is not asked.
    if (facts.row) facts.gate = chat.sessionChatGateMessage(*facts.row);
    facts.messages = chat.chatMessages.get();
    facts.polling = chat.chatPolling.get();
    facts.forking = chat.chatForking.get();
    facts.sending = chat.chatSending.get();
    facts.parkHint = chat.chatParkHint.get();
    facts.refusal = chat.chatRefusal.get();
    facts.supplement = chat.chatSupplement.get();
    facts.changedRevision = chat.chatChangedRevision.get();
    facts.retryAvailable = chat.chatRetryAvailable.get();
    facts.forkAvailable = chat.chatForkAvailable.get();
    facts.forkPrompt = chat.chatForkPrompt();
    facts.draft = chat.chatDraft.get();
    facts.editing = chat.chatEditingTurn.get().has_value();
    facts.verdict = chat.chatVerdict.get();
    facts.queueListed = !chat.chatQueuedTurns.get().isEmpty();
    const SessionComposerLook look = sessionComposerLook(facts);

    setVisible(look.shown);
    // The old gate text is dropped on every pass, whether or not a new one follows, so a lifted
    // gate leaves nothing behind.
    if (gate_) {
        gate_->hide();
        gate_->deleteLater();
        gate_ = nullptr;
    }
    body_->setVisible(look.shown && !look.gate);
    if (look.gate) {
        auto* gate = new SessionsText(*look.gate, KivType::body(11.5), sessionsSecondaryColor(), this);
        gate->setWraps();
        gate->setContentsMargins(24, 10, 24, 10);
        column_->addWidget(gate);
        gate_ = gate;
    }
    // Hidden or gated, the body is not visible, so its blocks stay as they were and are rebuilt on
    // the first pass that shows it again.
    if (!look.shown || look.gate) return;

    syncing_ = true;
    // The text is set only when it differs. Setting it resets the cursor and the undo history,
    // which would disturb the user whenever their own typing came back through the model.
    if (field_->toPlainText() != facts.draft) field_->setPlainText(facts.draft);
    syncing_ = false;
    field_->setEnabled(look.inputEnabled);
    send_->setText(look.sendTitle);
    send_->setEnabled(look.sendEnabled);

    // Above the field: the lines, the progress lines, the park hint and the refusal box.
    auto* above = new QWidget(body_);
    auto* upper = new QVBoxLayout(above);
    upper->setContentsMargins(0, 0, 0, 0);
    upper->setSpacing(8);
    for (const SessionChatMessage& message : facts.messages) upper->addWidget(composerChatLine(message, above));
    if (look.working) upper->addWidget(composerProgressLine(sessionWorkingLine, above));
    if (look.forkingLine) upper->addWidget(composerProgressLine(sessionForkingLine, above));
    // The fork button can be wanted in the park hint and in the refusal box, and a widget has one
    // parent, so each place makes its own. The reference to the look is used only during this
    // pass; the click handler keeps just the composer.
    const auto forkButton = [this, &look](QWidget* parent) {
        KivButton* fork = composerButton(QStringLiteral("Fork with this message"), parent);
        fork->setToolTip(sessionForkHelp);
        fork->setEnabled(look.forkEnabled);
        connect(fork, &KivButton::clicked, this, [this] { model_.sessionChat().forkChatThread(); });
        return fork;
    };
    if (look.showsParkHint) {
        auto* park = new QWidget(above);
        auto* parkColumn = new QVBoxLayout(park);
        parkColumn->setContentsMargins(0, 0, 0, 0);
        parkColumn->setSpacing(4);
        auto* hintRow = new QHBoxLayout;
        hintRow->setSpacing(6);
        auto* clock = new QLabel(park);
        clock->setPixmap(IconRegistry::icon(QStringLiteral("clock"), kivSecondaryTextColor(this)).pixmap(11, 11));
        hintRow->addWidget(clock, 0, Qt::AlignTop);
        // This dereference relies on showsParkHint being set only when there is a hint; the
        // refusal below depends on showsRefusal in the same way.
        auto* hint = new SessionsText(*facts.parkHint, KivType::body(11.5), sessionsSecondaryColor(), park);
        hint->setWraps();
        hintRow->addWidget(hint, 1);
        parkColumn->addLayout(hintRow);
        if (look.showsFork) parkColumn->addWidget(forkButton(park), 0, Qt::AlignLeft);
        upper->addWidget(park);
    }
    if (look.showsRefusal) {
        auto* box = new ComposerBox(sessionsFixedColor(composerOrange(0.08)), 10, above);
        auto* boxColumn = new QVBoxLayout(box);
        boxColumn->setContentsMargins(10, 10, 10, 10);
        boxColumn->setSpacing(4);
        auto* refusal = new SessionsText(*facts.refusal, KivType::body(11.5), sessionsSecondaryColor(), box);
        refusal->setWraps();
        boxColumn->addWidget(refusal);
        // The supplement explains a refusal and has no place of its own: without the refusal box
        // it is not shown.
        if (facts.supplement) {
            auto* supplement = new SessionsText(*facts.supplement, KivType::body(11), sessionsTertiaryColor(), box);
            supplement->setWraps();
            boxColumn->addWidget(supplement);
        }
        auto* buttons = new QHBoxLayout;
        buttons->setSpacing(8);
        if (look.showsRefreshAndContinue) {
            KivButton* refresh = composerButton(QStringLiteral("Refresh"), box);
            connect(refresh, &KivButton::clicked, this, [this] { model_.sessionChat().refreshChatTranscript(); });
            buttons->addWidget(refresh);
            KivButton* anyway = composerButton(QStringLiteral("Continue anyway"), box);
            connect(anyway, &KivButton::clicked, this, [this] { model_.sessionChat().continueChatAnyway(); });
            buttons->addWidget(anyway);
        }
        if (look.showsRetry) {
            KivButton* retry = composerButton(QStringLiteral("Retry"), box);
            connect(retry, &KivButton::clicked, this, [this] { model_.sessionChat().retryChatTurn(); });
            buttons->addWidget(retry);
        }
        if (look.showsFork) buttons->addWidget(forkButton(box));
        // The stretch gathers the buttons at the left, however many of them apply.
        buttons->addStretch(1);
        boxColumn->addLayout(buttons);
        if (look.showsForkHint)
            boxColumn->addWidget(new SessionsText(sessionForkHint, KivType::body(10.5), sessionsTertiaryColor(), box));
        upper->addWidget(box);
    }
    if (above_) {
        // replaceWidget() hands back the old layout item, which now belongs to the caller and is
        // deleted here; the widget itself is separate and goes below.
        delete bodyColumn_->replaceWidget(above_, above);
        above_->hide();
        // The deletion is deferred because this pass may have been started by a click on a button
        // inside the old block, which must live until its handler returns.
        above_->deleteLater();
    } else {
        // Only the first pass inserts, at index 0 and so before the input row; later passes keep
        // that position through the replacement.
        bodyColumn_->insertWidget(0, above);
    }
    above_ = above;
    // An empty block would still cost the column its 8 pixels of spacing, while a hidden one is
    // left out of the layout.
    above->setVisible(upper->count() > 0);

    // Below the field: the caution note and the queue.
    auto* below = new QWidget(body_);
    auto* lower = new QVBoxLayout(below);
    lower->setContentsMargins(0, 0, 0, 0);
    lower->setSpacing(8);
    if (look.cautionNote) {
        auto* caution = new SessionsText(*look.cautionNote, KivType::body(10.5), sessionsTertiaryColor(), below);
        caution->setWraps();
        lower->addWidget(caution);
    }
    if (look.showsQueue) {
        const QList<QueuedSessionTurn>& turns = chat.chatQueuedTurns.get();
        auto* queue = new QVBoxLayout;
        queue->setSpacing(6);
        queue->addWidget(new SessionsText(sessionQueueHeader(turns), KivType::body(10.5),
                                          [](const QWidget* w) { return KivPalette::accent.resolved(w); }, below));
        for (const QueuedSessionTurn& turn : turns) {
            // The look depends on the turn being edited as well as on the turn itself, so starting
            // or ending an edit changes the rows on the next pass.
            const SessionQueueRowLook rowLook = sessionQueueRowLook(turn, chat.chatEditingTurn.get());
            auto* row = new ComposerBox(rowLook.highlighted
                                            ? sessionsFixedColor(KivPalette::amber.resolved(KivAppearance::light, 0.10))
                                            : SessionsTextColor([](const QWidget* w) { return KivPalette::card.resolved(w); }),
                                        9, below);
            // The turn's client id names the row, so the row of a given turn can be found.
            row->setObjectName(turn.clientTurnId);
            auto* line = new QHBoxLayout(row);
            line->setContentsMargins(8, 8, 8, 8);
            line->setSpacing(8);
            auto* state = new SessionsText(rowLook.stateLine, KivType::mono(9.5, W::bold),
                                           [color = rowLook.stateColor](const QWidget* w) {
                                               return sessionActivityColor(color).resolved(w);
                                           },
                                           row);
            // A fixed width for the state makes the message texts of all rows start at the same x;
            // a longer state is cut at its end.
            state->setFixedWidth(118);
            state->setCut(SessionsText::Cut::end);
            line->addWidget(state, 0, Qt::AlignTop);
            // The text is looked up for the open row together with the turn, so facts.row has to
            // be set whenever the queue is shown.
            auto* text = new SessionsText(model_.sessionChat().queueOperations().queuedTurnText(*facts.row, turn),
                                          KivType::body(11.5),
                                          rowLook.primaryText ? sessionsPrimaryColor() : sessionsSecondaryColor(), row);
            text->setWraps();
            text->setSelectable();
            line->addWidget(text, 1, Qt::AlignTop);
            line->addSpacing(8);
            if (rowLook.editTitle) {
                KivButton* edit = composerButton(*rowLook.editTitle, row);
                // The same button has two jobs: on the highlighted row it leaves editing, on the
                // others it starts editing that turn.
                if (rowLook.highlighted) {
                    connect(edit, &KivButton::clicked, this, [this] { model_.sessionChat().cancelEditingChatTurn(); });
                } else {
                    edit->setToolTip(QStringLiteral("Put this message in the composer. Send replaces it in the queue."));
                    // The turn is captured by value, because the model may have replaced its list
                    // by the time of the click; the cancel button below does the same.
                    connect(edit, &KivButton::clicked, this, [this, turn] { model_.sessionChat().beginEditingChatTurn(turn); });
                }
                line->addWidget(edit, 0, Qt::AlignTop);
            }
            if (rowLook.showsCancel) {
                KivButton* cancel = composerButton(QStringLiteral("Cancel"), row);
                cancel->setToolTip(QStringLiteral("Cancel this queued message. It will not be sent."));
                connect(cancel, &KivButton::clicked, this, [this, turn] { model_.sessionChat().cancelChatQueuedTurn(turn); });
                line->addWidget(cancel, 0, Qt::AlignTop);
            }
            queue->addWidget(row);
        }
        // The note belongs to the queue, so it appears only while the queue is shown, after the
        // last row.
        if (const auto& note = chat.chatQueueNote.get()) {
            auto* noteText = new SessionsText(*note, KivType::body(10.5), sessionsSecondaryColor(), below);
            noteText->setWraps();
            queue->addWidget(noteText);
        }
        lower->addLayout(queue);
    }
    if (below_) {
        // The same exchange as for the upper block, with the deferred deletion protecting the Edit
        // and Cancel buttons while their click is being handled.
        delete bodyColumn_->replaceWidget(below_, below);
        below_->hide();
        below_->deleteLater();
    } else {
        // On the first pass the input row is already in the column, so appending puts this block
        // below it.
        bodyColumn_->addWidget(below);
    }
    below_ = below;
    below->setVisible(lower->count() > 0);
}

// The search goes through the whole tree and includes Send. The buttons of the two rebuilt blocks
// last only until a later render() replaces them, so callers should ask again instead of keeping
// the list.
QList<KivButton*> SessionChatComposer::buttons() const { return findChildren<KivButton*>(); }
