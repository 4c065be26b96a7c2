// Laying out the application's folder.
#include "application_folder.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <filesystem>

#include "support/build_tree.h"

ApplicationFolder::ApplicationFolder(const QByteArray& helperScript) {
    const std::filesystem::path bin = std::filesystem::path(folder_.path().toStdString()) / "bin";
    std::filesystem::create_directories(bin);
    // A link where the build shares the file system: the application's file is large.
    std::error_code error;
    std::filesystem::create_hard_link(kiv_build::appBinary, bin / "kiv-control", error);
    if (error) std::filesystem::copy_file(kiv_build::appBinary, bin / "kiv-control");
    const std::filesystem::path helper = bin / "kiv-control-helper";
    QFile script(QString::fromStdString(helper.string()));
    EXPECT_TRUE(script.open(QIODevice::WriteOnly));
    script.write(helperScript);
    script.close();
    std::filesystem::permissions(helper, std::filesystem::perms::owner_all);
    QDir(folder_.path()).mkpath(QStringLiteral("home"));
}

QProcessEnvironment ApplicationFolder::onXWithoutTray() const {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QStringLiteral("HOME"), path(QStringLiteral("home")));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), path(QStringLiteral("config")));
    environment.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    return environment;
}
