#pragma once
// Owns the application's one Activity window: builds it the first time it is asked, only raises it
// while it is open, and when the user closes it stops the detail work the model ran for it and
// forgets it, so that the next opening starts afresh. A section to open at reaches the window
// through the model, the only way into a window that is already open.

#include <QList>
#include <QObject>
#include <QPointer>
#include <QSize>
#include <optional>

#include "activity/activity_feature.h"
#include "models/status/activity_section.h"

#include "activity/activity_window.h"
#include "controller/controller_model.h"
class PreferencesStore;
class QTimer;

class ActivityWindowPresenter : public QObject {
    Q_OBJECT
public:
    static inline const QString title = QStringLiteral("Kiv Activity");
    // Where the window's frame is kept among the preferences.
    static inline const QString frameKey = QStringLiteral("KivActivityWindow");
    static constexpr QSize contentSize{920, 680};
    static constexpr QSize minimumContentSize{760, 560};

    // `features` make each window's features, one set per opened window.
    explicit ActivityWindowPresenter(PreferencesStore& preferences, QList<ActivityFeatureFactory> features = {},
                                     QObject* parent = nullptr);
    ~ActivityWindowPresenter() override;

    void show(ControllerModel& model, std::optional<ActivitySection> section = std::nullopt);
    // The open window; null before the first show and after every close.
    ActivityWindow* window() const { return window_; }
    // Saves at once the frame a move or resize that has just ended was to save a moment later.
    void savePendingFrame();

signals:
    // A closed window and all its views have been destroyed: what they held is free now.
    void windowGone();

private:
    ActivityWindow* build(ControllerModel& model);
    void restoreFrame(ActivityWindow& window);
    void saveFrame();
    void windowClosing();

    PreferencesStore& preferences_;
    QList<ActivityFeatureFactory> features_;
    QPointer<ControllerModel> model_;
    QPointer<ActivityWindow> window_;
    QTimer* saveFrameSoon_;
};
