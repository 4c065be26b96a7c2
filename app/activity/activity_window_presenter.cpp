// Building, raising, remembering and forgetting the Activity window.
#include "activity/activity_window_presenter.h"

#include <algorithm>

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>

#include "activity/activity_window.h"
#include "controller/controller_model.h"
#include "models/storage/preferences_store.h"
#include "surfaces/window_screen_fit.h"
#include "surfaces/window_to_user.h"

namespace {

// Saves the frame a moment after the user stops moving or resizing the window.
class FrameWatcher : public QObject {
public:
    FrameWatcher(QTimer* soon, QObject* parent) : QObject(parent), soon_(soon) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Move || event->type() == QEvent::Resize) soon_->start();
        return QObject::eventFilter(watched, event);
    }

private:
    QTimer* soon_;
};

}  // namespace

ActivityWindowPresenter::ActivityWindowPresenter(PreferencesStore& preferences, QList<ActivityFeatureFactory> features,
                                                 QObject* parent)
    : QObject(parent), preferences_(preferences), features_(std::move(features)), saveFrameSoon_(new QTimer(this)) {
    saveFrameSoon_->setSingleShot(true);
    saveFrameSoon_->setInterval(400);
    connect(saveFrameSoon_, &QTimer::timeout, this, &ActivityWindowPresenter::saveFrame);
}

ActivityWindowPresenter::~ActivityWindowPresenter() { delete window_.data(); }

void ActivityWindowPresenter::show(ControllerModel& model, std::optional<ActivitySection> section) {
    model_ = &model;
    if (section) model.core().activityOpenSection.set(section);
    // An open window comes forward as it is (a maximised one stays maximised), onto the workspace
    // the user looks at.
    if (!window_) window_ = build(model);
    bringWindowToUser(*window_);
}

ActivityWindow* ActivityWindowPresenter::build(ControllerModel& model) {
    auto* window = new ActivityWindow(model, ActivityFeatures::make(features_, model));
    window->setWindowTitle(title);
    window->setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                           Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint);
    window->setMinimumSize(minimumContentSize);
    window->resize(contentSize);
    restoreFrame(*window);
    // Held to the usable area of its screen as the control panel is, and placed again whenever
    // that screen goes or changes.
    (new WindowScreenFit(*window, std::nullopt, minimumContentSize))->place();
    window->installEventFilter(new FrameWatcher(saveFrameSoon_, window));
    connect(window, &ActivityWindow::closing, this, &ActivityWindowPresenter::windowClosing);
    return window;
}

void ActivityWindowPresenter::restoreFrame(ActivityWindow& window) {
    const std::optional<QVariantMap> frame = preferences_.dictionaryValue(frameKey);
    if (frame) {
        const int width = frame->value(QStringLiteral("width")).toInt();
        const int height = frame->value(QStringLiteral("height")).toInt();
        // A stored size smaller than the minimum, or absurdly large, is bounded, never trusted.
        if (width > 0 && height > 0)
            window.resize(QSize(width, height).expandedTo(minimumContentSize).boundedTo(QSize(16384, 16384)));
    }
    // The window opens where the user left it, as long as its top edge, where it is dragged from,
    // is on a screen; otherwise (a screen unplugged, a damaged record) it is centred.
    if (frame && frame->contains(QStringLiteral("x")) && frame->contains(QStringLiteral("y"))) {
        const QRect saved(QPoint(frame->value(QStringLiteral("x")).toInt(), frame->value(QStringLiteral("y")).toInt()),
                          window.size());
        const QRect grip(saved.topLeft(), QSize(saved.width(), std::min(saved.height(), 40)));
        for (QScreen* screen : QGuiApplication::screens()) {
            if (screen->availableGeometry().intersected(grip).width() >= std::min(grip.width(), 100)) {
                window.move(saved.topLeft());
                return;
            }
        }
    }
    QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect available = screen->availableGeometry();
    window.move(available.center() - QPoint(window.width() / 2, window.height() / 2));
}

void ActivityWindowPresenter::saveFrame() {
    if (!window_) return;
    // The place is the frame's, as `move` takes it back; the size is the content's, as `resize` does.
    const QPoint place = window_->pos();
    const QSize size = window_->size();
    preferences_.setDictionary(frameKey, QVariantMap{{QStringLiteral("x"), place.x()},
                                                     {QStringLiteral("y"), place.y()},
                                                     {QStringLiteral("width"), size.width()},
                                                     {QStringLiteral("height"), size.height()}});
}

void ActivityWindowPresenter::savePendingFrame() {
    if (!saveFrameSoon_->isActive()) return;
    saveFrameSoon_->stop();
    saveFrame();
}

void ActivityWindowPresenter::windowClosing() {
    if (!window_) return;
    saveFrameSoon_->stop();
    saveFrame();
    if (model_) window_->runCloseOperations();
    // The window and all its state go; the next show builds a new one.
    ActivityWindow* closing = window_;
    window_ = nullptr;
    closing->hide();
    // Queued: a widget says it is destroyed before its children go.
    connect(closing, &QObject::destroyed, this, &ActivityWindowPresenter::windowGone, Qt::QueuedConnection);
    closing->deleteLater();
}
