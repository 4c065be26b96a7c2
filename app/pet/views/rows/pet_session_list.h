#pragma once
// The card the pet opens above its sprite with the live coding sessions: the running, waiting and
// idle sections with their headers and rows, and the button that brings dropped sessions back.
// Built from the model's pet sessions and dropped sessions when it is made; the pet's root builds
// a fresh one whenever those change.

#include <QWidget>

#include "controller/controller_model.h"
#include "pet/views/actions/pet_view_actions.h"
#include "pet/views/rows/pet_row.h"

class PetSessionListView final : public QWidget {
    Q_OBJECT
public:
    // `hover` is the root's, shared with the finished list.
    PetSessionListView(ControllerModel& model, PetRowHover& hover, PetViewActions actions, QWidget* parent = nullptr);

    const QList<PetRowView*>& rows() const { return rows_; }
    // The restore button; none when no session was dropped.
    QAbstractButton* restoreButton() const { return restoreButton_; }
    bool scrolls() const { return scrolls_; }

private:
    QWidget* buildContent(const PetSize& size);
    QWidget* sectionHeader(const QString& text, PetRowTint dot, const PetSize& size, QWidget* parent);
    void run(const ClaudeSession& session, PetRowAction action);

    ControllerModel& model_;
    PetRowHover& hover_;
    PetViewActions actions_;
    QList<PetRowView*> rows_;
    QAbstractButton* restoreButton_ = nullptr;
    bool scrolls_ = false;
};
