// The tray icon and the panel window it opens.
#include "panel/menu_bar_extra.h"

#include "panel/control_panel.h"
#include "platform/windows/task_lists.h"
#include "surfaces/window_screen_fit.h"
#include "surfaces/window_to_user.h"

#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QTimer>
#include <QWindow>

namespace {

// A click on the tray icon while the panel is open first takes the focus from the panel or is seen
// as a press elsewhere (which closes it) and then reaches the icon; within this many seconds it
// must not open it again.
constexpr double reopenGraceSeconds = 0.4;

}  // namespace

MenuBarExtra::MenuBarExtra(ControllerModel& model, const Clock& clock, OpenActivity openActivity, QObject* parent,
                           TrayPresence* tray, std::unique_ptr<OutsideClickMonitor> outsideClicks)
    : QObject(parent), model_(model), clock_(clock), trayPresence_(tray ? tray : new SystemTrayPresence(this)),
      openActivity_(std::move(openActivity)),
      outsideClicks_(outsideClicks ? std::move(outsideClicks) : makeOutsideClickMonitor()) {
    connect(trayPresence_, &TrayPresence::changed, this, &MenuBarExtra::followTray);
    connect(&model_.core(), &ModelState::changed, this, &MenuBarExtra::renderIcon);
    connect(&model_.appUpdates(), &ModelState::changed, this, &MenuBarExtra::renderIcon);
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (tray_ && state != Qt::ApplicationActive) {
            closePanelAsUserGoesElsewhere();
        }
    });
    followTray();
}

bool MenuBarExtra::eventFilter(QObject* watched, QEvent* event) {
    if (taskListsToAskAgain_ && panel_ && watched == panel_->windowHandle() && event->type() == QEvent::Expose &&
        panel_->windowHandle()->isExposed()) {
        // Qt makes the native window anew at its first show after a change of its flags (the
        // tray came or went), past the request made before the show: asked again once it shows.
        taskListsToAskAgain_ = false;
        listInTaskLists(*panel_->windowHandle(), !tray_);
    }
    if (watched == panel_.get()) {
        // Sent before the window is mapped, when a window manager still reads what it asks for.
        if (event->type() == QEvent::Show && panel_->windowHandle()) {
            listInTaskLists(*panel_->windowHandle(), !tray_);
            taskListsToAskAgain_ = true;
            panel_->windowHandle()->installEventFilter(this);
        }
        if (event->type() == QEvent::Show && tray_) {
            outsideClicks_->install([this] { closePanelAsUserGoesElsewhere(); });
        } else if (event->type() == QEvent::Hide) {
            outsideClicks_->remove();
        }
        if (event->type() == QEvent::Show || event->type() == QEvent::Hide) {
            QTimer::singleShot(0, this, &MenuBarExtra::followHold);
        } else if (event->type() == QEvent::KeyPress && tray_ &&
                   static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            // What the panel's own views left of Escape (an open confirmation takes it first).
            panel_->hide();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

bool MenuBarExtra::panelHoldsUser() const { return tray_ && panelIsVisible(); }

void MenuBarExtra::followHold() {
    const bool holds = panelHoldsUser();
    if (holds == heldUser_) return;
    heldUser_ = holds;
    emit panelHoldsUserChanged(holds);
}

void MenuBarExtra::dismissTrayPanel() {
    if (tray_ && panelIsVisible()) panel_->hide();
}

void MenuBarExtra::followTray() {
    if (!trayPresence_->settled()) return;
    if (trayPresence_->available()) showIcon();
    else showPlainWindow();
}

void MenuBarExtra::showIcon() {
    // An icon made for the other kind of tray (the host's answer came after it) is made anew.
    const bool host = trayPresence_->statusNotifierHost();
    if (tray_ && trayIsStatusNotifier_ == host) return;
    const bool fromPlainWindow = !tray_;
    tray_.reset();
    // The application lives in the tray: closing its panel must not end it.
    QApplication::setQuitOnLastWindowClosed(false);
    trayIsStatusNotifier_ = host;
    tray_ = makeTrayIcon(*trayPresence_);
    shownLook_.reset();
    renderIcon();
    connect(tray_.get(), &TrayIcon::activated, this, &MenuBarExtra::togglePanel);
    // The plain window gives way to the icon; the panel opens at the icon from now on. Where the
    // plain window stood is kept for when the tray goes again.
    if (panel_ && fromPlainWindow) {
        plainWindowPlace_ = panel_->pos();
        panel_->hide();
        dressPanel();
    }
}

void MenuBarExtra::showPlainWindow() {
    if (tray_) {
        tray_.reset();
        if (panel_) {
            panel_->hide();
            dressPanel();
            if (plainWindowPlace_) panel_->move(*plainWindowPlace_);
        }
    }
    // Without a tray the plain window is the application: closing it quits.
    QApplication::setQuitOnLastWindowClosed(true);
    panel().setWindowTitle(QStringLiteral("Kiv Control"));
    screenFit_->place();
    panel_->show();
}

MenuBarExtra::~MenuBarExtra() = default;

void MenuBarExtra::renderIcon() {
    if (!tray_) return;
    const MenuBarIconLook look =
        menuBarIconLook(model_.core().status->running, model_.appUpdates().appUpdate->shouldSurface());
    if (shownLook_ == look) {
        return;
    }
    shownLook_ = look;
    tray_->showLook(look);
}

ControlPanel& MenuBarExtra::panel() {
    if (!panel_) {
        panel_ = std::make_unique<ControlPanel>(model_, openActivity_);
        screenFit_ = new WindowScreenFit(*panel_, ControlPanel::naturalSize());
        panel_->installEventFilter(this);
        if (tray_) dressPanel();
    }
    return *panel_;
}

void MenuBarExtra::dressPanel() {
    if (tray_) {
        // Qt takes a tool window's closing as no reason to quit (it clears WA_QuitOnClose).
        panel_->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
        return;
    }
    // The plain window is the application again: its closing may end it, and while it stands no
    // other window's closing does (the Activity window's, say).
    panel_->setWindowFlags(Qt::Window);
    panel_->setAttribute(Qt::WA_QuitOnClose, true);
}

void MenuBarExtra::showPanel() {
    if (!tray_) {
        bringWindowToUser(panel());
        return;
    }
    if (panelIsVisible()) bringWindowToUser(*panel_);
    else openPanelAtIcon();
}

bool MenuBarExtra::panelIsVisible() const { return panel_ && panel_->isVisible(); }

void MenuBarExtra::togglePanel() {
    if (panelIsVisible()) {
        panel_->hide();
        return;
    }
    if (closedOnDeactivationAt_ && clock_.uptime() - *closedOnDeactivationAt_ < reopenGraceSeconds) {
        return;
    }
    openPanelAtIcon();
}

void MenuBarExtra::openPanelAtIcon() {
    // Some trays do not say where their icons are; the pointer that just clicked one is close by.
    QRect anchor = tray_->place();
    if (!anchor.isValid() || anchor.isEmpty()) {
        anchor = QRect(QCursor::pos(), QSize(1, 1));
    }
    ControlPanel& shown = panel();
    screenFit_->place(anchor);
    bringWindowToUser(shown);
}

void MenuBarExtra::closePanelAsUserGoesElsewhere() {
    if (!panelIsVisible()) {
        return;
    }
    panel_->hide();
    closedOnDeactivationAt_ = clock_.uptime();
}
