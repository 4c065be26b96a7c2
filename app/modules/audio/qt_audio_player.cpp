// The audio module: a WAV clip decoded whole into memory and played from there through Qt
// Multimedia's audio sink on the default output device.
#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QBuffer>
#include <QMediaDevices>
#include <algorithm>
#include <cmath>

#include "platform/audio/audio_player_module.h"
#include "platform/audio/wav_clip.h"

namespace {

// The samples in the sink's format: float where the device takes it, else 16-bit integers.
QByteArray sinkBytes(const WavClip& clip, QAudioFormat::SampleFormat format) {
    // The float samples are copied byte for byte, so the result does not depend on the clip
    // staying alive.
    if (format == QAudioFormat::Float)
        return QByteArray(reinterpret_cast<const char*>(clip.samples.constData()),
                          clip.samples.size() * qsizetype(sizeof(float)));
    // The buffer can start uninitialised because the loop below writes every sample.
    QByteArray bytes(clip.samples.size() * qsizetype(sizeof(qint16)), Qt::Uninitialized);
    auto* out = reinterpret_cast<qint16*>(bytes.data());
    // Clamping comes before scaling: 1.2 would otherwise become 39,320, beyond the 16-bit range.
    // 0.5 gives 16,384 and -1.0 gives -32,767.
    for (qsizetype index = 0; index < clip.samples.size(); ++index)
        out[index] = qint16(std::lround(std::clamp(clip.samples[index], -1.0f, 1.0f) * 32767.0f));
    return bytes;
}

class QtAudioPlayer final : public AudioPlayer {
public:
    // Returns nothing on success and the message of the failure otherwise.
    std::optional<QString> open(const QByteArray& wav) override {
        stop();
        duration_ = 0;
        std::variant<WavClip, QString> read = decodeWavClip(wav);
        if (const QString* failure = std::get_if<QString>(&read)) return *failure;
        const WavClip& clip = std::get<WavClip>(read);
        const QAudioDevice device = QMediaDevices::defaultAudioOutput();
        if (device.isNull()) return QStringLiteral("no sound output device is available.");
        format_ = QAudioFormat();
        format_.setSampleRate(clip.sampleRate);
        format_.setChannelCount(clip.channels);
        format_.setSampleFormat(QAudioFormat::Float);
        // Float is tried first and needs no conversion. The check after this one tests whichever
        // format is now set, so it fails only when the device takes neither.
        if (!device.isFormatSupported(format_)) format_.setSampleFormat(QAudioFormat::Int16);
        if (!device.isFormatSupported(format_))
            return QStringLiteral("the sound output cannot play %1 Hz audio with %2 channels.")
                .arg(clip.sampleRate)
                .arg(clip.channels);
        device_ = device;
        // The bytes are made for the same sample format the sink is later created with; the two
        // must change together.
        bytes_ = sinkBytes(clip, format_.sampleFormat());
        duration_ = clip.duration();
        return std::nullopt;
    }

    double duration() const override { return duration_; }

    void play() override {
        // Each call starts again from the beginning. Stopping also closes the buffer, which
        // QBuffer requires before it accepts new data.
        stop();
        if (bytes_.isEmpty()) return;
        buffer_.setData(bytes_);
        buffer_.open(QIODevice::ReadOnly);
        sink_ = std::make_unique<QAudioSink>(device_, format_);
        // The sink pulls from the buffer while it plays, so the buffer has to stay open and alive
        // until stop().
        sink_->start(&buffer_);
    }

    void stop() override {
        if (sink_) {
            // The sink stops before the buffer closes, because it reads from it.
            sink_->stop();
            sink_.reset();
        }
        if (buffer_.isOpen()) buffer_.close();
    }

private:
    QAudioDevice device_;
    QAudioFormat format_;
    QByteArray bytes_;
    QBuffer buffer_;
    // Declared after the buffer, so it is destroyed first and never outlives its source.
    std::unique_ptr<QAudioSink> sink_;
    double duration_ = 0;
};

class QtAudioPlayerModule final : public QObject, public AudioPlayerModule {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID KIV_AUDIO_PLAYER_MODULE_IID)
    Q_INTERFACES(AudioPlayerModule)
public:
    std::unique_ptr<AudioPlayer> makePlayer() override { return std::make_unique<QtAudioPlayer>(); }
};

}  // namespace

#include "qt_audio_player.moc"
