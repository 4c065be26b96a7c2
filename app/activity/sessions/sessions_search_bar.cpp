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
#include "controller/controller_model.h"
#include "design/kiv_field.h"
#include "design/kiv_icon_registry.h"
#include "design/kiv_palette.h"
#include "design/kiv_type.h"

SessionsSearchBar::SessionsSearchBar(ControllerModel& model, QWidget* parent) : QWidget(parent), model_(model) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 8, 24, 8);
    column->setSpacing(6);
    auto* line = new QHBoxLayout;
    line->setSpacing(10);

    auto* group = new QWidget;
    auto* groupRow = new QHBoxLayout(group);
    groupRow->setContentsMargins(0, 0, 0, 0);
    groupRow->setSpacing(6);
    auto* glass = new QLabel(group);
    glass->setPixmap(IconRegistry::icon(QStringLiteral("magnifyingglass"), kivSecondaryTextColor(this)).pixmap(13, 13));
    groupRow->addWidget(glass);
    field_ = new QLineEdit(group);
    field_->setFrame(false);
    field_->setPlaceholderText(QStringLiteral("Search titles, transcripts…"));
    field_->setAccessibleName(QStringLiteral("Search sessions"));
    groupRow->addWidget(field_, 1);
    clear_ = new QToolButton(group);
    clear_->setAutoRaise(true);
    clear_->setIcon(IconRegistry::icon(QStringLiteral("xmark.circle.fill"), kivSecondaryTextColor(this)));
    clear_->setAccessibleName(QStringLiteral("Clear search"));
    clear_->setCursor(Qt::PointingHandCursor);
    clear_->setStyleSheet(QStringLiteral("QToolButton { border: none; padding: 0; }"));
    groupRow->addWidget(clear_);
    KivField* fieldFrame = kivField(group);
    fieldFrame->setMaximumWidth(320);
    line->addWidget(fieldFrame, 1);

    recency_ = new QComboBox(this);
    recency_->setAccessibleName(QStringLiteral("Recency"));
    recency_->setToolTip(QStringLiteral("Recency"));
    recency_->setMaximumWidth(150);
    for (SearchRecency recency : search_recency::allCases)
        recency_->addItem(search_recency::title(recency), QVariant::fromValue(static_cast<int>(recency)));
    line->addWidget(recency_);
    line->addStretch(1);
    column->addLayout(line);

    hint_ = new SessionsText(QString(), KivType::body(11), sessionsSecondaryColor(), this);
    column->addWidget(hint_);

    connect(field_, &QLineEdit::textChanged, this, &SessionsSearchBar::queryEdited);
    connect(clear_, &QToolButton::clicked, this, [this] {
        model_.sessionSearch().sessionQuery.set(QString());
        model_.sessionSearch().scheduleSessionSearch();
    });
    connect(recency_, &QComboBox::activated, this, [this](int index) {
        model_.sessionSearch().searchRecency.set(static_cast<SearchRecency>(recency_->itemData(index).toInt()));
    });
    sync();
}

void SessionsSearchBar::queryEdited(const QString& text) {
    if (syncing_) return;
    model_.sessionSearch().sessionQuery.set(text);
    model_.sessionSearch().scheduleSessionSearch();
}

void SessionsSearchBar::sync() {
    SessionSearchState& search = model_.sessionSearch();
    syncing_ = true;
    if (field_->text() != search.sessionQuery.get()) field_->setText(search.sessionQuery.get());
    syncing_ = false;
    clear_->setVisible(!search.sessionQuery.get().isEmpty());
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
