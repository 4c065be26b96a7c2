// The Sessions search bar.
#include "activity/sessions/sessions_search_bar.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

#include "activity/sessions/sessions_list_rules.h"
#include "activity/sessions/sessions_widgets.h"
#include "activity/search_recency_picker.h"
#include "controller/controller_model.h"
#include "design/fields/kiv_field.h"
#include "design/fields/kiv_search_field.h"
#include "design/look/kiv_palette.h"
#include "design/look/kiv_type.h"

// Ties the query field, its clear button, the recency menu and the hint line to the model's
// session search state. A widget signal writes the user's change into the model, and sync()
// carries the model's values back into the widgets. A changed query also schedules a search, while
// a picked recency is only stored. The constructor calls sync() last, because it needs every
// widget to exist.
SessionsSearchBar::SessionsSearchBar(ControllerModel& model, QWidget* parent) : QWidget(parent), model_(model) {
    const KivSearchBar bar =
        kivSearchBar(this, QStringLiteral("Search titles, transcripts…"), QStringLiteral("Search sessions"));
    field_ = bar.search.query;
    clear_ = bar.search.clear;

    recency_ = searchRecencyPicker(this);
    bar.line->addWidget(recency_);
    bar.line->addStretch(1);

    hint_ = new SessionsText(QString(), KivType::body(11), sessionsSecondaryColor(), this);
    bar.column->addWidget(hint_);

    connect(field_, &QLineEdit::textChanged, this, &SessionsSearchBar::queryEdited);
    // This handler empties the model's query and leaves the field alone; sync() brings the empty
    // text into it.
    connect(clear_, &QToolButton::clicked, this, [this] {
        model_.sessionSearch().sessionQuery.set(QString());
        model_.sessionSearch().scheduleSessionSearch();
    });
    // activated fires only for a choice by the user, so setCurrentIndex() in sync() does not come
    // back here.
    connect(recency_, &QComboBox::activated, this, [this](int index) {
        model_.sessionSearch().searchRecency.set(static_cast<SearchRecency>(recency_->itemData(index).toInt()));
    });
    sync();
}

void SessionsSearchBar::queryEdited(const QString& text) {
    // setText() in sync() emits textChanged at once; without this test a mere refresh would
    // schedule a search.
    if (syncing_) return;
    model_.sessionSearch().sessionQuery.set(text);
    model_.sessionSearch().scheduleSessionSearch();
}

void SessionsSearchBar::sync() {
    SessionSearchState& search = model_.sessionSearch();
    syncing_ = true;
    // Setting equal text again would throw the cursor to the end while the user types.
    if (field_->text() != search.sessionQuery.get()) field_->setText(search.sessionQuery.get());
    syncing_ = false;
    clear_->setVisible(!search.sessionQuery.get().isEmpty());
    // findData() gives -1 when no entry carries the value, and the menu then shows no selection.
    const int index = recency_->findData(static_cast<int>(search.searchRecency.get()));
    if (index != recency_->currentIndex()) recency_->setCurrentIndex(index);
    const bool hinted = search.isSessionQueryActive() && !search.sessionSemanticAvailable.get();
    hint_->setText(sessionSemanticHint(search.sessionSemanticReason.get()));
    hint_->setVisible(hinted);
}

void SessionsSearchBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(QRect(0, height() - 1, width(), 1), KivPalette::line.resolved(this));
}
