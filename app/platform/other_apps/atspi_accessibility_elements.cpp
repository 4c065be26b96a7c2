#include "platform/other_apps/atspi_accessibility_elements.h"

#include <QAtomicInt>
#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QElapsedTimer>
#include <algorithm>

#include "platform/other_apps/atspi_names.h"
#include "platform/x11/x11_client_windows.h"

namespace {

const QString atspiRootPath = QStringLiteral("/org/a11y/atspi/accessible/root");
const QString atspiNullPath = QStringLiteral("/org/a11y/atspi/null");
const QString atspiAccessible = QStringLiteral("org.a11y.atspi.Accessible");
const QString atspiAction = QStringLiteral("org.a11y.atspi.Action");
const QString atspiText = QStringLiteral("org.a11y.atspi.Text");
const QString atspiProperties = QStringLiteral("org.freedesktop.DBus.Properties");

// The longest one call may wait: an application that answers later is taken as stalled.
constexpr int atspiCallTimeout = 800;
// What one application handle may spend in calls, all reads together, before it gives up.
constexpr qint64 atspiHandleBudget = 10'000;
// How much of one element the jump reads: children, characters of a text or a name, and actions.
constexpr int atspiChildLimit = 256;
constexpr int atspiTextLimit = 2048;
constexpr int atspiActionLimit = 16;
// Walks inside one application: up to the window, down to the focus and to the menu bar.
constexpr int atspiParentDepth = 64;
constexpr int atspiFocusDepth = 40;
constexpr int atspiFocusNodes = 2000;
constexpr int atspiMenuBarDepth = 4;
constexpr int atspiMenuBarNodes = 300;
// More connections than any session has on its accessibility bus.
constexpr int atspiBusNameLimit = 512;
// AT-SPI state bits (of the first of the two state words).
constexpr quint32 atspiStateActive = 1u << 1;
constexpr quint32 atspiStateFocused = 1u << 12;
constexpr quint32 atspiStateMultiLine = 1u << 17;
constexpr quint32 atspiStateShowing = 1u << 25;

QAtomicInt atspiConnectionCounter;

// One application's connection on the accessibility bus, shared by all its elements: it counts
// the time they spend in calls and, once one call stalls, answers every later one at once with none.
class AtspiLink {
public:
    AtspiLink(QDBusConnection bus, QString service, ProcessID pid, std::shared_ptr<const X11ClientWindows> windows)
        : bus_(std::move(bus)), service_(std::move(service)), pid_(pid), windows_(std::move(windows)) {}

    const QString& service() const { return service_; }
    ProcessID pid() const { return pid_; }
    const X11ClientWindows* windows() const { return windows_.get(); }

    // The reply's arguments; none on an error, a stall or a spent budget.
    std::optional<QList<QVariant>> call(const QString& path, const QString& interface, const QString& method,
                                        const QList<QVariant>& arguments = {}) {
        if (stalled_ || spent_ >= atspiHandleBudget) return std::nullopt;
        QDBusMessage message = QDBusMessage::createMethodCall(service_, path, interface, method);
        message.setArguments(arguments);
        QElapsedTimer timer;
        timer.start();
        const QDBusMessage reply = bus_.call(message, QDBus::Block, atspiCallTimeout);
        spent_ += timer.elapsed();
        if (reply.type() == QDBusMessage::ReplyMessage) return reply.arguments();
        if (reply.errorName() == QStringLiteral("org.freedesktop.DBus.Error.NoReply") ||
            reply.errorName() == QStringLiteral("org.freedesktop.DBus.Error.Timeout"))
            stalled_ = true;
        return std::nullopt;
    }

