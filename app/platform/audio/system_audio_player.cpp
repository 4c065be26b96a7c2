// The application's audio player: the audio module's, made when the first clip is opened, so that
// Qt Multimedia and its sound back-end stay out of an application that plays nothing.
#include "platform/system/app_module.h"
#include "platform/audio/audio_player.h"
#include "platform/audio/audio_player_module.h"

namespace {

class ModuleAudioPlayer final : public AudioPlayer {
public:
    std::optional<QString> open(const QByteArray& wav) override {
        if (!player_) {
            std::variant<AudioPlayerModule*, QString> module = openAppModuleAs<AudioPlayerModule>(audioPlayerModuleName);
            if (const QString* failure = std::get_if<QString>(&module)) return *failure;
            player_ = std::get<AudioPlayerModule*>(module)->makePlayer();
        }
        return player_->open(wav);
    }

    double duration() const override { return player_ ? player_->duration() : 0; }

    void play() override {
        if (player_) player_->play();
    }

    void stop() override {
        if (player_) player_->stop();
    }

private:
    std::unique_ptr<AudioPlayer> player_;
};

}  // namespace

std::unique_ptr<AudioPlayer> makeSystemAudioPlayer() { return std::make_unique<ModuleAudioPlayer>(); }
