#pragma once
// The application's one audio player, behind an interface so that the model's playback logic is
// tested without a sound device. It holds one clip at a time: opening a file reads it whole, so
// the caller may delete the file at once, and replaces (and silences) the clip held before.

#include <QString>
#include <memory>
#include <optional>

class AudioPlayer {
public:
    virtual ~AudioPlayer() = default;
    // Takes a whole WAV file's bytes as the clip to play; nothing when it opened, else a sentence
    // saying why it could not (no WAV the player understands, or no output device). The caller
    // reads the bytes through the file it checked, so no path is opened a second time.
    virtual std::optional<QString> open(const QByteArray& wav) = 0;
    // The length of the opened clip in seconds; 0 without one.
    virtual double duration() const = 0;
    // Starts the opened clip once from its beginning, on the default output.
    virtual void play() = 0;
    // Silences the clip at once.
    virtual void stop() = 0;
};

// Qt Multimedia's audio sink on the default output device; needs a running QGuiApplication.
std::unique_ptr<AudioPlayer> makeSystemAudioPlayer();
