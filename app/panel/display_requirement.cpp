// Reading DISPLAY, WAYLAND_DISPLAY and QT_QPA_PLATFORM the way Qt's platform plugins do.
#include "panel/display_requirement.h"


std::optional<QString> missingDisplayExplanation(const QProcessEnvironment& environment) {
    const bool hasX11 = !environment.value(QStringLiteral("DISPLAY")).isEmpty();
    const bool hasWayland = !environment.value(QStringLiteral("WAYLAND_DISPLAY")).isEmpty();
    // The plugins Qt will try, in order; each may carry options after a colon.
    const QStringList plugins =
        environment.value(QStringLiteral("QT_QPA_PLATFORM")).split(QLatin1Char(';'), Qt::SkipEmptyParts);
    QString missing = QStringLiteral("neither DISPLAY nor WAYLAND_DISPLAY is set");
    if (plugins.isEmpty() && (hasX11 || hasWayland)) {
        return std::nullopt;
    }
    for (const QString& plugin : plugins) {
        const QString name = plugin.section(QLatin1Char(':'), 0, 0).trimmed();
        if (name == QLatin1String("xcb")) {
            if (hasX11) {
                return std::nullopt;
            }
            missing = QStringLiteral("DISPLAY is not set");
        } else if (name.startsWith(QLatin1String("wayland"))) {
            if (hasWayland) {
                return std::nullopt;
            }
            missing = QStringLiteral("WAYLAND_DISPLAY is not set");
        } else {
            // offscreen, minimal, vnc and the like draw without a desktop.
            return std::nullopt;
        }
    }
    if (plugins.size() > 1) {
        missing = QStringLiteral("neither DISPLAY nor WAYLAND_DISPLAY is set");
    }
    return QStringLiteral("Kiv Control needs a graphical desktop: no display was found (") + missing +
           QStringLiteral(").");
}

bool startsOnXWayland(const QProcessEnvironment& environment, const QStringList& arguments) {
    if (!environment.value(QStringLiteral("QT_QPA_PLATFORM")).trimmed().isEmpty()) return false;
    // Qt reads its own options, with one dash or two, anywhere after the program's name.
    for (const QString& argument : arguments.mid(1))
        if (argument == QLatin1String("-platform") || argument == QLatin1String("--platform")) return false;
    return !environment.value(QStringLiteral("WAYLAND_DISPLAY")).isEmpty() &&
           !environment.value(QStringLiteral("DISPLAY")).isEmpty();
}
