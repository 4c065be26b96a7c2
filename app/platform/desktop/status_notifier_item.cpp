// The StatusNotifier item's object on the bus: its properties, its clicks and its registration.
#include "platform/desktop/status_notifier_item.h"

#include <QCoreApplication>
#include <QDBusAbstractAdaptor>
#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusServiceWatcher>
#include <QtEndian>
#include <atomic>
#include <utility>

namespace {

// One picture as the protocol carries it: width, height and ARGB32 pixels in network byte order.
struct StatusNotifierPixmap {
    int width = 0;
    int height = 0;
    QByteArray pixels;
};
using StatusNotifierPixmaps = QList<StatusNotifierPixmap>;

struct StatusNotifierToolTip {
    QString iconName;
    StatusNotifierPixmaps pictures;
    QString title;
    QString text;
};

}  // namespace

Q_DECLARE_METATYPE(StatusNotifierPixmap)
Q_DECLARE_METATYPE(StatusNotifierToolTip)

namespace {

QDBusArgument& operator<<(QDBusArgument& argument, const StatusNotifierPixmap& pixmap) {
    argument.beginStructure();
    argument << pixmap.width << pixmap.height << pixmap.pixels;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, StatusNotifierPixmap& pixmap) {
    argument.beginStructure();
    argument >> pixmap.width >> pixmap.height >> pixmap.pixels;
    argument.endStructure();
    return argument;
}

QDBusArgument& operator<<(QDBusArgument& argument, const StatusNotifierToolTip& tip) {
    argument.beginStructure();
    argument << tip.iconName << tip.pictures << tip.title << tip.text;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, StatusNotifierToolTip& tip) {
    argument.beginStructure();
    argument >> tip.iconName >> tip.pictures >> tip.title >> tip.text;
    argument.endStructure();
    return argument;
}

StatusNotifierPixmaps busPictures(const QList<QImage>& pictures) {
    StatusNotifierPixmaps converted;
    for (const QImage& picture : pictures) {
        const QImage argb = picture.convertToFormat(QImage::Format_ARGB32);
        StatusNotifierPixmap pixmap{argb.width(), argb.height(), {}};
        pixmap.pixels.resize(qsizetype(argb.width()) * argb.height() * 4);
        auto* out = reinterpret_cast<quint32*>(pixmap.pixels.data());
        for (int y = 0; y < argb.height(); ++y) {
            const auto* line = reinterpret_cast<const quint32*>(argb.constScanLine(y));
            for (int x = 0; x < argb.width(); ++x) *out++ = qToBigEndian(line[x]);
        }
        converted.append(pixmap);
    }
    return converted;
}

// The item's interface as hosts read it; every property is read from the item when asked.
class StatusNotifierItemAdaptor final : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierItem")
    Q_PROPERTY(QString Category READ category)
    Q_PROPERTY(QString Id READ id)
    Q_PROPERTY(QString Title READ title)
    Q_PROPERTY(QString Status READ status)
    Q_PROPERTY(int WindowId READ windowId)
    Q_PROPERTY(QString IconName READ iconName)
    Q_PROPERTY(QString IconThemePath READ iconThemePath)
    Q_PROPERTY(StatusNotifierPixmaps IconPixmap READ iconPixmap)
    Q_PROPERTY(QString OverlayIconName READ noName)
    Q_PROPERTY(StatusNotifierPixmaps OverlayIconPixmap READ noPictures)
    Q_PROPERTY(QString AttentionIconName READ noName)
    Q_PROPERTY(StatusNotifierPixmaps AttentionIconPixmap READ noPictures)
    Q_PROPERTY(QString AttentionMovieName READ noName)
    Q_PROPERTY(StatusNotifierToolTip ToolTip READ toolTip)
    Q_PROPERTY(bool ItemIsMenu READ itemIsMenu)
    Q_PROPERTY(QDBusObjectPath Menu READ menu)

public:
    explicit StatusNotifierItemAdaptor(StatusNotifierItem* item) : QDBusAbstractAdaptor(item), item_(item) {
        connect(item, &StatusNotifierItem::iconChanged, this, &StatusNotifierItemAdaptor::NewIcon);
    }

