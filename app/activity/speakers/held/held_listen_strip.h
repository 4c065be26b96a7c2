#pragma once
// The listen strip of a held row: play or stop, previous, "i of n", next. The members control steps
// through a group's samples (or one loose sample), the session control through a session's held
// chunks; each keeps its cursor in the window's state and plays through the shared playback, so
// only one clip plays in the whole window and a row shows Stop while its clip is fetched or played.

#include <QWidget>
#include <functional>

#include "activity/speakers/held/held_widgets.h"
#include "models/voices/held_voice_models.h"

class KivButton;

class HeldListenStrip final : public QWidget {
    Q_OBJECT
public:
    HeldListenStrip(bool playing, qint64 position, qint64 total, std::function<void()> play,
                    std::function<void()> previous, std::function<void()> next, QWidget* parent = nullptr);

    KivButton* playButton() const { return play_; }
    KivButton* previousButton() const { return previous_; }
    KivButton* nextButton() const { return next_; }
    QString positionText() const;

private:
    KivButton* play_;
    KivButton* previous_;
    KivButton* next_;
    SessionsText* position_;
};

// Null for an empty member list.
HeldListenStrip* heldMembersListenControl(const HeldViewContext& context, const QString& key,
                                          const QList<HeldSampleRef>& members, const QString& voice, QWidget* parent);
// The session must hold at least one chunk.
HeldListenStrip* heldSampleListenControl(const HeldViewContext& context, const ExtAudioSession& session, QWidget* parent);
