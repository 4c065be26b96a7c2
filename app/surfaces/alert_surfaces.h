#pragma once
// Which of the application's surfaces (the control panel, the Activity window) shows the one alert
// the model holds: the surface the user last pressed a button or key in, while it is on screen,
// else the first one on screen; once shown, the alert stays there until it is answered or that
// surface leaves the screen. Every surface's presenter asks this one place, so that an alert is
// never shown twice nor left unshown while a surface is up. This is the application's policy over
// its windows, so it stands above the controls and below the views that ask it.

#include <QList>
#include <QObject>
#include <QPointer>
#include <QWidget>

class AlertSurfaces final : public QObject {
    Q_OBJECT
public:
    // The application's one instance, made on first use.
    static AlertSurfaces& instance();

    // `surface` can show the alert; surfaces added earlier are preferred when the user acted in
    // none of them. A surface leaves when it is destroyed.
    void add(QWidget* surface);
    // The surface that shows an alert now, or null while none is on screen. `pending`: whether
    // the model holds an alert; without one, the next alert is placed afresh.
    QWidget* holder(bool pending);

    // Whether the user can see `surface` now: shown, not minimised, exposed (mapped and not
    // wholly covered, as the window system tells), and on the workspace in front where the
    // desktop tells which one that is.
    static bool onScreen(const QWidget& surface);

signals:
    // A surface appeared, went away or came on or off the screen: the holder may have changed.
    void surfacesChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit AlertSurfaces(QObject* parent);
    // The surface `widget` belongs to, through its windows' parents (a menu or popup of the panel
    // belongs to the panel); null when none.
    QWidget* surfaceOf(QObject* widget) const;
    // Whether `watched` is a surface, the window it stands in or that window's native window.
    bool isSurfaceWindow(QObject* watched) const;
    void tellSurfacesChanged();

    QList<QPointer<QWidget>> surfaces_;
    QPointer<QWidget> lastActed_;
    QPointer<QWidget> holder_;
    bool changeQueued_ = false;
};
