#pragma once
// A voice state built against the scripted helper, the manual clock and the fake player, with a
// review whose session the test sets, and a media-transfer folder under the test's home.

#include <QDir>
#include <QFile>
#include <memory>

#include "controller/voices/voice_state.h"
#include "app/controller/controller_fixture.h"

class VoiceFixture : public ControllerFixture {
protected:
    VoiceFixture()
        : services_(services()),
          voices(std::make_unique<VoiceState>(
              services_, core, ReviewSessionReader{[this] { return lastReviewSession; }, [this] { return openReview; }})) {
        QDir().mkpath(transfersFolder());
    }

    QString transfersFolder() const { return VoiceState::mediaTransfersFolder(installation.homeFolder); }
    // A clip file the helper would have left in its folder, holding `transferClip(name)`.
    QString writeTransfer(const QString& name) const {
        const QString path = transfersFolder() + QLatin1Char('/') + name;
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(transferClip(name).toUtf8());
        return path;
    }
    static QString transferClip(const QString& name) { return QStringLiteral("RIFF ") + name; }
    static HelperResult readyReply(const QString& path, const JSONObject& extra = {}) {
        JSONObject details{{"state", "ready"}, {"path", path}};
        for (auto item = extra.cbegin(); item != extra.cend(); ++item) details.insert(item.key(), item.value());
        return ScriptedHelperRunner::success(details);
    }

    ControllerServices services_;
    CoreState core;
    std::optional<QString> lastReviewSession;
    std::optional<QString> openReview;
    std::unique_ptr<VoiceState> voices;
};
