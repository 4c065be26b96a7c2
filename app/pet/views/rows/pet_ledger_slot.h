#pragma once
// The strip under the pet's sprite: at rest the ledger bar (a stacked bar of sessions waiting,
// running and finished on a small plate, with its caption), and while the pet's controls are
// revealed the RUNNING, DONE and WAITING pills that open the two lists or jump to the one session
// waiting on the person. The two faces cross-fade in the same place.

#include <QAbstractButton>
#include <QWidget>
#include <functional>

#include "controller/controller_model.h"
#include "pet/views/repaints/pet_layer_image.h"
#include "pet/views/actions/pet_view_actions.h"
#include "pet/views/rules/pet_ledger_rules.h"

class QGraphicsOpacityEffect;
class QPainter;
class LedgerBreathing;
class PetTextLine;

// The bar's track: the segments side by side on two capsules, clipped to a capsule and outlined.
// Each segment is a layer of its own, so that the running one breathes alone.
class PetLedgerTrack final : public QWidget {
    Q_OBJECT
public:
    // The running segment breathes by `clock` and `timers` unless motion is reduced.
    PetLedgerTrack(const PetLedger& ledger, const PetSize& size, bool reduceMotion, const Clock& clock,
                   TimerSource& timers, QWidget* parent = nullptr);
    const QList<PetLedgerRules::SegmentSpan>& spans() const { return spans_; }
    bool breathes() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QList<PetLedgerRules::SegmentSpan> spans_;
    LedgerBreathing* breathing_ = nullptr;
    PetLayerImage drawing_;
};

// One pill: a dot, the label and its count on a capsule, dark while its list is open.
class PetLedgerPill final : public QAbstractButton {
    Q_OBJECT
public:
    PetLedgerPill(const PetLedgerRules::Pill& pill, const PetSize& size, QWidget* parent = nullptr);
    const PetLedgerRules::Pill& pill() const { return pill_; }
    // How far below its place the pill is drawn while it waits to rise.
    void setDrop(double drop);
    double drop() const { return drop_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void drawPill(QPainter& painter);

    PetLedgerRules::Pill pill_;
    QFont font_;
    double dot_;
    double spacing_;
    double padX_;
    double padY_;
    double drop_ = 0;
};

class PetLedgerSlotView final : public QWidget {
    Q_OBJECT
public:
    // `showPills` is the root's rule: the controls are revealed or a list is open, and there is
    // anything to list. The slot asks it again whenever the pet's state or its message card changes.
    PetLedgerSlotView(ControllerModel& model, PetViewActions actions, std::function<bool()> showPills,
                      QWidget* parent = nullptr);

    // Cross-fades to the other face (at once under reduced motion); the pills rise one after
    // another from the left.
    void setShowPills(bool show);
    bool showsPills() const { return showPills_; }
    PetLedgerTrack* track() const { return track_; }
    PetTextLine* caption() const { return caption_; }
    const QList<PetLedgerPill*>& pills() const { return pills_; }
    QWidget* pillsFace() const { return pillsFace_; }

private:
    QWidget* buildBar(const PetLedger& ledger, const PetSize& size);
    QWidget* buildPills(const PetLedger& ledger, const PetSize& size);
    void press(PetLedgerRules::PillKind kind);
    void applyLists(const PetLedgerRules::ListsState& lists);
    void showFaces(bool animated);

    ControllerModel& model_;
    PetViewActions actions_;
    std::function<bool()> readShowPills_;
    bool showPills_;
    bool reduceMotion_;
    double rise_;
    PetLedgerTrack* track_ = nullptr;
    PetTextLine* caption_ = nullptr;
    QWidget* barFace_ = nullptr;
    QWidget* pillsFace_ = nullptr;
    QGraphicsOpacityEffect* barOpacity_ = nullptr;
    QGraphicsOpacityEffect* pillsOpacity_ = nullptr;
    QList<PetLedgerPill*> pills_;
};
