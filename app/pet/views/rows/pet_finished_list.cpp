/*
 * Builds one row for each completion in the model and routes the rows' actions back to the model
 * or to the callbacks it was given. The constructor settles the size and whether the list scrolls,
 * then places the finished content in the card. Each row's handler holds its own copy of the
 * completion, so a click does not depend on the model's list staying as it was.
 */
#include "pet/views/rows/pet_finished_list.h"

#include <QVBoxLayout>

#include "models/pet/pet_session_rows.h"
#include "pet/views/widgets/pet_widgets.h"
#include "pet/views/rules/pet_finished_list_rules.h"

PetFinishedListView::PetFinishedListView(ControllerModel& model, PetRowHover& hover, PetViewActions actions,
                                         QWidget* parent)
    : QWidget(parent), model_(model), hover_(hover), actions_(std::move(actions)) {
    const PetSize size = model_.pet().petSize.get();
    scrolls_ = PetFinishedListRules::scrolls(model_.pet().petCompletions->size());
    petPlaceInListCard(this, size, buildContent(size), scrolls_, size.length(PetFinishedListRules::scrollHeight));
}

QWidget* PetFinishedListView::buildContent(const PetSize& size) {
    PetState& pet = model_.pet();
    // One copy of the list and one moment serve the whole build, so the rows' times agree with
    // each other.
    const QList<PetCompletion> completions = pet.petCompletions.get();
    const QDateTime now = model_.clock().now();
    // Worked out over the whole list, since a single entry cannot tell whether another looks like
    // it.
    const QSet<QString> lookAlikes = PetRowRules::indistinguishableCompletionIDs(completions);
    const PetRowSurroundings surroundings{size, petViewsReduceMotion(pet), model_.clock(), model_.timers()};

    auto* content = new QWidget();
    auto* stack = new QVBoxLayout(content);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    for (const PetCompletion& completion : completions) {
        // The last argument tells the rules whether a platform callback exists to offer.
        const PetRowContent row =
            PetRowRules::completionRow(completion, now, lookAlikes, bool(actions_.openInPlatform));
        auto* view = new PetRowView(
            row, [this, completion](PetRowAction action) { run(completion, action); }, hover_, surroundings,
            content);
        stack->addWidget(view);
        rows_.append(view);
        // Dividers go between rows only: three entries with distinct ids get two.
        if (completion.id != completions.last().id) stack->addWidget(new PetDivider(content));
    }
    return content;
}

void PetFinishedListView::run(const PetCompletion& completion, PetRowAction action) {
    if (action == PetRowAction::clear) {
        model_.pet().completions.clearPetCompletion(completion);
        return;
    }
    // An entry no session can be rebuilt from ignores the click; it can still be cleared.
    const std::optional<ClaudeSession> session = pet_session_rows::fromCompletion(completion);
    if (!session) return;
    // An action whose callback is unset does nothing.
    if (action == PetRowAction::openInPlatform && actions_.openInPlatform) actions_.openInPlatform(*session);
    if (action == PetRowAction::openInControl && actions_.openInControl) actions_.openInControl(*session);
}