    // One property of one interface, unwrapped from its variant.
    std::optional<QVariant> property(const QString& path, const QString& interface, const QString& name) {
        const auto reply = call(path, atspiProperties, QStringLiteral("Get"), {interface, name});
        if (!reply || reply->isEmpty() || !reply->first().canConvert<QDBusVariant>()) return std::nullopt;
        return reply->first().value<QDBusVariant>().variant();
    }

private:
    QDBusConnection bus_;
    QString service_;
    ProcessID pid_;
    std::shared_ptr<const X11ClientWindows> windows_;
    qint64 spent_ = 0;
    bool stalled_ = false;
};

struct AtspiReference {
    QString service;
    QString path;
};

// An object reference, (so); none when the value is of another shape.
std::optional<AtspiReference> atspiReference(const QVariant& value) {
    if (!value.canConvert<QDBusArgument>()) return std::nullopt;
    const QDBusArgument argument = value.value<QDBusArgument>();
    if (argument.currentSignature() != QStringLiteral("(so)")) return std::nullopt;
    AtspiReference reference;
    QDBusObjectPath path;
    argument.beginStructure();
    argument >> reference.service >> path;
    argument.endStructure();
    reference.path = path.path();
    return reference;
}

// A list of object references, a(so), at most `limit` of them; none when it is of another shape.
std::optional<QList<AtspiReference>> atspiReferences(const QVariant& value, int limit) {
    if (!value.canConvert<QDBusArgument>()) return std::nullopt;
    const QDBusArgument argument = value.value<QDBusArgument>();
    if (argument.currentSignature() != QStringLiteral("a(so)")) return std::nullopt;
    QList<AtspiReference> references;
    argument.beginArray();
    while (!argument.atEnd() && references.size() < limit) {
        AtspiReference reference;
        QDBusObjectPath path;
        argument.beginStructure();
        argument >> reference.service >> path;
        argument.endStructure();
        reference.path = path.path();
        references.append(reference);
    }
    argument.endArray();
    return references;
}

// A text the application gives, cut at the length the jump reads of any label.
std::optional<QString> atspiString(const std::optional<QVariant>& value) {
    if (!value || value->metaType() != QMetaType::fromType<QString>()) return std::nullopt;
    return value->toString().left(atspiTextLimit);
}

std::optional<int> atspiInteger(const std::optional<QVariant>& value) {
    if (!value || value->metaType() != QMetaType::fromType<int>()) return std::nullopt;
    return value->toInt();
}

class AtspiElement final : public AccessibleElement {
public:
    // `topLevel`: the element is a child of the application's root, one of its windows.
    AtspiElement(std::shared_ptr<AtspiLink> link, QString path, bool topLevel = false)
        : link_(std::move(link)), path_(std::move(path)), topLevel_(topLevel) {}

    // Every child of an application is a top-level window, whatever role its toolkit gives it (a
    // bare widget's window reads as a filler).
    std::optional<QString> role() const override {
        const std::optional<QString> name = roleName();
        if (!name) return std::nullopt;
        if (topLevel_) return QStringLiteral("AXWindow");
        const bool multiLine = atspi_names::roleDependsOnLines(*name) && (state() & atspiStateMultiLine);
        return atspi_names::axRoleForAtspiRole(*name, multiLine);
    }

    std::optional<QString> title() const override {
        return atspiString(link_->property(path_, atspiAccessible, QStringLiteral("Name")));
    }

    std::optional<QString> description() const override {
        return atspiString(link_->property(path_, atspiAccessible, QStringLiteral("Description")));
    }

    std::optional<QString> value() const override {
        const std::optional<int> count = atspiInteger(link_->property(path_, atspiText, QStringLiteral("CharacterCount")));
        if (!count || *count < 0) return std::nullopt;
        const auto reply = link_->call(path_, atspiText, QStringLiteral("GetText"),
                                       {0, std::min(*count, atspiTextLimit)});
        if (!reply || reply->isEmpty()) return std::nullopt;
        return atspiString(reply->first());
    }

    std::optional<QList<AccessibleElementPtr>> children() const override {
        const auto reply = link_->call(path_, atspiAccessible, QStringLiteral("GetChildren"));
        if (!reply || reply->isEmpty()) return std::nullopt;
        const std::optional<QList<AtspiReference>> references = atspiReferences(reply->first(), atspiChildLimit);
        if (!references) return std::nullopt;
        QList<AccessibleElementPtr> elements;
        // A child served by another connection (an embedded process) is not this application's to press.
        for (const AtspiReference& reference : *references)
            if (reference.service == link_->service() && reference.path != atspiNullPath)
                elements.append(std::make_shared<AtspiElement>(link_, reference.path, path_ == atspiRootPath));
        return elements;
    }

    std::optional<QList<AccessibleElementPtr>> windows() const override { return children(); }

    AccessibleElementPtr menuBar() const override {
        int budget = atspiMenuBarNodes;
        for (const AccessibleElementPtr& window : children().value_or(QList<AccessibleElementPtr>()))
            if (AccessibleElementPtr found = findMenuBar(window, 0, budget)) return found;
        return nullptr;
    }

