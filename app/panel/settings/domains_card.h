#pragma once
// The task domains card: the user's list of domain names as an editable draft (add, rename,
// reorder, unlist) saved as a whole. The draft follows the model's list only when the card comes
// into view with an empty draft, on Reset and after a successful save.

#include <QPointer>
#include <QStringList>

#include "panel/widgets/panel_card.h"

class ControllerModel;
class KivButton;

class DomainsCard : public KivCard {
    Q_OBJECT
public:
    static constexpr int spacing = 10;

    explicit DomainsCard(ControllerModel& model, QWidget* parent = nullptr);

    const QStringList& draft() const { return draft_; }
    bool isSaving() const { return saving_; }
    const QString& errorText() const { return error_; }

    // Copies the model's names into the draft when forced or when the draft is empty.
    void syncDomainsDraft(bool force);
    // Saves the trimmed names; the Save button's action.
    void saveDomainsDraft();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void setDraft(QStringList draft);
    void refresh();
    QWidget* header();
    QWidget* draftRow(qsizetype position);
    QWidget* buttonRow();
    void updateSaveEnabled();

    ControllerModel& model_;
    QStringList draft_;
    bool saving_ = false;
    QString error_;
    QPointer<KivButton> save_;
};
