#pragma once
// GNOME Shell's overview (Activities, the hot corner, the Super key) covers every window and takes
// the keyboard without the X server seeing a press or a change of focus; the shell says on the
// session bus when it shows, the one sign a popup left open behind it gets. Only the shell's own
// name is heard, and only its overview's property turned on counts.

#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>
#include <functional>

class ShellOverviewWatch final : public QObject {
    Q_OBJECT
public:
    static constexpr const char* serviceName = "org.gnome.Shell";
    static constexpr const char* objectPath = "/org/gnome/Shell";
    static constexpr const char* overviewProperty = "OverviewActive";

    // Calls `onShown` on a later turn of the event loop each time the overview shows, while the
    // watch exists; deleting the watch drops a call already queued.
    ShellOverviewWatch(const QDBusConnection& connection, std::function<void()> onShown);
    ~ShellOverviewWatch() override;

private slots:
    void takePropertiesChanged(const QDBusMessage& message);

private:
    QDBusConnection connection_;
    std::function<void()> onShown_;
};