    AccessibleElementPtr focusedElement() const override {
        QList<AccessibleElementPtr> windows = children().value_or(QList<AccessibleElementPtr>());
        // The active window holds the focus; the others are searched after it.
        std::stable_partition(windows.begin(), windows.end(), [](const AccessibleElementPtr& window) {
            return static_cast<const AtspiElement&>(*window).state() & atspiStateActive;
        });
        int budget = atspiFocusNodes;
        for (const AccessibleElementPtr& window : windows)
            if (AccessibleElementPtr found = findFocused(window, 0, budget)) return found;
        return nullptr;
    }

    AccessibleElementPtr window() const override {
        if (path_ == atspiRootPath) return nullptr;
        QString current = path_;
        for (int depth = 0; depth < atspiParentDepth; ++depth) {
            const std::optional<AtspiReference> parent = parentOf(current);
            if (!parent || parent->service != link_->service() || parent->path == atspiNullPath) return nullptr;
            // The top-level windows are the children of the application's root.
            if (parent->path == atspiRootPath) return std::make_shared<AtspiElement>(link_, current, true);
            current = parent->path;
        }
        return nullptr;
    }

    bool isSameElement(const AccessibleElement& other) const override {
        const auto* element = dynamic_cast<const AtspiElement*>(&other);
        return element && element->link_->service() == link_->service() && element->path_ == path_;
    }

    bool press() override {
        const std::optional<int> count = atspiInteger(link_->property(path_, atspiAction, QStringLiteral("NActions")));
        if (!count || *count <= 0) return false;
        QStringList names;
        for (int index = 0; index < std::min(*count, atspiActionLimit); ++index) {
            const auto reply = link_->call(path_, atspiAction, QStringLiteral("GetName"), {index});
            names.append(reply && !reply->isEmpty() ? atspiString(reply->first()).value_or(QString()) : QString());
        }
        const std::optional<int> action = atspi_names::pressActionIndex(names);
        if (!action) return false;
        const auto reply = link_->call(path_, atspiAction, QStringLiteral("DoAction"), {*action});
        return reply && !reply->isEmpty() && reply->first().metaType() == QMetaType::fromType<bool>() &&
               reply->first().toBool();
    }

    // The window manager raises the X11 window of the application that bears this window's title,
    // or its only window, or else its topmost one.
    void raiseWindow() override {
        const X11ClientWindows* x11 = link_->windows();
        if (!x11) return;
        QList<xcb_window_t> candidates;
        for (const X11ClientWindow& window : x11->windows())
            if (window.pid == link_->pid()) candidates.append(window.window);
        if (candidates.isEmpty()) return;
        const QString wanted = title().value_or(QString());
        for (auto window = candidates.crbegin(); !wanted.isEmpty() && window != candidates.crend(); ++window) {
            if (x11->windowTitle(*window) == wanted) {
                x11->requestActivation(*window);
                return;
            }
        }
        x11->requestActivation(candidates.last());
    }

    // AT-SPI applications expose their tree to any reader on the bus; there is nothing to ask for.
    void exposeContents() override {}

    std::optional<QString> roleName() const {
        const auto reply = link_->call(path_, atspiAccessible, QStringLiteral("GetRoleName"));
        if (!reply || reply->isEmpty()) return std::nullopt;
        return atspiString(reply->first());
    }

private:
    // The first of the two state words; 0 when unreadable.
    quint32 state() const {
        const auto reply = link_->call(path_, atspiAccessible, QStringLiteral("GetState"));
        if (!reply || reply->isEmpty()) return 0;
        const QList<quint32> words = qdbus_cast<QList<quint32>>(reply->first());
        return words.isEmpty() ? 0 : words.first();
    }

    std::optional<AtspiReference> parentOf(const QString& path) const {
        const std::optional<QVariant> value = link_->property(path, atspiAccessible, QStringLiteral("Parent"));
        return value ? atspiReference(*value) : std::nullopt;
    }

