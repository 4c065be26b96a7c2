#pragma once
// The detail of one of today's turns: the Messages glyph, "Message #N" and the meta line with the
// copy actions, the user's words and the answer as message blocks marked with the search text,
// and under each the attachments that side sent, as a strip of thumbnail tiles. It follows the
// model: the hand-off export disables "Copy + images" while it runs.

#include <QWidget>

#include "models/messages/glasses_turn.h"

class AttachmentStrip;
class ControllerModel;
class KivButton;

class MessageDetailPane final : public QWidget {
    Q_OBJECT
public:
    // `highlight` is the search text as typed, marked in both blocks.
    MessageDetailPane(ControllerModel& model, GlassesTurn turn, const QString& highlight, QWidget* parent = nullptr);

    KivButton* copyTurnButton() const { return copyTurn_; }
    // Null for a turn without attachments.
    KivButton* copyWithImagesButton() const { return copyWithImages_; }
    AttachmentStrip* userStrip() const { return userStrip_; }
    AttachmentStrip* answerStrip() const { return answerStrip_; }

private:
    void render();

    ControllerModel& model_;
    GlassesTurn turn_;
    KivButton* copyTurn_ = nullptr;
    KivButton* copyWithImages_ = nullptr;
    AttachmentStrip* userStrip_ = nullptr;
    AttachmentStrip* answerStrip_ = nullptr;
};
