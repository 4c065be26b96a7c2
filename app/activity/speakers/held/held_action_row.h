#pragma once
// The naming action row under every held group and loose sample: idle it offers "Name this voice"
// (or "… sample") and "Discard"; naming, a field with Preview, Cancel and the hint that compares the
// typed name with the enrolled voices; confirming, the discard prompt with Discard and Keep. Which
// one shows follows the model's naming key and the window's one discard confirmation.

#include <QWidget>

#include "activity/speakers/held/held_widgets.h"
#include "models/voices/held_voice_models.h"

class QLineEdit;

class HeldActionRow final : public QWidget {
    Q_OBJECT
public:
    HeldActionRow(const HeldViewContext& context, const QString& key, const QList<HeldSampleRef>& members, qint64 count,
                  QWidget* parent = nullptr);

    // Present only while the row's naming form is open.
    QLineEdit* nameField() const { return field_; }
    KivButton* previewButton() const { return preview_; }

private:
    void buildIdle();
    void buildConfirming();
    void buildNaming();
    void showHint();
    // Starts the preview with the field's text as typed; the field empties afterwards only when
    // the form was closed meanwhile.
    void commitHeldName();

    HeldViewContext context_;
    QString key_;
    QList<HeldSampleRef> members_;
    qint64 count_;
    QLineEdit* field_ = nullptr;
    KivButton* preview_ = nullptr;
    QWidget* hint_ = nullptr;
};
