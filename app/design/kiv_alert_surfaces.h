#pragma once
// Which of the application's surfaces (the control panel, the Activity window) shows the one alert
// the model holds: the surface the user last pressed a button or key in, while it is on screen,
// else the first one on screen; once shown, the alert stays there until it is answered or that
// surface goes away. Every surface's presenter asks this one place, so that an alert is never
// shown twice nor left unshown while a surface is up.

#include <QList>
#include <QObject>
#include <QPointer>
#include <QWidget>

class KivAlertSurfaces final : public QObject {
    Q_OBJECT
public:
    // The application's one instance, made on first use.
    static KivAlertSurfaces& instance();

    // `surface` can show the alert; surfaces added earlier are preferred when the user acted in
    // none of them. A surface leaves when it is destroyed.
    void add(QWidget* surface);
    // The surface that shows an alert now, or null while none is on screen. `pending`: whether
    // the model holds an alert; without one, the next alert is placed afresh.
    QWidget* holder(bool pending);

signals:
    // A surface appeared or went away: the holder may have changed.
    void surfacesChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit KivAlertSurfaces(QObject* parent);
    // The surface `widget` belongs to, through its windows' parents (a menu or popup of the panel
    // belongs to the panel); null when none.
    QWidget* surfaceOf(QObject* widget) const;
    void tellSurfacesChanged();

    QList<QPointer<QWidget>> surfaces_;
    QPointer<QWidget> lastActed_;
    QPointer<QWidget> holder_;
    bool changeQueued_ = false;
};
