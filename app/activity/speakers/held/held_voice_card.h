#pragma once
// The "Samples to review" card: its header ("Add a voice" with a spinner while a reload runs), the
// outcome of the last held-voice action, the naming line, and one body chosen from the held-voice
// state: grouping in progress, the grouped list, or the sessions that hold unrecognised audio
// under the note that says why they are not grouped. It follows the model by itself and draws
// again whenever the held-voice state, the playback or the window's held-naming fields change.

#include <QWidget>

#include "activity/speakers/held/held_widgets.h"
#include "models/voices/held_voice_models.h"

class QVBoxLayout;

class HeldVoiceCard final : public QWidget {
    Q_OBJECT
public:
    explicit HeldVoiceCard(ActivityWindowHost& host, QWidget* parent = nullptr);

    // Draws again now.
    void render();
    // Draws again on the next turn of the event loop; a burst of asks draws once.
    void scheduleRender();
    QWidget* body() const { return body_; }

private:
    QWidget* buildBody(QWidget* parent);

    ActivityWindowHost& host_;
    HeldViewContext context_;
    QWidget* frame_;
    QVBoxLayout* column_;
    QWidget* body_ = nullptr;
    std::optional<qint64> shownGeneration_;
    bool scheduled_ = false;
};

// One session's row of the fallback list: its listen strip, sample count, expiry and playback
// note, and "Name this voice", which is always disabled.
QWidget* heldAddVoiceRow(const HeldViewContext& context, const ExtAudioSession& session, QWidget* parent);