    static AccessibleElementPtr findMenuBar(const AccessibleElementPtr& element, int depth, int& budget) {
        if (depth >= atspiMenuBarDepth || --budget < 0) return nullptr;
        const auto& atspi = static_cast<const AtspiElement&>(*element);
        if (atspi.roleName().value_or(QString()).compare(QStringLiteral("menu bar"), Qt::CaseInsensitive) == 0)
            return element;
        for (const AccessibleElementPtr& child : element->children().value_or(QList<AccessibleElementPtr>()))
            if (AccessibleElementPtr found = findMenuBar(child, depth + 1, budget)) return found;
        return nullptr;
    }

    // Only what is on screen can hold the focus, so hidden subtrees are not entered.
    static AccessibleElementPtr findFocused(const AccessibleElementPtr& element, int depth, int& budget) {
        if (depth >= atspiFocusDepth || --budget < 0) return nullptr;
        const quint32 state = static_cast<const AtspiElement&>(*element).state();
        if (state & atspiStateFocused) return element;
        if (depth > 0 && !(state & atspiStateShowing)) return nullptr;
        for (const AccessibleElementPtr& child : element->children().value_or(QList<AccessibleElementPtr>()))
            if (AccessibleElementPtr found = findFocused(child, depth + 1, budget)) return found;
        return nullptr;
    }

    std::shared_ptr<AtspiLink> link_;
    QString path_;
    bool topLevel_;
};

}  // namespace

AtspiAccessibilityElements::AtspiAccessibilityElements(QDBusConnection sessionBus, xcb_connection_t* x11)
    : sessionBus_(std::move(sessionBus)),
      x11Windows_(x11 ? std::make_shared<const X11ClientWindows>(x11) : nullptr),
      connectionName_(QStringLiteral("kiv-accessibility-bus-%1").arg(atspiConnectionCounter.fetchAndAddRelaxed(1))) {}

AtspiAccessibilityElements::~AtspiAccessibilityElements() {
    QDBusConnection::disconnectFromBus(connectionName_);
}

QDBusConnection AtspiAccessibilityElements::accessibilityBus() const {
    QDBusMessage request = QDBusMessage::createMethodCall(QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
                                                          QStringLiteral("org.a11y.Bus"), QStringLiteral("GetAddress"));
    const QDBusMessage reply = sessionBus_.isConnected() ? sessionBus_.call(request, QDBus::Block, atspiCallTimeout)
                                                         : QDBusMessage();
    const QString address = reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()
                                ? atspiString(reply.arguments().first()).value_or(QString())
                                : QString();
    if (address.isEmpty()) return QDBusConnection(connectionName_ + QStringLiteral("-none"));
    QDBusConnection bus(connectionName_);
    if (address != connectedAddress_ || !bus.isConnected()) {
        QDBusConnection::disconnectFromBus(connectionName_);
        bus = QDBusConnection::connectToBus(address, connectionName_);
        connectedAddress_ = address;
    }
    return bus;
}

AccessibleElementPtr AtspiAccessibilityElements::application(ProcessID pid) const {
    const QDBusConnection bus = accessibilityBus();
    if (!bus.isConnected() || pid <= 0) return nullptr;
    const auto busCall = [&bus](const QString& method, const QList<QVariant>& arguments) {
        QDBusMessage message = QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
            QStringLiteral("org.freedesktop.DBus"), method);
        message.setArguments(arguments);
        return bus.call(message, QDBus::Block, atspiCallTimeout);
    };
    const QDBusMessage names = busCall(QStringLiteral("ListNames"), {});
    if (names.type() != QDBusMessage::ReplyMessage || names.arguments().isEmpty()) return nullptr;
    const QStringList services = names.arguments().first().toStringList();
    int asked = 0;
    for (const QString& service : services) {
        // Every connection has its unique name; the well-known names only repeat some of them.
        if (!service.startsWith(QLatin1Char(':'))) continue;
        if (++asked > atspiBusNameLimit) break;
        const QDBusMessage owner = busCall(QStringLiteral("GetConnectionUnixProcessID"), {service});
        if (owner.type() != QDBusMessage::ReplyMessage || owner.arguments().isEmpty() ||
            owner.arguments().first().toLongLong() != pid)
            continue;
        auto link = std::make_shared<AtspiLink>(bus, service, pid, x11Windows_);
        auto root = std::make_shared<AtspiElement>(link, atspiRootPath);
        if (root->roleName().value_or(QString()).compare(QStringLiteral("application"), Qt::CaseInsensitive) == 0)
            return root;
    }
    return nullptr;
}
