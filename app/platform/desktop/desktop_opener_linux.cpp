// Opening places through the desktop's URL handlers and starting programs as detached processes.
#include <QDesktopServices>
#include <QFileInfo>

#include "platform/desktop/desktop_opener.h"
#include "platform/system/detached_start.h"

namespace {

// Holds no state: locations go to Qt's URL handling and programs to a detached start, whose
// failure becomes a sentence for the user.
class LinuxDesktopOpener final : public DesktopOpener {
public:
    bool openUrl(const QUrl& location) override { return QDesktopServices::openUrl(location); }

    std::optional<QString> launchProgram(const QString& program, const QStringList& arguments) override {
        if (startDetachedProgram(program, arguments)) return std::nullopt;
        // Only the last path component is named: "/usr/bin/foo" gives "Could not start foo.",
        // followed by the advice.
        return QStringLiteral("Could not start %1. Check that it is installed and can be run.")
            .arg(QFileInfo(program).fileName());
    }
};

}  // namespace

std::unique_ptr<DesktopOpener> makeDesktopOpener() {
    return std::make_unique<LinuxDesktopOpener>();
}
