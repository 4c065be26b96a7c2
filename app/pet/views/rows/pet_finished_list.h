#pragma once
// The pet's list of sessions that finished recently and of today's scheduled job runs: one row
// per finished entry, in the model's order. Opening an entry marks it seen; clearing one removes
// it. Built from the model when it is made; the pet's root builds a fresh one on every change.

#include <QWidget>

#include "controller/controller_model.h"
#include "pet/views/actions/pet_view_actions.h"
#include "pet/views/rows/pet_row.h"

class PetFinishedListView final : public QWidget {
    Q_OBJECT
public:
    // `hover` is the root's, shared with the session list.
    PetFinishedListView(ControllerModel& model, PetRowHover& hover, PetViewActions actions, QWidget* parent = nullptr);

    const QList<PetRowView*>& rows() const { return rows_; }
    bool scrolls() const { return scrolls_; }

private:
    QWidget* buildContent(const PetSize& size);
    void run(const PetCompletion& completion, PetRowAction action);

    ControllerModel& model_;
    PetRowHover& hover_;
    PetViewActions actions_;
    QList<PetRowView*> rows_;
    bool scrolls_ = false;
};
