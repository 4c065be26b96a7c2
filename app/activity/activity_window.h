#pragma once
// The Activity window's root: the navigation bar, the section rail, a divider and the content
// area, under the window-level presentations (the "Kiv Control" alert over the content, the held-naming overlay and
// the undo-labels confirmation). It owns the window's state and its registered features, applies
// the navigation's moves, runs the opening load and applies launch requests from the model.

#include <QPointer>
#include <QWidget>
#include <map>
#include <memory>
#include <optional>
#include <tuple>
#include <vector>

#include "activity/activity_feature.h"
#include "activity/activity_loading.h"
#include "activity/activity_window_host.h"

#include "controller/controller_model.h"
#include "controller/core/model_follower.h"
#include "design/access/kiv_sheet_layer.h"
#include "design/layout/kiv_place.h"
class ActivityNavigationBar;
class ActivityRail;
class ActivityHome;
class KivConfirm;

class QShortcut;
class QVBoxLayout;

// The scrim and card that host one held-naming sheet over the whole window.
class ActivityHeldNamingOverlay : public KivSheetLayer {
    Q_OBJECT
public:
    static constexpr double scrimOpacity = 0.16;
    explicit ActivityHeldNamingOverlay(QWidget* parent);
    // Takes the sheet (may be null: an empty card).
    void setSheet(QWidget* sheet);
    QWidget* card() const { return card_; }

    void cancelFromKeyboard() override { emit escapePressed(); }

signals:
    void scrimClicked();
    void escapePressed();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void placeCard();
    QWidget* card_;
    QPointer<QWidget> sheet_;
};

class ActivityWindow : public QWidget, public ActivityWindowHost {
    Q_OBJECT
public:
    static constexpr int minimumContentWidth = 760;
    static constexpr int minimumContentHeight = 560;

    ActivityWindow(ControllerModel& model, ActivityFeatures features, QWidget* parent = nullptr);
    ~ActivityWindow() override;

    // ActivityWindowHost
    ActivityWindowState& windowState() override { return state_; }
    ControllerModel& windowModel() override { return *model_; }
    void runTransition(const ActivityTransition& transition) override;
    void select(ActivitySection section) override;
    void goBack() override;
    void goHome() override;
    void windowStateChanged() override { render(); }

    const ActivityFeatures& features() const { return features_; }
    ActivityNavigationBar* navigationBar() const { return navigationBar_; }
    ActivityRail* rail() const { return rail_; }
    ActivityHome* home() const { return home_; }
    // What the content area shows now.
    ActivityContent content() const { return shownContent_; }
    QWidget* contentView() const { return contentView_; }
    ActivityHeldNamingOverlay* heldNamingOverlay() const { return overlay_; }
    // The model's error, in the window while the window is the surface that shows it.
    KivConfirm* errorAlert() const { return errorAlert_; }
    KivConfirm* undoConfirmation() const { return undoConfirm_; }

    bool heldNamingOverlayOpen() const;
    void closeHeldNamingOverlay();
    // The six model operations that stop the detail work the window ran; skipped once the model
    // has gone.
    void runCloseOperations();
    void applyLaunchSection();
    // Applies the model's launch request once the current change has been made whole.
    void scheduleLaunchSection();

signals:
    // The user is closing the window.
    void closing();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    void buildShortcuts();
    void render();
    void showContent(const ActivityContent& content);
    // Takes the shown view out of the content area: a section's list is hidden with the user's
    // place in it kept, anything else is deleted (the home is kept for good).
    void retireContent(QWidget* view);
    // Pauses the model followers of a kept list while it is hidden, and brings them back.
    static void followWhileShown(QWidget& list, bool shown);
    QWidget* buildContent(const ActivityContent& content);
    void fadeIn(QWidget* page);
    void renderOverlay();
    void renderErrorAlert();
    void renderUndoConfirmation();
    void restartWindowTasks();
    // At each status the loop or anyone else publishes: the shown section loads again while its
    // list shows a load that failed, or the server's state stood in place of its rows, and the
    // server runs.
    void retryFailedSection();
    // Who asks a section's load: the user (choosing it, a pane of it) or a status tick.
    enum class SectionLoadAsk { user, tick };
    // One load of a section's list at a time: a tick's ask while one runs is answered by it; the
    // user's runs once it ends (the newest of the user's asks), so no older answer lands after a
    // newer one.
    void loadSection(QList<ActivityLoadStep> steps, SectionLoadAsk ask);

    QPointer<ControllerModel> model_;
    ActivityWindowState state_;
    ActivityFeatures features_;
    ActivityShellOperations operations_;
    // Every status published, equal or not, is a tick of the status loop for the failed section.
    PublishedSubscription statusTicks_;
    struct SectionLoading {
        bool running = false;
        std::optional<QList<ActivityLoadStep>> next;
    };
    // By the operations that load the list.
    std::map<std::vector<ActivityOperation>, SectionLoading> sectionLoads_;
    ActivityNavigationBar* navigationBar_;
    ActivityRail* rail_;
    QWidget* contentArea_;
    QVBoxLayout* contentLayout_;
    ActivityHome* home_;
    QWidget* contentView_ = nullptr;
    ActivityContent shownContent_{ActivityContentKind::home, std::nullopt};
    std::optional<ActivitySection> shownSection_;
    // Each visited section's list, built once for the life of the window, with the place the user
    // left in it; a section never visited has none.
    struct KeptList {
        QPointer<QWidget> view;
        KivPlace place;
    };
    std::map<ActivitySection, KeptList> keptLists_;
    ActivityHeldNamingOverlay* overlay_;
    KivConfirm* errorAlert_ = nullptr;
    // The error alert is closing because the error went or shows elsewhere: it clears nothing.
    bool withdrawingAlert_ = false;
    KivConfirm* undoConfirm_ = nullptr;
    std::optional<QString> undoShown_;
    KivShownKey<std::optional<std::tuple<bool, bool, bool>>> shownSheet_;
    bool appeared_ = false;
    bool applyingLaunch_ = false;
    bool launchScheduled_ = false;
    bool railAnimates_ = false;
    bool pageFades_ = false;
    QStringList windowTaskKeys_;
};
