// The Sync card.
#include "activity/memories/learning/knowledge_sync_card.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include "activity/memories/learning/knowledge_sync_rules.h"
#include "activity/memories/learning/learning_widgets.h"
#include "controller/controller_model.h"
#include "controller/core/model_follower.h"
#include "design/buttons/kiv_button.h"
#include "design/layout/kiv_block_swap.h"
#include "design/look/kiv_palette.h"

// Builds the card's content anew from the knowledge graph and index build states and swaps it in
// whole, so no label or button is updated in place. The constructor hands render() to a follower
// of both states and also calls it once itself. The column has to exist by then, because render()
// puts its content there. The status texts and the choice to offer a build come from the sync
// rules, while paintEvent() draws just the rounded background and its border.
KnowledgeSyncCard::KnowledgeSyncCard(ControllerModel& model, QWidget* parent) : QWidget(parent), model_(model) {
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(0, 0, 0, 0);
    new ModelFollower(this, {&model.knowledgeGraph(), &model.graphIndexBuild()}, [this] { render(); });
    render();
}

void KnowledgeSyncCard::render() {
    const KnowledgeGraphState& graph = model_.knowledgeGraph();
    const GraphIndexBuildState& build = model_.graphIndexBuild();
    auto* content = new QWidget(this);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(13, 13, 13, 13);
    column->setSpacing(8);
    auto* header = new QHBoxLayout;
    header->addWidget(learningSectionTitle(QStringLiteral("Sync"), 1.3, content));
    header->addStretch(1);
    if (graph.graphStatusLoading.get()) {
        QWidget* progress = learningProgress(18, content);
        progress->setObjectName(QStringLiteral("syncProgress"));
        header->addWidget(progress);
    }
    column->addLayout(header);
    // Cleared before the branches because the old button belongs to the content about to be
    // replaced; buildButton() stays null unless this pass offers a build.
    build_ = nullptr;
    // An error wins over a status that is still held, so the rows and the build button give way to
    // it. With neither, the card reads as loading whatever the loading flag says.
    if (const std::optional<QString>& error = graph.graphStatusError.get()) {
        auto* failure = learningText(*error, 11.5, learningAmber(), content, 0);
        failure->setObjectName(QStringLiteral("syncError"));
        column->addWidget(failure);
    } else if (!graph.graphStatus.get()) {
        column->addWidget(learningText(QStringLiteral("Loading\u2026"), 11.5, sessionsSecondaryColor(), content));
    } else {
        const GraphStatus& status = *graph.graphStatus.get();
        for (const SyncRow& row : syncRows(status)) {
            QWidget* line = learningLabelledRow(row.label, row.value, 104, 11.5, 10, content);
            line->setObjectName(QStringLiteral("syncRow"));
            line->setAccessibleName(row.label);
            column->addWidget(line);
        }
        const SyncBuildLook look = syncBuildLook(status, build.graphBuildState.get(), build.graphBuildNote.get());
        if (look.line) {
            auto* line = new QHBoxLayout;
            line->setSpacing(6);
            if (look.lineSpins) line->addWidget(learningProgress(18, content), 0, Qt::AlignVCenter);
            auto* text = learningText(*look.line, 10.5, look.lineAmber ? learningAmber() : sessionsSecondaryColor(),
                                      content, 0);
            text->setObjectName(QStringLiteral("syncBuildLine"));
            line->addWidget(text, 1);
            column->addLayout(line);
        }
        if (look.offersBuild) {
            build_ = learningSmallButton(QStringLiteral("Build index (usually a few seconds)"), QStringLiteral("hammer"),
                                         content);
            connect(build_, &KivButton::clicked, this, [this] { model_.graphIndexBuild().buildGraphIndex(); });
            column->addWidget(build_, 0, Qt::AlignLeft);
        }
    }
    // The swap needs the old block, so content_ moves on only afterwards; on the first render it
    // is still null.
    kivSwapBlock(column_, content_, content);
    content_ = content;
}

void KnowledgeSyncCard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(KivPalette::card.resolved(this));
    painter.setPen(QPen(KivPalette::line.resolved(this), 1));
    // A 1 px pen is centred on its path, so the half-pixel inset keeps the border inside the
    // widget: at width 100 the path runs from 0.5 to 99.5 and the stroke covers 0 to 100.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
}
