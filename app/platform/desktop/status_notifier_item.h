#pragma once
// The application's icon as a StatusNotifier item on the session bus, for desktops whose tray is a
// StatusNotifier host (XFCE's and LXQt's panels, KDE, GNOME's extension): its symbolic icon by name
// with the folder that holds it, which the host draws in its own foreground colour, and pictures
// at every size hosts draw for those that read pictures only. Qt's own item gives neither the
// folder nor pictures over 64 pixels, which a panel at scale 2 draws.
//
// The item registers with the bus's StatusNotifier watcher, and again whenever a watcher takes the
// name (a panel that restarts). A click on the icon in any way opens the panel: the item has no
// menu of its own. An activation opens it too, and the host is told that activation is not what
// the item does: GNOME's extension, told that one succeeded, took every later single click as the
// toggle of a menu the item has not got and sent nothing, while told otherwise it asks again at
// every click.

#include <QDBusConnection>
#include <QImage>
#include <QList>
#include <QObject>
#include <QPoint>
#include <QString>
#include <optional>

class QDBusServiceWatcher;

struct StatusNotifierIcon {
    // A symbolic icon's name, found as "<name>.svg" in the theme folder's hicolor tree.
    QString name;
    QString themeFolder;
    // The same look drawn at each size, square.
    QList<QImage> pictures;
    bool operator==(const StatusNotifierIcon&) const = default;
};

class StatusNotifierItem : public QObject {
    Q_OBJECT
public:
    static inline const QString watcherService = QStringLiteral("org.kde.StatusNotifierWatcher");
    static inline const QString itemPath = QStringLiteral("/StatusNotifierItem");
    static inline const QString itemInterface = QStringLiteral("org.kde.StatusNotifierItem");

    // `title` is the item's name and tooltip ("Kiv Control").
    StatusNotifierItem(const QString& title, QDBusConnection connection = QDBusConnection::sessionBus(),
                       QObject* parent = nullptr);
    ~StatusNotifierItem() override;

    void setIcon(const StatusNotifierIcon& icon);
    const StatusNotifierIcon& icon() const { return icon_; }
    const QString& title() const { return title_; }
    const QDBusConnection& connection() const { return connection_; }
    // The bus name the item is registered under ("org.kde.StatusNotifierItem-<pid>-1").
    const QString& serviceName() const { return serviceName_; }
    // The error an activation is answered with, once the panel is shown.
    static inline const QString activationNotSupported = QStringLiteral("org.freedesktop.DBus.Error.NotSupported");

    // Where the host last said it was clicked, in its own pixels; none before a click.
    std::optional<QPoint> lastClick() const { return lastClick_; }
    // What the host asked for.
    enum class Request { activation, secondary, menu };
    // From the host: the user clicked the icon at `at` (0,0 when not said). The request for the
    // menu that comes next after an activation, the one a host makes when the activation fails,
    // is that same click.
    void clickedAt(QPoint at, Request request);

signals:
    // The host asked for the item's menu or its activation: a click on the icon.
    void activated();
    // For the bus's adaptor: the icon changed.
    void iconChanged();

private:
    void registerWithWatcher();

    QString title_;
    QDBusConnection connection_;
    QString serviceName_;
    StatusNotifierIcon icon_;
    std::optional<QPoint> lastClick_;
    // The last request was an activation, answered with an error.
    bool menuMayFollowActivation_ = false;
    QDBusServiceWatcher* watcher_;
};
