// The three font roles of the application's typography: a display serif, a body sans and a
// monospaced face, all from font files the application carries. Every caller passes its own size.
#pragma once

#include <QFont>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class KivType {
public:
    enum class Weight { regular, medium, semibold, bold };

    // Sizes are layout points, the same unit as widget geometry (Qt's device-independent pixels),
    // so a 13-point label is 13 units tall whatever the screen's font DPI.
    static QFont display(double size, Weight weight = Weight::regular, bool italic = false);
    static QFont body(double size, Weight weight = Weight::regular);
    static QFont mono(double size, Weight weight = Weight::regular);

    static inline const QString displayFamily = QStringLiteral("Fraunces");
    static inline const QString bodyFamily = QStringLiteral("DM Sans");
    static inline const QString monoFamily = QStringLiteral("JetBrains Mono");

    // True once the carried font files have been registered; the first font request of any role
    // registers all of them, exactly once per process, whichever thread asks first.
    static bool bundled();
    // The font database ids of the files that registered (a file that failed has none).
    static QList<int> bundledFontIds();

    // The carried font files, in registration order: every face of every family the type scale
    // uses (static weights, since Qt 6.4 cannot pick weights from a variable font).
    static QStringList bundledFontFiles();
    // Registers each of `files` found in `folder` through `registerFile` (which answers a font
    // database id, or -1 on failure). A missing or unreadable file is skipped quietly and the
    // others still register; the ids of those that did are returned.
    static QList<int> registerFontFiles(const QString &folder, const QStringList &files,
                                        const std::function<int(const QString &path)> &registerFile);

private:
    static QFont font(const QString &family, double size, Weight weight);
};
