#pragma once
// The audio module's interface: it plays clips through Qt Multimedia, which the application
// opens only at the first sample played (see platform/system/app_module.h).

#include <QObject>
#include <memory>

#include "platform/audio/audio_player.h"

class AudioPlayerModule {
public:
    virtual ~AudioPlayerModule() = default;
    // A player on the default output device; needs a running QGuiApplication.
    virtual std::unique_ptr<AudioPlayer> makePlayer() = 0;
};

#define KIV_AUDIO_PLAYER_MODULE_IID "control.kiv.AudioPlayerModule/1"
Q_DECLARE_INTERFACE(AudioPlayerModule, KIV_AUDIO_PLAYER_MODULE_IID)

// The module's file name in the modules folder.
inline const QString audioPlayerModuleName = QStringLiteral("kiv-audio");
