#pragma once
// One group of a turn's attachments: a small heading over a horizontally scrolling row of
// thumbnail tiles. Each tile asks for its thumbnail while it is in view (through every scroll area
// around it) and cancels a load still running when it leaves the view; a click opens the
// attachment. Tiles keep no state: they draw the model's thumbnail and preview state.

#include <QList>
#include <QPointer>
#include <QWidget>

#include "activity/messages/list/attachment_strip_rules.h"
#include "design/buttons/kiv_abstract_button.h"
#include "models/messages/glasses_turn.h"

class ControllerModel;
class SessionsText;
class QProgressBar;
class QScrollArea;

class AttachmentTile final : public KivAbstractButton {
    Q_OBJECT
public:
    AttachmentTile(ControllerModel& model, GlassesAttachmentRef attachment, QWidget* parent = nullptr);
    ~AttachmentTile() override;

    const GlassesAttachmentRef& attachment() const { return attachment_; }
    AttachmentTileLook look() const;
    // Whether the tile counted itself in view when it last looked.
    bool inView() const { return inView_; }
    // Follows the model: enabled state, spinner, face.
    void render();
    // Looks again whether the tile shows in every scroll viewport around it, and loads or cancels.
    void checkVisibility();

    QSize sizeHint() const override { return {148, 104}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void scheduleCheck();
    void followScrollAreas();
    bool shownInViewports() const;

    QPointer<ControllerModel> model_;
    GlassesAttachmentRef attachment_;
    QProgressBar* spinner_ = nullptr;
    bool inView_ = false;
    bool checkScheduled_ = false;
    bool following_ = false;
};

class AttachmentStrip final : public QWidget {
    Q_OBJECT
public:
    AttachmentStrip(ControllerModel& model, const QList<GlassesAttachmentRef>& attachments, const QString& fallback,
                    QWidget* parent = nullptr);

    QString heading() const;
    QList<AttachmentTile*> tiles() const { return tiles_; }

private:
    SessionsText* heading_ = nullptr;
    QList<AttachmentTile*> tiles_;
};
