// The application's modules open from the folder beside the executable, in the build tree and in
// the folder `cmake --install` lays out, and one that is missing or of another kind is a sentence
// the caller can show, never a crash.
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "activity/memories/memories_web_module.h"
#include "platform/system/app_module.h"
#include "platform/audio/audio_player_module.h"
#include "support/build_tree.h"

TEST(AppModule, OpensTheBuiltModuleAndExplainsAMissingOrMismatchedOne) {
    const std::variant<AudioPlayerModule*, QString> audio = openAppModuleAs<AudioPlayerModule>(audioPlayerModuleName);
    ASSERT_TRUE(std::holds_alternative<AudioPlayerModule*>(audio)) << qPrintable(std::get<QString>(audio));
    EXPECT_NE(std::get<AudioPlayerModule*>(audio)->makePlayer(), nullptr);

    const std::variant<QObject*, QString> missing = openAppModule(QStringLiteral("kiv-no-such-module"));
    ASSERT_TRUE(std::holds_alternative<QString>(missing));
    EXPECT_TRUE(std::get<QString>(missing).startsWith(QStringLiteral("the module kiv-no-such-module could not be opened (")))
        << qPrintable(std::get<QString>(missing));
    EXPECT_TRUE(std::get<QString>(missing).endsWith(QStringLiteral("); reinstall Kiv Control.")));

    // The audio module answers to its own interface only.
    const std::variant<MemoriesWebModule*, QString> mismatched = openAppModuleAs<MemoriesWebModule>(audioPlayerModuleName);
    ASSERT_TRUE(std::holds_alternative<QString>(mismatched));
    EXPECT_EQ(std::get<QString>(mismatched),
              QStringLiteral("the module kiv-audio is of another version than this application; reinstall Kiv Control."));
}

TEST(AppModule, TheInstalledApplicationFolderHoldsTheAudioModuleBesideTheApplication) {
    QTemporaryDir prefix;
    ASSERT_TRUE(prefix.isValid());
    QProcess install;
    install.start(QString::fromUtf8(kiv_build::cmakeCommand),
                  {QStringLiteral("--install"), QString::fromUtf8(kiv_build::buildFolder), QStringLiteral("--prefix"),
                   prefix.path()});
    ASSERT_TRUE(install.waitForFinished(120'000));
    ASSERT_EQ(install.exitCode(), 0) << install.readAllStandardError().toStdString();
    const QDir installed(prefix.filePath(QStringLiteral("Kiv Control")));
    ASSERT_TRUE(installed.exists(QStringLiteral("kiv-control")));

    const std::variant<AudioPlayerModule*, QString> audio =
        openAppModuleAs<AudioPlayerModule>(audioPlayerModuleName, installed.filePath(QStringLiteral("modules")));
    ASSERT_TRUE(std::holds_alternative<AudioPlayerModule*>(audio)) << qPrintable(std::get<QString>(audio));
    EXPECT_NE(std::get<AudioPlayerModule*>(audio)->makePlayer(), nullptr);
}