    QString category() const { return QStringLiteral("ApplicationStatus"); }
    QString id() const { return QStringLiteral("kiv-control"); }
    QString title() const { return item_->title(); }
    QString status() const { return QStringLiteral("Active"); }
    int windowId() const { return 0; }
    QString iconName() const { return item_->icon().name; }
    QString iconThemePath() const { return item_->icon().themeFolder; }
    StatusNotifierPixmaps iconPixmap() const { return busPictures(item_->icon().pictures); }
    QString noName() const { return {}; }
    StatusNotifierPixmaps noPictures() const { return {}; }
    StatusNotifierToolTip toolTip() const { return {{}, {}, item_->title(), {}}; }
    // Not a menu: XFCE's panel sends an item that says it is one nothing on a click where the
    // item has no menu for the panel to draw.
    bool itemIsMenu() const { return false; }
    // No menu: hosts ask the item itself on a right click (ContextMenu).
    QDBusObjectPath menu() const { return QDBusObjectPath(QStringLiteral("/NO_DBUSMENU")); }

public slots:
    void Activate(int x, int y, const QDBusMessage& message) {
        item_->clickedAt({x, y}, StatusNotifierItem::Request::activation);
        message.setDelayedReply(true);
        item_->connection().send(message.createErrorReply(
            StatusNotifierItem::activationNotSupported,
            QStringLiteral("Kiv Control's icon opens its panel in place of an activation.")));
    }
    void SecondaryActivate(int x, int y) { item_->clickedAt({x, y}, StatusNotifierItem::Request::secondary); }
    void ContextMenu(int x, int y) { item_->clickedAt({x, y}, StatusNotifierItem::Request::menu); }
    void Scroll(int, const QString&) {}

signals:
    void NewIcon();
    void NewTitle();
    void NewToolTip();
    void NewStatus(const QString& status);

private:
    StatusNotifierItem* item_;
};

// Each item of the process has a bus name of its own, as the protocol names them.
int nextItemNumber() {
    static std::atomic<int> number{0};
    return ++number;
}

}  // namespace

StatusNotifierItem::StatusNotifierItem(const QString& title, QDBusConnection connection, QObject* parent)
    : QObject(parent), title_(title), connection_(std::move(connection)),
      serviceName_(QStringLiteral("org.kde.StatusNotifierItem-%1-%2")
                       .arg(QCoreApplication::applicationPid())
                       .arg(nextItemNumber())),
      watcher_(new QDBusServiceWatcher(watcherService, connection_, QDBusServiceWatcher::WatchForRegistration, this)) {
    qDBusRegisterMetaType<StatusNotifierPixmap>();
    qDBusRegisterMetaType<StatusNotifierPixmaps>();
    qDBusRegisterMetaType<StatusNotifierToolTip>();
    new StatusNotifierItemAdaptor(this);
    connection_.registerObject(itemPath, this, QDBusConnection::ExportAdaptors);
    connection_.registerService(serviceName_);
    connect(watcher_, &QDBusServiceWatcher::serviceRegistered, this, &StatusNotifierItem::registerWithWatcher);
    registerWithWatcher();
}

StatusNotifierItem::~StatusNotifierItem() {
    connection_.unregisterObject(itemPath);
    connection_.unregisterService(serviceName_);
}

void StatusNotifierItem::setIcon(const StatusNotifierIcon& icon) {
    if (icon == icon_) return;
    icon_ = icon;
    emit iconChanged();
}

void StatusNotifierItem::clickedAt(QPoint at, Request request) {
    // A host that asks for the menu when an activation fails asks for it right after the answer:
    // that click has opened the panel already, and a second toggle would close it.
    if (std::exchange(menuMayFollowActivation_, request == Request::activation) && request == Request::menu) return;
    if (!at.isNull()) lastClick_ = at;
    emit activated();
}

void StatusNotifierItem::registerWithWatcher() {
    // Asked without waiting: the watcher answers nothing the item needs, and a watcher that hangs
    // must not hold the application.
    QDBusMessage registration = QDBusMessage::createMethodCall(watcherService, QStringLiteral("/StatusNotifierWatcher"),
                                                               watcherService,
                                                               QStringLiteral("RegisterStatusNotifierItem"));
    registration << serviceName_;
    connection_.send(registration);
}

#include "status_notifier_item.moc"
