// The find bar above an archived chat.
#include "activity/messages/archive/chat_find_bar.h"

#include <QHBoxLayout>
#include <QLineEdit>

#include "activity/activity_window_state.h"
#include "activity/messages/archive/chat_find_rules.h"
#include "activity/sessions/sessions_widgets.h"
#include "design/buttons/kiv_button.h"
#include "design/drawings/kiv_symbol_view.h"
#include "design/fields/kiv_field.h"
#include "design/look/kiv_type.h"

// Builds the find row and keeps it in step with the window's find text and match cursor, both held
// by reference. Typing and "Clear" write the text, redraw the row and then report the change; the
// steps and Return move the cursor and report the message it landed on. Matches are asked for
// again each time they are needed, never stored. The callback giving them must work from
// construction on, because a seeded text is counted at once.
ChatFindBar::ChatFindBar(ActivityWindowState& state, std::function<QList<qint64>()> matchIDs, QWidget* parent)
    : QWidget(parent), state_(state), matchIDs_(std::move(matchIDs)) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    row->addWidget(new KivSymbolView(QStringLiteral("magnifyingglass"), 10, this));
    field_ = new QLineEdit(state_.chatQuery, this);
    field_->setPlaceholderText(QStringLiteral("Find in this chat"));
    field_->setAccessibleName(QStringLiteral("Find in this chat"));
    KivField* frame = kivField(field_);
    frame->setMaximumWidth(260);
    row->addWidget(frame, 1);
    counter_ = new SessionsText(QString(), KivType::mono(10.5), sessionsSecondaryColor(), this);
    counter_->setObjectName(QStringLiteral("chatFindCounter"));
    row->addWidget(counter_);
    previous_ = new KivButton(QString(), KivIconButtonStyle{20, false}, this);
    previous_->setSymbol(QStringLiteral("chevron.up"));
    previous_->setToolTip(QStringLiteral("Previous match"));
    next_ = new KivButton(QString(), KivIconButtonStyle{20, false}, this);
    next_->setSymbol(QStringLiteral("chevron.down"));
    next_->setToolTip(QStringLiteral("Next match"));
    clear_ = new KivButton(QStringLiteral("Clear"), KivTextButtonStyle{}, this);
    row->addWidget(previous_);
    row->addWidget(next_);
    row->addWidget(clear_);
    row->addStretch(1);

    // textEdited fires for the user's typing only, so the setText in refresh() cannot come back
    // here and report a change nobody typed.
    connect(field_, &QLineEdit::textEdited, this, [this](const QString& text) {
        state_.chatQuery = text;
        refresh();
        if (changed_) changed_();
    });
    connect(field_, &QLineEdit::returnPressed, this, [this] { jumpToMatch(+1); });
    connect(previous_, &QAbstractButton::clicked, this, [this] { jumpToMatch(-1); });
    connect(next_, &QAbstractButton::clicked, this, [this] { jumpToMatch(+1); });
    connect(clear_, &QAbstractButton::clicked, this, [this] {
        state_.chatQuery.clear();
        // The cursor goes back to the first match, so the next find does not start at an old
        // position.
        state_.chatMatchCursor = 0;
        field_->clear();
        refresh();
        if (changed_) changed_();
    });
    refresh();
}

void ChatFindBar::jumpToMatch(int step) {
    const QList<qint64> ids = matchIDs_();
    // The step is taken against the list just fetched, so the new cursor is a valid index into it
    // even if the matches changed since the last step.
    const std::optional<int> cursor = chatFindStep(state_.chatMatchCursor, step, ids.size());
    if (!cursor) return;
    // Stored before refresh(), which reads it for the counter.
    state_.chatMatchCursor = *cursor;
    refresh();
    if (jump_) jump_(ids.at(*cursor));
}

void ChatFindBar::refresh() {
    // The seeded text arrives through the state, not through typing.
    if (field_->text() != state_.chatQuery) field_->setText(state_.chatQuery);
    const bool shown = chatFindControlsShown(state_.chatQuery);
    // A text too short for the controls skips the search; the counter then gets the text for zero
    // matches, but it is hidden.
    const QList<qint64> ids = shown ? matchIDs_() : QList<qint64>();
    counter_->setText(chatFindCounter(state_.chatMatchCursor, ids.size()));
    for (QWidget* control : {static_cast<QWidget*>(counter_), static_cast<QWidget*>(previous_),
                             static_cast<QWidget*>(next_), static_cast<QWidget*>(clear_)})
        control->setVisible(shown);
    previous_->setEnabled(!ids.isEmpty());
    next_->setEnabled(!ids.isEmpty());
}
