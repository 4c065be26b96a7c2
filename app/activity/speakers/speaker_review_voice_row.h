#pragma once
// One voice of the open speaker review: its header with counts, speaking time, share and gauge, its
// quoted lines with their play controls, the swap warning, the closest match, the last playback
// note, and the lock note or the naming controls. It reads the model on every refresh and calls
// it for every action; the typed name lives in a store the pane keeps per voice label, so that it
// outlasts this row while a row of the same label stays listed.

#include "design/buttons/kiv_abstract_button.h"
#include <QList>
#include <QMap>
#include <QString>
#include <QWidget>
#include <memory>
#include <optional>

#include "models/voices/pending_correction.h"
#include "models/voices/speaker_review.h"
#include "models/voices/voice_profile_option.h"

class ControllerModel;
class QLineEdit;
class QVBoxLayout;

// The typed name of each voice label, kept by the pane.
using SpeakerTypedNames = QMap<QString, QString>;

// A name suggestion or the new-name offer: the name on the left, a note (or a small progress bar
// while a correction runs) on the right, on a card-coloured rounded rectangle.
class SpeakerNameButton final : public KivAbstractButton {
    Q_OBJECT
public:
    SpeakerNameButton(const QString& name, const QString& note, bool busy, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

class SpeakerReviewVoiceRow final : public QWidget {
    Q_OBJECT
public:
    SpeakerReviewVoiceRow(ControllerModel& model, ReviewVoice voice, std::shared_ptr<SpeakerTypedNames> typedNames,
                          QWidget* parent = nullptr);

    const ReviewVoice& voice() const { return voice_; }
    // Draws again when anything the row shows changed; the name field itself is kept, with its
    // focus and cursor.
    void refresh();
    // The name field while naming, else null.
    QLineEdit* nameField() const;

private:
    // Everything the row is drawn from besides the voice.
    struct Look {
        bool reviewMutable = true;
        std::optional<double> share;
        std::optional<QString> namingVoice;
        CorrectionScope scope = CorrectionScope::thisMeeting;
        bool mergeInFlight = false;
        QList<VoiceProfileOption> matches;
        std::optional<QString> newName;
        QList<bool> playable;
        std::optional<QString> playingVoice;
        std::optional<QString> note;
        friend bool operator==(const Look&, const Look&) = default;
    };

    Look currentLook() const;
    void rebuild(const Look& look);
    QWidget* buildHeader(const Look& look);
    QWidget* buildQuotes(const Look& look);
    void addNamingControls(const Look& look);
    void addIdleControls(const Look& look);
    QWidget* buildScopePicker(const Look& look);
    QString typed() const;

    ControllerModel& model_;
    ReviewVoice voice_;
    std::shared_ptr<SpeakerTypedNames> typedNames_;
    QVBoxLayout* column_;
    // The framed name field, built on first naming and kept across refreshes.
    QWidget* nameFrame_ = nullptr;
    QLineEdit* nameEdit_ = nullptr;
    QList<QWidget*> built_;
    std::optional<Look> shown_;
};
