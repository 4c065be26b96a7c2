#pragma once
// Owns the floating pet panel for the life of the process: follows the model's pet members and
// turns each change into panel work on a later turn of the event loop (re-fitting and showing
// the panel, the outside-click watch, keyboard focus for the message card), polls the pet's
// sessions 20 seconds after each load ends, and carries the rows' requests to open a session in
// the Activity window.

#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "controller/controller_model.h"
#include "models/status/activity_section.h"
#include "models/time/timer_source.h"
#include "pet/panel/pet_panel_window.h"

class OutsideClickMonitor;

class SessionPetPresenter;
using PetPanelFactory = std::function<std::unique_ptr<PetPanelWindow>(SessionPetPresenter&)>;

struct SessionPetPresenterServices {
    TimerSource& timers;
    OutsideClickMonitor& outsideClicks;
    const PetScreens& screens;
    // Makes the panel on first need, at its stored frame when there is one (else at origin 0, 0).
    PetPanelFactory makePanel;
};

class SessionPetPresenter final : public QObject {
public:
    static constexpr double pollInterval = 20;

    explicit SessionPetPresenter(SessionPetPresenterServices services, QObject* parent = nullptr);
    ~SessionPetPresenter() override;

    // The first call binds for good; later calls change nothing. `showActivity` opens the
    // Activity window at a section; it may be empty until that window exists.
    void bindIfNeeded(ControllerModel& model, std::function<void(std::optional<ActivitySection>)> showActivity);
    // The pet's rows open a session in the Activity window through here.
    void openInControl(const ClaudeSession& session);

    // The panel reports its moves and resizes; those the presenter made itself are ignored.
    void windowDidMove();
    void windowDidResize();

    PetPanelWindow* panel() const { return panel_.get(); }
    const std::optional<QPointF>& restingAnchor() const { return restingAnchor_; }

private:
    template <typename T, PublishedBuild Build>
    void followEvery(Published<T, Build>& member, void (SessionPetPresenter::*reaction)());
    template <typename T, typename Key>
    void followChanges(Published<T>& member, std::function<Key(const T&)> key,
                       std::function<void(const Key&)> reaction);
    void queue(std::function<void()> reaction);

    void pollOnce();
    void pollEnded();

    void syncLists();
    void composerTargetChanged(bool open);
    void syncOutsideClickMonitor(bool open);
    void outsideClick();

    PetPanelWindow& existingPanel();
    double fittedCharacterScale(const PetPanelWindow& panel) const;
    void syncPanel();
    void applyFrame(const QRectF& frame);

    SessionPetPresenterServices services_;
    std::unique_ptr<PetPanelWindow> panel_;
    QPointer<ControllerModel> model_;
    std::function<void(std::optional<ActivitySection>)> showActivity_;
    std::vector<PublishedSubscription> observers_;
    TimerHandle pollTimer_;
    bool pollLoading_ = false;
    bool bound_ = false;
    std::optional<QPointF> restingAnchor_;
    bool applyingFrame_ = false;
};

