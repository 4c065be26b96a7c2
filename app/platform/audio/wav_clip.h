#pragma once
// A WAV file read whole into memory, so that the file can be deleted as soon as it is opened.
// Reads the RIFF chunks itself: integer PCM of 8, 16, 24 or 32 bits and 32- or 64-bit float, in
// the plain or the extensible format, any channel count up to 8. Every sample becomes a float in
// -1..1, interleaved by channel.

#include <QByteArray>
#include <QList>
#include <QString>
#include <variant>

struct WavClip {
    int sampleRate = 0;
    int channels = 0;
    QList<float> samples;

    double duration() const {
        return sampleRate > 0 && channels > 0 ? double(samples.size() / channels) / sampleRate : 0.0;
    }
};

// The largest clip file read (the helper caps a clip at 8 MiB).
inline constexpr qint64 wavMaxFileBytes = 16 * 1024 * 1024;

// The clip, or a sentence saying why the bytes are not one.
std::variant<WavClip, QString> decodeWavClip(const QByteArray& bytes);
// Reads a regular file of at most wavMaxFileBytes and decodes it.
std::variant<WavClip, QString> readWavClip(const QString& path);
